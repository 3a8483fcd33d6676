/*
 * Holds one list of operations and a cursor m_curPos: entries before the cursor are applied, and
 * entries from it on can be redone. m_savedPos is the cursor value at the last save, or -1 once
 * that state can no longer be reached; the configuration counts as modified whenever the two
 * differ. execOp runs a new operation, cuts the redo tail, then merges the operation into the
 * previous entry or appends it, trimming the oldest entries past the maximum. Each public step
 * ends in updateActions, which refreshes the three actions and emits modifyStateChanged when the
 * modified state flips.
 */
#include "framework/config/hlconfigmodificationtracker.h"
#include "controls/plaintext.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigmodificationop.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrors.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

HLConfigModificationTracker *HLConfigModificationTracker::instance()
{
    static HLConfigModificationTracker tracker;
    return &tracker;
}

// The actions are QObject children of the tracker and are deleted with it.
HLConfigModificationTracker::HLConfigModificationTracker(QObject *parent)
    : QObject(parent)
    , m_undoAction(new QAction(this))
    , m_redoAction(new QAction(this))
    , m_restoreAction(new QAction(this))
{
    // The icons live in the framework library's resources.
    Q_INIT_RESOURCE(hlicons);
    m_undoAction->setIcon(QIcon(QStringLiteral(":/hlicons/undo.png")));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction->setIcon(QIcon(QStringLiteral(":/hlicons/redo.png")));
    m_redoAction->setShortcut(QKeySequence::Redo);
    m_restoreAction->setIcon(QIcon(QStringLiteral(":/hlicons/restore.png")));
    connect(m_undoAction, &QAction::triggered, this, &HLConfigModificationTracker::undo);
    connect(m_redoAction, &QAction::triggered, this, &HLConfigModificationTracker::redo);
    connect(m_restoreAction, &QAction::triggered, this, &HLConfigModificationTracker::restore);
    updateActions();
}

HLConfigModificationTracker::~HLConfigModificationTracker()
{
    // The tracker owns every operation in the list.
    qDeleteAll(m_ops);
}

TkError HLConfigModificationTracker::invalidOperation(const QString &text)
{
    return TkError(-30, tr("Operation cannot be applied to the configuration: %1").arg(text),
                   HLErrors::type());
}

TkError HLConfigModificationTracker::noConfiguration()
{
    return TkError(-31, tr("No configuration is open for the operation"), HLErrors::type());
}

void HLConfigModificationTracker::setConfig(HLConfig *config)
{
    if (config == m_config)
        return;
    // clear also resets m_config to null, so the assignment has to follow it.
    clear();
    m_config = config;
}

void HLConfigModificationTracker::showError(const QString &msg, const TkError &err)
{
    HLErrorIndication::instance()->showErrorMsg(msg, err);
}

void HLConfigModificationTracker::dropOps(int from)
{
    // Deletes from the end, so the list keeps its first from entries.
    while (m_ops.size() > from)
        delete m_ops.takeLast();
}

void HLConfigModificationTracker::execOp(HLConfigModificationOp *op, TkError &err)
{
    if (!op)
        return;
    const QString text = op->text();
    const QString failed = text.isEmpty() ? tr("Cannot execute operation")
                                          : tr("Cannot execute operation '%1'").arg(text);
    // op is disposed of on every path: deleted here, deleted when its redo fails, deleted when
    // merging leaves it invalid, or stored in the list.
    if (!op->isValid() || !m_config) {
        const TkError dropped = m_config ? invalidOperation(text) : noConfiguration();
        delete op;
        err.keepFirst(dropped);
        showError(failed, dropped);
        return;
    }
    // The operation runs into its own error object, so its failure is judged apart from whatever
    // err already holds.
    TkError own;
    op->redo(m_config, own);
    if (!own.isSuccess()) {
        delete op;
        err.keepFirst(own);
        showError(failed, own);
        return;
    }

    // A new operation discards the redo tail; if the saved state lay in that tail it can no longer
    // be reached, hence -1.
    dropOps(m_curPos);
    if (m_savedPos > m_curPos)
        m_savedPos = -1;

    const int interval = op->mergeIntervalMs();
    HLConfigModificationOp *last = m_curPos > 0 ? m_ops.at(m_curPos - 1) : nullptr;
    // Merging needs an applied previous entry, a non-negative interval and the previous successful
    // execOp less than that many ms ago. With 500 ms, two edits 300 ms apart merge, while edits
    // 600 ms apart do not. The timer restarts after every successful execOp, merges included, and
    // is not valid before the first one.
    if (last && interval >= 0 && m_mergeTimer.isValid() && m_mergeTimer.elapsed() < qint64(interval)
        && op->tryMerge(last)) {
        // The state the saved position stood for is gone with the merged
        // operation.
        if (m_savedPos >= m_curPos)
            m_savedPos = -1;
        m_ops.removeAt(m_curPos - 1);
        delete last;
        // If the merged operation reports itself invalid, both entries are gone and the cursor
        // steps back one.
        if (op->isValid()) {
            m_ops.insert(m_curPos - 1, op);
        } else {
            --m_curPos;
            delete op;
        }
    } else {
        ++m_curPos;
        // A maximum of 0 or less means no limit. Example: with a maximum of 3 and the cursor at 3,
        // the cursor becomes 4, one entry is dropped from the front and the cursor returns to 3. A
        // saved position of 2 becomes 1, while a saved position of 0 becomes -1 because that state
        // was dropped.
        if (m_maxOpCount > 0 && m_curPos > m_maxOpCount) {
            const int drop = m_curPos - m_maxOpCount;
            for (int i = 0; i < drop; ++i)
                delete m_ops.takeFirst();
            m_curPos -= drop;
            m_savedPos -= drop;
            if (m_savedPos < 0)
                m_savedPos = -1;
        }
        m_ops.append(op);
    }
    m_mergeTimer.restart();
    updateActions();
}

bool HLConfigModificationTracker::execOpChecked(HLConfigModificationOp *op)
{
    TkError err;
    execOp(op, err);
    return err.isSuccess();
}

void HLConfigModificationTracker::undoOp(bool uiEn, TkError &err)
{
    // The upper check stops a cursor past the list from indexing outside it.
    if (m_curPos <= 0 || m_curPos > m_ops.size())
        return;
    // The cursor moves before the operation runs and moves back on failure, so a failed undo
    // leaves the position unchanged.
    --m_curPos;
    HLConfigModificationOp *op = m_ops.at(m_curPos);
    op->undoWithUi(m_config, uiEn, err);
    if (!err.isSuccess()) {
        ++m_curPos;
        showError(tr("Cannot undo operation '%1'").arg(op->text()), err);
    }
}

void HLConfigModificationTracker::redoOp(bool uiEn, TkError &err)
{
    if (m_curPos >= m_ops.size())
        return;
    HLConfigModificationOp *op = m_ops.at(m_curPos);
    ++m_curPos;
    op->redoWithUi(m_config, uiEn, err);
    if (!err.isSuccess()) {
        --m_curPos;
        showError(tr("Cannot redo operation '%1'").arg(op->text()), err);
    }
}

bool HLConfigModificationTracker::undo()
{
    TkError err;
    undoOp(m_bgOpUiUpdateEn, err);
    updateActions();
    return err.isSuccess();
}

bool HLConfigModificationTracker::redo()
{
    TkError err;
    redoOp(m_bgOpUiUpdateEn, err);
    updateActions();
    return err.isSuccess();
}

bool HLConfigModificationTracker::restore()
{
    if (m_savedPos < 0)
        return true;
    TkError err;
    // Each step must move; one that cannot (the saved position out of the
    // history) ends the walk instead of repeating forever.
    while (m_savedPos > m_curPos && err.isSuccess()) {
        const int before = m_curPos;
        // Only the final step passes the user interface flag, so the interface refreshes once at
        // the end of the walk instead of after each operation.
        redoOp(m_bgOpUiUpdateEn && m_curPos + 1 == m_savedPos, err);
        if (m_curPos == before)
            break;
    }
    while (m_savedPos < m_curPos && err.isSuccess()) {
        const int before = m_curPos;
        undoOp(m_bgOpUiUpdateEn && m_curPos - 1 == m_savedPos, err);
        if (m_curPos == before)
            break;
    }
    updateActions();
    return err.isSuccess();
}

void HLConfigModificationTracker::saveDone()
{
    // Marks the current cursor as saved, which clears the modified state in updateActions.
    m_savedPos = m_curPos;
    updateActions();
}

void HLConfigModificationTracker::clear()
{
    dropOps(0);
    m_config = nullptr;
    m_curPos = 0;
    // With the list empty, saved and current positions of 0 mean unmodified.
    m_savedPos = 0;
    // Emitted here because, once m_modified is reset, updateActions sees no change and would not
    // emit.
    if (m_modified) {
        m_modified = false;
        emit modifyStateChanged(false);
    }
    updateActions();
}

void HLConfigModificationTracker::retranslate()
{
    updateActions();
}

void HLConfigModificationTracker::setMaxOpCount(int max_ops)
{
    // Takes effect when the next operation is appended; history already recorded is not trimmed
    // now.
    m_maxOpCount = max_ops;
}

void HLConfigModificationTracker::setBgOpUiUpdateEn(bool en)
{
    m_bgOpUiUpdateEn = en;
}

void HLConfigModificationTracker::updateActions()
{
    const HLConfigModificationOp *toUndo
            = m_curPos > 0 && m_curPos <= m_ops.size() ? m_ops.at(m_curPos - 1) : nullptr;
    const HLConfigModificationOp *toRedo = m_curPos < m_ops.size() ? m_ops.at(m_curPos) : nullptr;
    m_undoAction->setEnabled(toUndo);
    m_undoAction->setText(toUndo ? tr("Undo") + QStringLiteral(": ") + toUndo->text() : tr("Undo"));
    m_redoAction->setEnabled(toRedo);
    m_redoAction->setText(toRedo ? tr("Redo") + QStringLiteral(": ") + toRedo->text() : tr("Redo"));
    // A tool button's tip is its action's text, which names a device as its
    // configuration names it: shown as it stands.
    for (QAction *action : {m_undoAction, m_redoAction})
        action->setToolTip(PlainText::toolTip(action->text()));
    // Restore is offered only when a saved state is reachable and differs from the current one.
    m_restoreAction->setEnabled(m_savedPos >= 0 && m_savedPos != m_curPos);
    m_restoreAction->setText(tr("Restore last saved configuration"));
    const bool modified = m_savedPos != m_curPos;
    if (modified != m_modified) {
        m_modified = modified;
        emit modifyStateChanged(modified);
    }
}
