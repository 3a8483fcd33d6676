/*
 * Builds the waveform window around a WfViewWidget and hands it the channels, restoring the saved
 * geometry with a maximized default. It keeps the title translated. On close it stops the widget's
 * showing, reads and streams, saves the geometry, then emits closed().
 */
#include "application/wfviewwindow.h"

#include "application/kawindowgeometry.h"
#include "application/wfviewwidget.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {

const QString &settingsGroup()
{
    static const QString group = QStringLiteral("WfViewWindow");
    return group;
}

QString titleText()
{
    return QCoreApplication::translate("WfViewWindow", "Waveforms View");
}

} // namespace

WfViewWindow::WfViewWindow(QWidget *parent, QList<QSharedPointer<WfViewChannelInfo>> channels)
    : QMainWindow(parent)
    , m_widget(new WfViewWidget(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WfViewWindow"));
    resize(800, 600);
    m_widget->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(m_widget);
    setWindowTitle(titleText());
    m_widget->setChannels(std::move(channels));
    HLUiStateWidgetSettings store(settingsGroup());
    const QRect normal = KaWindowGeometry::defaultGeometry(QSize(800, 600));
    HLUiState::restoreMainWindow(this, store, normal.topLeft(), normal.size(), Qt::WindowMaximized);
}

WfViewWindow::~WfViewWindow() = default;

void WfViewWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // titleText() translates on each call, so setting the title again here picks up the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(titleText());
}

void WfViewWindow::closeEvent(QCloseEvent *event)
{
    // Stopping the showing first means no frame or replot is handled while the reads and streams
    // are being stopped.
    m_widget->stopShowing();
    emit m_widget->wfReadDisableRequest();
    m_widget->stopStreams();
    // Geometry is stored only for a shown, unminimized window.
    if (isVisible() && !isMinimized()) {
        HLUiStateWidgetSettings store(settingsGroup());
        HLUiState::saveMainWindow(this, store);
    }
    event->accept();
    emit closed();
}
