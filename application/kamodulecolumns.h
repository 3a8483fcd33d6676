#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <functional>
#include <memory>

class KaModuleView;
class KaStepQueue;
class QBoxLayout;

namespace TkMeas {
class DeviceRef;
}

// The module columns of the main window, side by side in its layout, in the
// order of the selection. A new selection replaces them a step at a time:
// every old column hears its stop at once and leaves the window; then each
// step of the queue makes a new column, or ties the one made to its module
// and puts it in the window, and once all are there deletes an old one.
// However many modules were chosen, the window keeps answering while their
// columns come.
class KaModuleColumns : public QObject
{
    Q_OBJECT

public:
    // What ties a new column to its module: by default the column makes and
    // launches its poll task (KaModuleView::setDevice).
    using Attach
            = std::function<void(KaModuleView *view, const QSharedPointer<TkMeas::DeviceRef> &ref)>;

    KaModuleColumns(QBoxLayout *layout, KaStepQueue *steps, QObject *parent = nullptr);
    ~KaModuleColumns() override;

    void setAttach(Attach attach);

    // The columns of the modules of refs, in their order, in place of all.
    void replace(const QList<QSharedPointer<TkMeas::DeviceRef>> &refs, bool diagnostic);
    // No column any more.
    void clear();
    // At shut-down: no column is made any more, and every column's task hears
    // its stop.
    void stop();
    // Every column, and those still to come, show the diagnostic part or not.
    void setDiagnosticEnabled(bool en);

    // The columns made so far, in the order of the selection.
    const QList<KaModuleView *> &views() const { return m_views; }
    // No column, and none to come.
    bool isEmpty() const { return m_views.isEmpty() && m_toMake.isEmpty(); }
    // Columns are still to be made or deleted.
    bool isBuilding() const { return !m_toMake.isEmpty() || !m_toDelete.isEmpty() || m_made; }

signals:
    // The last step of a replace or a clear is done.
    void built();

private:
    void retire();
    void step();
    void scheduleStep();

    QBoxLayout *const m_layout;
    KaStepQueue *const m_steps;
    Attach m_attach;
    QList<KaModuleView *> m_views;
    QList<QSharedPointer<TkMeas::DeviceRef>> m_toMake;
    // Made, not yet tied to its module (the first of m_toMake) nor shown.
    std::unique_ptr<KaModuleView> m_made;
    // Out of the window and stopped, deleted a step at a time; owned by the
    // layout's widget meanwhile, which may go first.
    QList<QPointer<KaModuleView>> m_toDelete;
    bool m_diagnostic = false;
};
