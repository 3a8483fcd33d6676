#include "application/kamodulecolumns.h"

#include "application/kamoduleview.h"
#include "application/kastepqueue.h"

#include "measurement/core/deviceref.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

namespace {

// The queue's kind of the columns' own step.
constexpr int buildStep = 0;

} // namespace

KaModuleColumns::KaModuleColumns(QBoxLayout *layout, KaStepQueue *steps, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_steps(steps)
    , m_attach([](KaModuleView *view, const QSharedPointer<TkMeas::DeviceRef> &ref) {
        view->setDevice(ref);
    })
{
    // A column added or taken at the right moves none of the others, and
    // repaints none of them: the widget that holds them grows to the
    // columns' width before its layout places them (otherwise they are
    // first squeezed into the old width, then put back), and only what
    // becomes newly visible of it is painted.
    if (QWidget *holder = layout->parentWidget()) {
        holder->setAttribute(Qt::WA_StaticContents);
        if (QLayout *top = holder->layout())
            top->setSizeConstraint(QLayout::SetMinimumSize);
    }
}

// The columns belong to the layout's widget, which deletes those left.
KaModuleColumns::~KaModuleColumns() = default;

void KaModuleColumns::setAttach(Attach attach)
{
    m_attach = std::move(attach);
}

void KaModuleColumns::replace(const QList<QSharedPointer<TkMeas::DeviceRef>> &refs, bool diagnostic)
{
    m_diagnostic = diagnostic;
    retire();
    m_toMake = refs;
    if (isBuilding())
        scheduleStep();
    else
        emit built();
}

void KaModuleColumns::clear()
{
    replace({}, m_diagnostic);
}

void KaModuleColumns::stop()
{
    m_toMake.clear();
    m_made.reset();
    for (KaModuleView *view : qAsConst(m_views))
        emit view->deviceStopRequest();
}

void KaModuleColumns::setDiagnosticEnabled(bool en)
{
    m_diagnostic = en;
    for (KaModuleView *view : qAsConst(m_views))
        view->setDiagnosticEnabled(en);
}

void KaModuleColumns::retire()
{
    m_toMake.clear();
    m_made.reset();
    // Deaf to their tasks first: a task that has stopped reports it, and a
    // rack's worth of such reports, shown in columns about to go, would hold
    // the thread as long as building a column does.
    for (KaModuleView *view : qAsConst(m_views))
        view->retire();
    // Every task hears its stop before the first column goes.
    for (KaModuleView *view : qAsConst(m_views))
        emit view->deviceStopRequest();
    // Out of the window at once, but not hidden: hiding a column tells each
    // of its hundred widgets, which for a rack costs as much again. Out of
    // sight, a column costs nothing until a step deletes it.
    QWidget *focus = QApplication::focusWidget();
    for (KaModuleView *view : qAsConst(m_views)) {
        m_layout->removeWidget(view);
        if (focus && view->isAncestorOf(focus)) {
            focus->clearFocus();
            focus = nullptr;
        }
        view->move(-view->width() - 1, view->y());
        m_toDelete.append(view);
    }
    m_views.clear();
}

void KaModuleColumns::scheduleStep()
{
    m_steps->post(this, buildStep, [this] { step(); });
}

void KaModuleColumns::step()
{
    // A step queued before the last replace or clear may find nothing to do.
    if (!isBuilding())
        return;
    // The new columns first; the old ones, out of sight, go after them.
    if (m_toMake.isEmpty()) {
        delete m_toDelete.takeFirst().data();
    } else if (!m_made) {
        // Making a column is the dearer half of bringing it up.
        m_made = std::make_unique<KaModuleView>();
        m_made->setStepQueue(m_steps);
    } else {
        const QSharedPointer<TkMeas::DeviceRef> ref = m_toMake.takeFirst();
        KaModuleView *view = m_made.release();
        m_attach(view, ref);
        view->setDiagnosticEnabled(m_diagnostic);
        m_views.append(view);
        m_layout->addWidget(view);
    }
    if (isBuilding())
        scheduleStep();
    else
        emit built();
}
