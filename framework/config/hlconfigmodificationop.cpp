/*
 * Gives the default behaviour of an undoable configuration operation: valid, not mergeable, a 500
 * ms merge window, and redo that repeats exec. redoWithUi and undoWithUi run three steps in order
 * (user interface preparation, the change, user interface update), each only while the error is
 * still successful. The user interface hooks act only when uiEn is set. The default update hands
 * the operation to each registered updater in the order added.
 */
#include "framework/config/hlconfigmodificationop.h"

HLConfigModificationOp::~HLConfigModificationOp() = default;

QString HLConfigModificationOp::mergeId() const
{
    return QString();
}

bool HLConfigModificationOp::isValid() const
{
    return true;
}

int HLConfigModificationOp::mergeIntervalMs() const
{
    return 500;
}

bool HLConfigModificationOp::isMergeable() const
{
    return false;
}

bool HLConfigModificationOp::canMerge(const HLConfigModificationOp *prev) const
{
    // Both ids must be non-empty and equal, so an operation that keeps the default empty mergeId
    // never merges, even if it overrides isMergeable.
    return prev && isMergeable() && !mergeId().isEmpty() && mergeId() == prev->mergeId();
}

bool HLConfigModificationOp::merge(HLConfigModificationOp *)
{
    return false;
}

void HLConfigModificationOp::redo(HLConfig *cfg, TkError &err)
{
    exec(cfg, err);
}

void HLConfigModificationOp::beforeUndo(HLConfig *cfg, bool uiEn, TkError &err)
{
    if (uiEn)
        uiPrepare(cfg, true, err);
}

void HLConfigModificationOp::beforeRedo(HLConfig *cfg, bool uiEn, TkError &err)
{
    if (uiEn)
        uiPrepare(cfg, false, err);
}

void HLConfigModificationOp::afterUndo(HLConfig *cfg, bool uiEn, TkError &err)
{
    if (uiEn)
        uiUpdate(cfg, true, err);
}

void HLConfigModificationOp::afterRedo(HLConfig *cfg, bool uiEn, TkError &err)
{
    if (uiEn)
        uiUpdate(cfg, false, err);
}

void HLConfigModificationOp::uiPrepare(HLConfig *, bool, TkError &) { }

// undo tells each updater which direction just ran.
void HLConfigModificationOp::uiUpdate(HLConfig *cfg, bool undo, TkError &)
{
    for (const auto &updater : m_updaters)
        updater->update(cfg, this, undo);
}

bool HLConfigModificationOp::tryMerge(HLConfigModificationOp *prev)
{
    return canMerge(prev) && merge(prev);
}

void HLConfigModificationOp::redoWithUi(HLConfig *cfg, bool uiEn, TkError &err)
{
    beforeRedo(cfg, uiEn, err);
    if (err.isSuccess())
        redo(cfg, err);
    if (err.isSuccess())
        afterRedo(cfg, uiEn, err);
}

void HLConfigModificationOp::undoWithUi(HLConfig *cfg, bool uiEn, TkError &err)
{
    beforeUndo(cfg, uiEn, err);
    if (err.isSuccess())
        undo(cfg, err);
    if (err.isSuccess())
        afterUndo(cfg, uiEn, err);
}

void HLConfigModificationOp::addUpdater(std::unique_ptr<HLConfigModificationOpUiUpdater> updater)
{
    // A null updater is ignored, so the loop in uiUpdate never meets one.
    if (updater)
        m_updaters.push_back(std::move(updater));
}
