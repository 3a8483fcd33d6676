#pragma once

#include "application/qsimpleplotaxisconfig.h"
#include "application/qsimpleplotgraph.h"

#include "application/qcustomplotinclude.h"

#include <QColor>
#include <QList>
#include <QTimer>

class QAction;
class QSettings;

// The program's plot: named graphs in fixed palette colours, which draw
// what their pixel columns show of any number of points (QSimplePlotGraph),
// each with a check action to show or hide it, a context menu for them and
// for the axis settings, per-axis auto-scale or fixed ranges kept in the
// settings, and a replot throttled to one per 25 ms however many updates
// ask for it.
class QSimplePlot : public QCustomPlot
{
    Q_OBJECT

public:
    explicit QSimplePlot(QWidget *parent = nullptr);
    ~QSimplePlot() override;

    // A new graph on the default axes, coloured by the number of graphs so far.
    QSimplePlotGraph *addGraph(const QString &name);
    // A graph on the default axes outside the palette and the graph menu: no
    // colour and no check action of its own; its owner shows and hides it.
    QSimplePlotGraph *addOverlayGraph();
    // Colour n of the 32-colour palette (n & 31).
    static QColor graphColor(int n);
    // Null for a graph this plot did not add.
    QAction *graphVisibleAction(QCPGraph *graph) const;
    void setGraphVisible(QCPGraph *graph, bool visible);

    QSimplePlotAxisConfig xAxisConfig() const { return m_xConfig; }
    QSimplePlotAxisConfig yAxisConfig() const { return m_yConfig; }

    // Reads "x" and "y" ("min", "max", "autoscale") below group of the
    // settings' current group, over defaults (x then y) when given, and
    // applies them. A stored range that is not finite, or whose min is not
    // below its max, leaves the axis auto-scaled.
    void loadSettings(QSettings *settings, const QString &group,
                      const QSimplePlotAxisConfig *defaults = nullptr);
    // Writes both axes below the group of the last loadSettings.
    void saveSettings(QSettings *settings) const;
    // Auto-scaled axes to the visible graphs (the value axis with a margin of
    // 5 % of the data's span on either side), the others to their range; then
    // a replot at once.
    void applyAxisConfig();

public slots:
    void updateAxisAutoScale();
    void requestRelpot();
    // A replot asked for through requestRelpot() and not yet done is not.
    void cancelRequestedReplot();
    void replot();
    void showAllGraphs();
    void hideAllGraphs();

private slots:
    void onSetVisibleAction();
    void showAxisConfig();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct GraphEntry
    {
        QCPGraph *graph;
        QAction *visibleAction;
    };

    void retranslateUi();
    const GraphEntry *entryOf(QCPGraph *graph) const;
    void setAxisConfig(const QSimplePlotAxisConfig &x, const QSimplePlotAxisConfig &y);

    QString m_settingsGroup;
    QSimplePlotAxisConfig m_xConfig;
    QSimplePlotAxisConfig m_yConfig;
    QTimer m_replotTimer;
    int m_xDecimals = 5;
    int m_yDecimals = 5;
    QList<GraphEntry> m_graphs;
    QAction *m_showAllAction;
    QAction *m_hideAllAction;
    QAction *m_axisConfigAction;
};
