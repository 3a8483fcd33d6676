/*
 * Shows log records in a dockable table that reads the LogModel through a LevelColorProxy, which
 * colours each row by its level. The context menu holds clear, select all, row resize and a
 * checkable group with one action per log level. m_levelActions maps each level action to a level
 * number, and picking one sets the model's filter level. Auto-scrolling works through
 * m_followConnection: checkScroll keeps a queued link from rowsInserted to scrollToBottom only
 * while the scroll bar sits at its maximum. onInserted fits the height of each new row to its
 * wrapped text.
 */
#include "framework/widgets/logpanel.h"

#include "controls/plaintext.h"
#include "measurement/core/log.h"
#include "measurement/core/logmodel.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

namespace TkMeas {

namespace {

// Gives each row the colour of its level.
class LevelColorProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The model gives a Qt::GlobalColor as an int under LevelColorRole, and it becomes a
        // QColor here; without such a value the view keeps its default text colour.
        if (role == Qt::ForegroundRole) {
            const QVariant color = QIdentityProxyModel::data(index, LogModel::LevelColorRole);
            return color.isValid() ? QVariant(QColor(Qt::GlobalColor(color.toInt()))) : QVariant();
        }
        // Messages name devices as they came: their tips show them as they stand.
        const QVariant value = QIdentityProxyModel::data(index, role);
        // Only string tool tips go through PlainText::toolTip; other roles and types pass through
        // unchanged.
        if (role == Qt::ToolTipRole && value.type() == QVariant::String)
            return PlainText::toolTip(value.toString());
        return value;
    }
};

} // namespace

LogPanel::LogPanel(QWidget *parent)
    : QDockWidget(parent)
    , m_model(new LogModel(this))
    , m_view(new QTableView(this))
    , m_clearAct(new QAction(this))
    , m_selectAllAct(new QAction(this))
    , m_resizeRowsAct(new QAction(this))
    , m_contextMenu(new QMenu(this))
    , m_levelMenu(new QMenu(this))
    , m_levelGroup(new QActionGroup(this))
{
    // QMainWindow saves and restores a dock widget's state by its object name.
    setObjectName(QStringLiteral("LogPanel"));
    auto *proxy = new LevelColorProxy(this);
    proxy->setSourceModel(m_model);
    m_view->setModel(proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view then emits customContextMenuRequested, which showContextMenu answers.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setWordWrap(true);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    setWidget(m_view);

    // Each level gets one checkable action, and the one for the model's current level starts
    // checked; their texts stay empty until retranslateUi.
    Log *log = Log::instance();
    const QList<LogLevel::Number> levels = log->levels();
    for (LogLevel::Number number : levels) {
        QAction *act = m_levelMenu->addAction(QString());
        act->setCheckable(true);
        act->setChecked(number == m_model->logLevel().number());
        m_levelGroup->addAction(act);
        m_levelActions.insert(act, number);
    }
    m_contextMenu->addAction(m_clearAct);
    m_contextMenu->addAction(m_selectAllAct);
    m_contextMenu->addAction(m_resizeRowsAct);
    m_contextMenu->addSeparator();
    m_contextMenu->addMenu(m_levelMenu);

    connect(m_clearAct, &QAction::triggered, this, &LogPanel::clear);
    connect(m_selectAllAct, &QAction::triggered, m_view, &QTableView::selectAll);
    connect(m_resizeRowsAct, &QAction::triggered, this, &LogPanel::resizeRows);
    connect(m_levelGroup, &QActionGroup::triggered, this, &LogPanel::lvlActTriggered);
    connect(m_view, &QWidget::customContextMenuRequested, this, &LogPanel::showContextMenu);
    // New rows get their wrapped height as they arrive, not only when resizeRows is picked.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LogPanel::onInserted);
    QScrollBar *bar = m_view->verticalScrollBar();
    // Both signals are needed: a new row raises the maximum without moving the value, so the
    // bottom check must run again.
    connect(bar, &QScrollBar::valueChanged, this, &LogPanel::checkScroll);
    connect(bar, &QScrollBar::rangeChanged, this, &LogPanel::checkScroll);

    retranslateUi();
    // With an empty view, value 0 >= maximum 0, so following starts at once.
    checkScroll();
}

void LogPanel::clear()
{
    m_model->clear();
}

void LogPanel::resizeRows()
{
    m_view->resizeRowsToContents();
    m_view->viewport()->update();
}

void LogPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDockWidget::changeEvent(event);
}

void LogPanel::showContextMenu(const QPoint &point)
{
    // For a scroll area the request position is in viewport coordinates, so the viewport maps it
    // to the screen.
    m_contextMenu->popup(m_view->viewport()->mapToGlobal(point));
}

void LogPanel::lvlActTriggered(QAction *act)
{
    // Actions that are not in the map are ignored.
    const auto it = m_levelActions.constFind(act);
    if (it != m_levelActions.constEnd())
        m_model->setLogLevel(Log::instance()->levelInfo(it.value()));
}

void LogPanel::retranslateUi()
{
    setWindowTitle(tr("Log"));
    m_levelMenu->setTitle(tr("Show log level"));
    m_clearAct->setText(tr("Clear"));
    m_selectAllAct->setText(tr("Select All"));
    m_resizeRowsAct->setText(tr("Recalculate rows size"));
    // Level names come from Log, not from tr().
    for (auto it = m_levelActions.cbegin(); it != m_levelActions.cend(); ++it)
        it.key()->setText(Log::instance()->levelInfo(it.value()).name());
}

void LogPanel::checkScroll()
{
    const QScrollBar *bar = m_view->verticalScrollBar();
    // Example: value 300 with maximum 300 counts as the bottom; if the user scrolls up to 250,
    // following stops until the bottom is reached again.
    const bool atBottom = bar->value() >= bar->maximum();
    if (atBottom && !m_followConnection) {
        // A queued connection scrolls after the insertion has been handled, so onInserted has
        // already sized the new rows. The null check means only one such connection exists at a
        // time.
        m_followConnection = connect(m_model, &QAbstractItemModel::rowsInserted, m_view,
                                     &QTableView::scrollToBottom, Qt::QueuedConnection);
    } else if (!atBottom && m_followConnection) {
        disconnect(m_followConnection);
        // Resetting the handle lets the next arrival at the bottom connect again.
        m_followConnection = {};
    }
}

void LogPanel::onInserted(const QModelIndex &, int first, int last)
{
    // The proxy is an identity proxy, so model rows first..last (both included) are the same rows
    // in the view.
    for (int row = first; row <= last; ++row)
        m_view->resizeRowToContents(row);
}

} // namespace TkMeas
