#pragma once

#include "framework/config/hlconfig.h"
#include "measurement/core/tkerror.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class HLConfigModificationOp;
class QAction;

// The undo and redo history of configuration changes: it runs each
// operation on its configuration, records it, merges it with the one before
// when both agree and follow each other quickly, keeps the history within
// a maximum, and remembers where the configuration was last saved, so that
// it tells whether the configuration is modified and can go back to the
// saved state. Its Undo, Redo and Restore actions follow the history.
class HLConfigModificationTracker : public QObject
{
    Q_OBJECT

public:
    // The program's one history.
    static HLConfigModificationTracker *instance();

    explicit HLConfigModificationTracker(QObject *parent = nullptr);
    ~HLConfigModificationTracker() override;

    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    QAction *restoreAction() const { return m_restoreAction; }

    HLConfig *config() const { return m_config; }
    // A new configuration starts a new history.
    void setConfig(HLConfig *config);

    // Takes op in every case. An operation that is invalid, or comes while
    // no configuration is set, is dropped and reported as an error.
    void execOp(HLConfigModificationOp *op, TkError &err);
    bool execOpChecked(HLConfigModificationOp *op);

    int opCount() const { return m_ops.size(); }
    int curPos() const { return m_curPos; }
    int savedPos() const { return m_savedPos; }
    bool isModified() const { return m_modified; }
    int maxOpCount() const { return m_maxOpCount; }

    // Errors of the tracker itself (type "HL").
    static TkError invalidOperation(const QString &text);
    static TkError noConfiguration();

signals:
    void modifyStateChanged(bool mod);

public slots:
    void retranslate();
    void clear();
    void saveDone();
    bool undo();
    bool redo();
    bool restore();
    void setMaxOpCount(int max_ops);
    void setBgOpUiUpdateEn(bool en);

private:
    void undoOp(bool uiEn, TkError &err);
    void redoOp(bool uiEn, TkError &err);
    void updateActions();
    void dropOps(int from);
    static void showError(const QString &msg, const TkError &err);

    QAction *m_undoAction;
    QAction *m_redoAction;
    QAction *m_restoreAction;
    QPointer<HLConfig> m_config;
    QList<HLConfigModificationOp *> m_ops;
    int m_curPos = 0;
    int m_savedPos = 0;
    bool m_modified = false;
    int m_maxOpCount = 32768;
    QElapsedTimer m_mergeTimer;
    bool m_bgOpUiUpdateEn = true;
};
