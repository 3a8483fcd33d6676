#pragma once

#include "measurement/core/tkerror.h"

#include <QString>

#include <memory>
#include <vector>

class HLConfig;
class HLConfigModificationOp;

// Refreshes a part of the user interface after an operation ran.
class HLConfigModificationOpUiUpdater
{
public:
    virtual ~HLConfigModificationOpUiUpdater() = default;
    virtual void update(HLConfig *cfg, const HLConfigModificationOp *op, bool undo) = 0;
};

// One change of a configuration that can be undone: it runs on a
// configuration, reports failure through the error, has a user-visible
// text, may absorb the operation before it, and lets the user interface
// prepare for and follow an undo or redo.
class HLConfigModificationOp
{
public:
    HLConfigModificationOp() = default;
    HLConfigModificationOp(const HLConfigModificationOp &) = delete;
    HLConfigModificationOp &operator=(const HLConfigModificationOp &) = delete;
    virtual ~HLConfigModificationOp();

    virtual QString mergeId() const;
    virtual QString text() const = 0;
    // False: the tracker drops the operation.
    virtual bool isValid() const;
    virtual int mergeIntervalMs() const;
    virtual bool isMergeable() const;
    virtual bool canMerge(const HLConfigModificationOp *prev) const;
    // Absorbs prev into this operation.
    virtual bool merge(HLConfigModificationOp *prev);
    virtual void exec(HLConfig *cfg, TkError &err) = 0;
    virtual void undo(HLConfig *cfg, TkError &err) = 0;
    virtual void redo(HLConfig *cfg, TkError &err);
    virtual void beforeUndo(HLConfig *cfg, bool uiEn, TkError &err);
    virtual void beforeRedo(HLConfig *cfg, bool uiEn, TkError &err);
    virtual void afterUndo(HLConfig *cfg, bool uiEn, TkError &err);
    virtual void afterRedo(HLConfig *cfg, bool uiEn, TkError &err);
    virtual void uiPrepare(HLConfig *cfg, bool undo, TkError &err);
    virtual void uiUpdate(HLConfig *cfg, bool undo, TkError &err);

    bool tryMerge(HLConfigModificationOp *prev);
    void redoWithUi(HLConfig *cfg, bool uiEn, TkError &err);
    void undoWithUi(HLConfig *cfg, bool uiEn, TkError &err);
    void addUpdater(std::unique_ptr<HLConfigModificationOpUiUpdater> updater);

private:
    std::vector<std::unique_ptr<HLConfigModificationOpUiUpdater>> m_updaters;
};
