/*
 * Extends QCustomPlot with graphs listed beside their show/hide actions, per-axis settings kept in
 * QSettings, and a deferred replot. Toggling a graph's action sets its visibility, refits the
 * auto-scaled axes and asks for a replot, which a single-shot timer merges with other requests.
 * Settings, the dialog and loadSettings() all reach the axes through applyAxisConfig(), which
 * replots at once.
 */
#include "application/qsimpleplot.h"

#include "application/qsimpleplotconfigdialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPixmap>
#include <QSettings>

namespace {

// The interval of the single-shot replot timer; requests made within it end in one replot.
constexpr int replotDelayMs = 25;
// Room above and below the data of an auto-scaled value axis, as a share of
// the data's span, so that peaks do not run along the frame.
constexpr double valueMargin = 0.05;

const QString &keyMin()
{
    static const QString key = QStringLiteral("min");
    return key;
}

const QString &keyMax()
{
    static const QString key = QStringLiteral("max");
    return key;
}

const QString &keyAutoScale()
{
    static const QString key = QStringLiteral("autoscale");
    return key;
}

// A missing or non-numeric min or max leaves that field as it was, and autoscale is taken only
// when stored, so absent keys keep the defaults.
void readAxis(QSettings *settings, const QString &axis, QSimplePlotAxisConfig &config)
{
    settings->beginGroup(axis);
    bool ok = false;
    const double min = settings->value(keyMin()).toDouble(&ok);
    if (ok && std::isfinite(min))
        config.min = min;
    const double max = settings->value(keyMax()).toDouble(&ok);
    if (ok && std::isfinite(max))
        config.max = max;
    if (settings->contains(keyAutoScale()))
        config.autoScale = settings->value(keyAutoScale()).toBool();
    settings->endGroup();
    // A fixed range the axis cannot take would leave the graphs out of sight.
    if (!config.hasUsableRange())
        config.autoScale = true;
}

// The range is written even when the axis is auto-scaled, so a fixed range is still there when
// auto-scale is switched off later.
void writeAxis(QSettings *settings, const QString &axis, const QSimplePlotAxisConfig &config)
{
    settings->beginGroup(axis);
    settings->setValue(keyMin(), config.min);
    settings->setValue(keyMax(), config.max);
    settings->setValue(keyAutoScale(), config.autoScale);
    settings->endGroup();
}

// The axis over the visible graphs; a value axis with a margin.
void fitAxis(QCPAxis *axis)
{
    // Fits to the visible graphs only; the horizontal axis gets no margin.
    axis->rescale(true);
    if (axis->orientation() != Qt::Vertical)
        return;
    const QCPRange range = axis->range();
    const double pad = range.size() * valueMargin;
    // A data span of 10 to 30 gives a pad of 1 and a range of 9 to 31; a span of zero gets no pad.
    if (pad > 0 && std::isfinite(pad))
        axis->setRange(range.lower - pad, range.upper + pad);
}

void applyAxis(QCPAxis *axis, const QSimplePlotAxisConfig &config)
{
    // An unusable fixed range falls back to fitting even with auto-scale off.
    if (config.autoScale || !config.hasUsableRange())
        fitAxis(axis);
    else
        axis->setRange(config.min, config.max);
}

} // namespace

QSimplePlot::QSimplePlot(QWidget *parent)
    : QCustomPlot(parent)
    , m_showAllAction(new QAction(this))
    , m_hideAllAction(new QAction(this))
    , m_axisConfigAction(new QAction(this))
{
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(replotDelayMs);
    connect(&m_replotTimer, &QTimer::timeout, this, &QSimplePlot::replot);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(m_showAllAction, &QAction::triggered, this, &QSimplePlot::showAllGraphs);
    connect(m_hideAllAction, &QAction::triggered, this, &QSimplePlot::hideAllGraphs);
    connect(m_axisConfigAction, &QAction::triggered, this, &QSimplePlot::showAxisConfig);
    retranslateUi();
}

QSimplePlot::~QSimplePlot() = default;

void QSimplePlot::retranslateUi()
{
    m_showAllAction->setText(tr("Показать все графики"));
    m_hideAllAction->setText(tr("Скрыть все графики"));
    m_axisConfigAction->setText(tr("Настройки осей..."));
}

void QSimplePlot::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QCustomPlot::changeEvent(event);
}

QColor QSimplePlot::graphColor(int n)
{
    // A function-local constant: built once, safely from any thread.
    static const QColor palette[32]
            = {{0, 0, 255},     {255, 0, 0},     {0, 128, 0},     {255, 0, 255},   {0, 139, 139},
               {255, 165, 0},   {124, 252, 0},   {139, 69, 19},   {0, 0, 139},     {0, 255, 255},
               {139, 0, 0},     {255, 215, 0},   {221, 160, 221}, {47, 79, 79},    {255, 192, 203},
               {128, 0, 128},   {128, 128, 0},   {127, 255, 212}, {255, 255, 0},   {219, 112, 147},
               {50, 205, 50},   {75, 0, 130},    {222, 184, 135}, {0, 206, 209},   {250, 128, 114},
               {107, 142, 35},  {230, 230, 250}, {255, 105, 180}, {189, 183, 107}, {0, 191, 255},
               {143, 188, 143}, {188, 143, 143}};
    // The mask maps any int into 0..31, so graph 33 takes colour 1.
    return palette[n & 31];
}

QSimplePlotGraph *QSimplePlot::addOverlayGraph()
{
    // Owned by the plot, which lists it among its graphs as it is made.
    return new QSimplePlotGraph(xAxis, yAxis);
}

QSimplePlotGraph *QSimplePlot::addGraph(const QString &name)
{
    // The index counts only graphs added here, so overlay graphs use up no colours and the 33rd
    // graph repeats the first colour.
    const QColor color = graphColor(m_graphs.size());
    QSimplePlotGraph *graph = addOverlayGraph();
    graph->setName(name);
    graph->setAdaptiveSampling(false);
    graph->setPen(QPen(color));

    auto *action = new QAction(name, this);
    action->setCheckable(true);
    action->setChecked(true);
    QPixmap swatch(100, 100);
    swatch.fill(color);
    action->setIcon(QIcon(swatch));
    // toggled fires on any real change, including setChecked() in setGraphVisible(), so both paths
    // end in onSetVisibleAction().
    connect(action, &QAction::toggled, this, &QSimplePlot::onSetVisibleAction);

    m_graphs.append({graph, action});
    return graph;
}

// A linear search; overlay graphs and graphs added by other code have no entry.
const QSimplePlot::GraphEntry *QSimplePlot::entryOf(QCPGraph *graph) const
{
    for (const GraphEntry &entry : m_graphs) {
        if (entry.graph == graph)
            return &entry;
    }
    return nullptr;
}

QAction *QSimplePlot::graphVisibleAction(QCPGraph *graph) const
{
    const GraphEntry *entry = entryOf(graph);
    return entry ? entry->visibleAction : nullptr;
}

void QSimplePlot::setGraphVisible(QCPGraph *graph, bool visible)
{
    const GraphEntry *entry = entryOf(graph);
    if (!entry)
        return;
    entry->graph->setVisible(visible);
    // When the action is already in this state, no toggled signal comes, and auto-scaled axes are
    // not refitted by this call.
    entry->visibleAction->setChecked(visible);
    requestRelpot();
}

void QSimplePlot::onSetVisibleAction()
{
    // Finds the entry by its action; a call that does not come from one of these actions changes
    // nothing.
    for (const GraphEntry &entry : qAsConst(m_graphs)) {
        if (entry.visibleAction != sender())
            continue;
        entry.graph->setVisible(entry.visibleAction->isChecked());
        updateAxisAutoScale();
        requestRelpot();
        return;
    }
}

void QSimplePlot::showAllGraphs()
{
    for (const GraphEntry &entry : qAsConst(m_graphs))
        setGraphVisible(entry.graph, true);
}

void QSimplePlot::hideAllGraphs()
{
    for (const GraphEntry &entry : qAsConst(m_graphs))
        setGraphVisible(entry.graph, false);
}

void QSimplePlot::requestRelpot()
{
    // A running timer is not restarted, so steady updates every 10 ms still replot every 25 ms
    // instead of waiting for a pause.
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

void QSimplePlot::cancelRequestedReplot()
{
    m_replotTimer.stop();
}

void QSimplePlot::replot()
{
    QCustomPlot::replot();
}

void QSimplePlot::updateAxisAutoScale()
{
    // Fixed axes keep their range, and no replot is asked for here.
    if (m_xConfig.autoScale)
        fitAxis(xAxis);
    if (m_yConfig.autoScale)
        fitAxis(yAxis);
}

void QSimplePlot::applyAxisConfig()
{
    applyAxis(xAxis, m_xConfig);
    applyAxis(yAxis, m_yConfig);
    // Replots at once; a replot already requested still follows when its timer fires.
    replot();
}

void QSimplePlot::setAxisConfig(const QSimplePlotAxisConfig &x, const QSimplePlotAxisConfig &y)
{
    // Kept as given: applyAxis only fits over an unusable fixed range, and the stored config keeps
    // autoScale off.
    m_xConfig = x;
    m_yConfig = y;
    applyAxisConfig();
}

void QSimplePlot::showAxisConfig()
{
    // Cancel leaves both configs and the axes untouched.
    QSimplePlotConfigDialog dialog(this, m_xConfig, m_yConfig, m_xDecimals, m_yDecimals);
    if (dialog.exec() == QDialog::Accepted)
        setAxisConfig(dialog.xConfig(), dialog.yConfig());
}

void QSimplePlot::loadSettings(QSettings *settings, const QString &group,
                               const QSimplePlotAxisConfig *defaults)
{
    // defaults must point to two configs, x then y; without it, the current configs are the base
    // that the stored values overlay.
    if (defaults) {
        m_xConfig = defaults[0];
        m_yConfig = defaults[1];
    }
    m_settingsGroup = group;
    settings->beginGroup(group);
    readAxis(settings, QStringLiteral("x"), m_xConfig);
    readAxis(settings, QStringLiteral("y"), m_yConfig);
    settings->endGroup();
    applyAxisConfig();
}

void QSimplePlot::saveSettings(QSettings *settings) const
{
    settings->beginGroup(m_settingsGroup);
    writeAxis(settings, QStringLiteral("x"), m_xConfig);
    writeAxis(settings, QStringLiteral("y"), m_yConfig);
    settings->endGroup();
}

void QSimplePlot::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The graph submenu appears only with two or more graphs; a fresh menu is built for each event
    // from the plot's own actions.
    if (m_graphs.size() > 1) {
        QMenu *graphs = menu.addMenu(tr("Графики"));
        graphs->addAction(m_showAllAction);
        graphs->addAction(m_hideAllAction);
        graphs->addSeparator();
        for (const GraphEntry &entry : qAsConst(m_graphs))
            graphs->addAction(entry.visibleAction);
    }
    menu.addAction(m_axisConfigAction);
    menu.exec(event->globalPos());
}

void QSimplePlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    QCustomPlot::mouseDoubleClickEvent(event);
    showAxisConfig();
}
