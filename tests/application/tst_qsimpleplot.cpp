/*
 * Qt Test cases for QSimplePlot and its axis dialog: the graph palette, per-graph visibility
 * actions, coalesced replots, the context menu, loading and saving axis settings, the 5 %
 * auto-scale margin, the dialog's refusal of empty ranges, and a grab of a drawn curve. Each test
 * builds its own plot, and settings go to an ini file in a temporary directory. Menus and dialogs
 * open through blocking exec() calls, so whenOpen must be called before the call that opens them;
 * its callback then runs inside that call's nested event loop and must close what opened.
 * KA_COMPARE_RANGE compares axis ranges up to rounding.
 */
#include "tests/application/replotcounter.h"
#include "tests/peers/peerwait.h"

#include "application/qsimpleplot.h"
#include "application/qsimpleplotconfigdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// Runs f on the first popup menu or modal dialog that opens, from the event
// loop that the blocking exec() runs; gives up after five seconds.
void whenOpen(std::function<void(QWidget *)> f)
{
    // Both objects live on the heap because the lambda outlives this function; the lambda frees
    // them once it finds a widget or gives up.
    auto *timer = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    // The popup is checked first, so a context menu is found before any modal dialog that may also
    // be active.
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, f] {
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        // Keep polling on every tick until a widget turns up or 5000 ms have passed.
        if (!w && elapsed->elapsed() < 5000)
            return;
        // Stopping before f runs means f runs at most once; deleteLater is used because this code
        // runs inside the timer's own timeout signal.
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (w)
            f(w);
    });
    // Started here but first fired by the nested loop of the exec() call that follows.
    timer->start(10);
}

// Separators become "-", so an expected list shows where they fall.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// For example, ramp(5, 100, 1) gives 100, 101, 102, 103, 104.
QVector<double> ramp(int n, double from, double step)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = from + i * step;
    return v;
}

// Equal up to rounding, with both ranges in the message when not.
bool sameRange(const QCPRange &range, double lower, double upper, QByteArray *message)
{
    // Relative tolerance with 1 added, so it stays absolute near zero: for b = 9.45 the allowed
    // difference is about 1.0e-8.
    const auto near = [](double a, double b) {
        return qAbs(a - b) <= 1e-9 * (1 + qAbs(b));
    };
    *message = QByteArray::number(range.lower) + " .. " + QByteArray::number(range.upper)
            + ", expected " + QByteArray::number(lower) + " .. " + QByteArray::number(upper);
    return near(range.lower, lower) && near(range.upper, upper);
}

// The do/while makes the macro a single statement, so it can be the body of an unbraced if.
#define KA_COMPARE_RANGE(range, lower, upper)                                                      \
    do {                                                                                           \
        QByteArray message;                                                                        \
        QVERIFY2(sameRange((range), (lower), (upper), &message), message.constData());             \
    } while (false)

} // namespace

// Each private slot runs as a test, and an _data slot supplies rows to the slot of the same name.
class tst_QSimplePlot : public QObject
{
    Q_OBJECT

private slots:
    void palette();
    void graphs();
    void visibility();
    void throttledReplot();
    void contextMenu_data();
    void contextMenu();
    void settings_data();
    void settings();
    void autoScaleFitsTheData_data();
    void autoScaleFitsTheData();
    void settingsRoundTrip();
    void axisDialog();
    void dialogRefusesEmptyRange();
    void doubleClickOpensDialog();
    void grabShowsCurve();
};

void tst_QSimplePlot::palette()
{
    QCOMPARE(QSimplePlot::graphColor(0), QColor(0, 0, 255));
    QCOMPARE(QSimplePlot::graphColor(7), QColor(139, 69, 19));
    QCOMPARE(QSimplePlot::graphColor(18), QColor(255, 255, 0));
    QCOMPARE(QSimplePlot::graphColor(31), QColor(188, 143, 143));
    // Index 32 wraps to 0 and -1 to 31, so the palette is a cycle of 32 colours.
    QCOMPARE(QSimplePlot::graphColor(32), QSimplePlot::graphColor(0));
    QCOMPARE(QSimplePlot::graphColor(-1), QSimplePlot::graphColor(31));
    for (int n = 0; n < 32; ++n)
        QCOMPARE(QSimplePlot::graphColor(n).alpha(), 255);
}

void tst_QSimplePlot::graphs()
{
    QSimplePlot plot;
    QList<QCPGraph *> graphs;
    // 33 graphs, one more than the palette holds, so the last one shows the wrap.
    for (int n = 0; n < 33; ++n)
        graphs << plot.addGraph(QStringLiteral("ch %1").arg(n));
    QCOMPARE(plot.graphCount(), 33);
    QCPGraph *first = graphs.first();
    QCOMPARE(first->name(), QStringLiteral("ch 0"));
    QCOMPARE(first->pen().color(), QColor(0, 0, 255));
    QVERIFY(!first->adaptiveSampling());
    // The 33rd graph takes the first colour again.
    QCOMPARE(graphs.last()->pen().color(), first->pen().color());

    QAction *action = plot.graphVisibleAction(graphs[1]);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("ch 1"));
    QVERIFY(action->isCheckable() && action->isChecked());
    // The action's icon is filled with the graph's colour, and graph 1 is red.
    QCOMPARE(action->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));

    // A graph of QCustomPlot's own is none of ours.
    QCPGraph *foreign = plot.QCustomPlot::addGraph();
    // A graph added through the base class gets no action, and setGraphVisible leaves it shown.
    QVERIFY(!plot.graphVisibleAction(foreign));
    plot.setGraphVisible(foreign, false);
    QVERIFY(foreign->visible());
}

void tst_QSimplePlot::visibility()
{
    QSimplePlot plot;
    QCPGraph *low = plot.addGraph(QStringLiteral("low"));
    QCPGraph *high = plot.addGraph(QStringLiteral("high"));
    low->setData(ramp(10, 0, 1), ramp(10, 0, 1));
    // Keys run 100..109 and values 50..140, so this graph stretches both axes well beyond the
    // other one.
    high->setData(ramp(10, 100, 1), ramp(10, 50, 10));
    plot.applyAxisConfig();
    QCOMPARE(plot.xAxis->range().lower, 0.0);
    // The key axis gets no margin: 0..109 is exactly the span of both graphs' keys.
    QCOMPARE(plot.xAxis->range().upper, 109.0);

    // Hiding one through its action rescales the auto-scaled axes to the rest.
    plot.graphVisibleAction(high)->setChecked(false);
    QVERIFY(!high->visible());
    QCOMPARE(plot.xAxis->range().lower, 0.0);
    QCOMPARE(plot.xAxis->range().upper, 9.0);
    // Only the low graph remains, with values 0..9 and a span of 9, so the 5 % margin of 0.45
    // gives -0.45..9.45.
    KA_COMPARE_RANGE(plot.yAxis->range(), -0.45, 9.45);

    plot.setGraphVisible(high, true);
    QVERIFY(high->visible());
    QVERIFY(plot.graphVisibleAction(high)->isChecked());

    plot.hideAllGraphs();
    QVERIFY(!low->visible() && !high->visible());
    QVERIFY(!plot.graphVisibleAction(low)->isChecked());
    plot.showAllGraphs();
    QVERIFY(low->visible() && high->visible());
}

void tst_QSimplePlot::throttledReplot()
{
    QSimplePlot plot;
    QCPGraph *graph = plot.addGraph(QStringLiteral("a"));
    // A reference to a counter that grows with each replot of the plot.
    const int &replots = countReplots(&plot);

    // A burst of requests costs one replot, after the event loop runs.
    for (int i = 0; i < 20; ++i) {
        plot.setGraphVisible(graph, i % 2 == 0);
        plot.requestRelpot();
    }
    // Nothing replots synchronously; the requests only schedule a replot.
    QCOMPARE(replots, 0);
    QTRY_COMPARE(replots, 1);
    QVERIFY(PeerWait::runDue(60));
    // After the pending work has run, the burst has still cost just one replot.
    QCOMPARE(replots, 1);
    plot.requestRelpot();
    QTRY_COMPARE(replots, 2);
    // The slot replots at once.
    plot.replot();
    QCOMPARE(replots, 3);
}

void tst_QSimplePlot::contextMenu_data()
{
    QTest::addColumn<int>("graphs");
    QTest::addColumn<QStringList>("entries");

    // With one graph the menu holds only the axis-settings entry; from two graphs on, a graphs
    // submenu comes first.
    QTest::newRow("one graph") << 1 << QStringList{QStringLiteral("Настройки осей...")};
    QTest::newRow("two graphs") << 2
                                << QStringList{QStringLiteral("Графики"),
                                               QStringLiteral("Настройки осей...")};
}

void tst_QSimplePlot::contextMenu()
{
    QFETCH(int, graphs);
    QFETCH(QStringList, entries);

    QSimplePlot plot;
    for (int n = 0; n < graphs; ++n)
        plot.addGraph(QStringLiteral("g%1").arg(n));
    plot.resize(300, 200);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));

    QStringList seen;
    QStringList submenu;
    // Registered before sendEvent, because the menu's exec blocks inside it. The callback reads
    // the entries, then closes the menu so the blocking call returns.
    whenOpen([&](QWidget *w) {
        auto *menu = qobject_cast<QMenu *>(w);
        if (!menu)
            return;
        seen = actionTexts(menu);
        for (QAction *a : menu->actions()) {
            if (a->menu())
                submenu = actionTexts(a->menu());
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50),
                            plot.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&plot, &event);
    // If no menu opened within five seconds, seen stays empty and this fails.
    QCOMPARE(seen, entries);
    if (graphs > 1) {
        QCOMPARE(submenu,
                 (QStringList{QStringLiteral("Показать все графики"),
                              QStringLiteral("Скрыть все графики"), QStringLiteral("-"),
                              QStringLiteral("g0"), QStringLiteral("g1")}));
    }
}

void tst_QSimplePlot::settings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("xAuto");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<bool>("yAuto");

    // Defaults: x fixed 0 .. 10, y auto-scaled -1 .. 1.
    QTest::newRow("nothing stored") << QVariantMap{} << false << 0.0 << 10.0 << true;
    // Each stored key is written as WfViewWidget/TimePlot/<key> before the plot loads it.
    QTest::newRow("fixed range") << QVariantMap{{"x/min", 2.5},
                                                {"x/max", 7.5},
                                                {"x/autoscale", false}}
                                 << false << 2.5 << 7.5 << true;
    QTest::newRow("auto-scale stored") << QVariantMap{{"x/autoscale", true},
                                                      {"y/autoscale", false},
                                                      {"y/min", -5},
                                                      {"y/max", 5}}
                                       << true << 0.0 << 10.0 << false;
    // An unreadable min is dropped, so the default 0 stays while the stored max 8 is used.
    QTest::newRow("min not a number keeps the default")
            << QVariantMap{{"x/min", "abc"}, {"x/max", 8}} << false << 0.0 << 8.0 << true;
    QTest::newRow("no autoscale key keeps the default")
            << QVariantMap{{"y/min", -2}, {"y/max", 2}} << false << 0.0 << 10.0 << true;
    // Ranges no axis can show fall back to auto-scale.
    QTest::newRow("NaN min") << QVariantMap{{"x/min", "nan"}, {"x/max", 5}} << false << 0.0 << 5.0
                             << true;
    // An infinite max is dropped like an unreadable one: the default 10 stays and the axis stays
    // fixed.
    QTest::newRow("infinite max") << QVariantMap{{"x/max", "inf"}, {"x/autoscale", false}} << false
                                  << 0.0 << 10.0 << true;
    // An empty or inverted fixed range turns auto-scale on but keeps the stored bounds, for
    // example 9 and 1.
    QTest::newRow("min equals max")
            << QVariantMap{{"x/min", 3}, {"x/max", 3}, {"x/autoscale", false}} << true << 3.0 << 3.0
            << true;
    QTest::newRow("min above max")
            << QVariantMap{{"x/min", 9}, {"x/max", 1}, {"x/autoscale", false}} << true << 9.0 << 1.0
            << true;
}

void tst_QSimplePlot::settings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(bool, xAuto);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(bool, yAuto);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("plot.ini")), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("WfViewWidget"));
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        settings.setValue(QStringLiteral("TimePlot/") + it.key(), it.value());

    QSimplePlot plot;
    QCPGraph *graph = plot.addGraph(QStringLiteral("g"));
    // Keys 100..104 and values 20..24.
    graph->setData(ramp(5, 100, 1), ramp(5, 20, 1));
    // The defaults are ordered x axis first, then y.
    const QSimplePlotAxisConfig defaults[2] = {{false, 0.0, 10.0}, {true, -1.0, 1.0}};
    plot.loadSettings(&settings, QStringLiteral("TimePlot"), defaults);
    QCOMPARE(settings.group(), QStringLiteral("WfViewWidget"));
    QCOMPARE(plot.xAxisConfig().autoScale, xAuto);
    QCOMPARE(plot.xAxisConfig().min, xMin);
    QCOMPARE(plot.xAxisConfig().max, xMax);
    QCOMPARE(plot.yAxisConfig().autoScale, yAuto);
    // Applied: a fixed axis shows its range, an auto-scaled one the data.
    if (xAuto)
        QCOMPARE(plot.xAxis->range().lower, 100.0);
    else
        QCOMPARE(plot.xAxis->range(), QCPRange(xMin, xMax));
    if (yAuto)
        KA_COMPARE_RANGE(plot.yAxis->range(), 19.8, 24.2);
}

void tst_QSimplePlot::autoScaleFitsTheData_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");

    // The value axis spans the data and 5 % of its span on either side.
    QTest::newRow("sine of 1 V") << QVector<double>{0, 1, 0, -1, 0} << -1.1 << 1.1;
    QTest::newRow("offset signal") << QVector<double>{20, 21, 24, 22} << 19.8 << 24.2;
    QTest::newRow("below zero") << QVector<double>{-5, -1, -3} << -5.2 << -0.8;
    // -140..-3 spans 137, and 5 % of that is 6.85, giving -146.85..3.85.
    QTest::newRow("spectrum in dB") << QVector<double>{-140, -3, -120} << -146.85 << 3.85;
}

void tst_QSimplePlot::autoScaleFitsTheData()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, lower);
    QFETCH(double, upper);

    QSimplePlot plot;
    QCPGraph *graph = plot.addGraph(QStringLiteral("g"));
    graph->setData(ramp(values.size(), 10, 1), values);
    plot.applyAxisConfig();
    KA_COMPARE_RANGE(plot.yAxis->range(), lower, upper);
    // The key axis keeps the data's own span.
    KA_COMPARE_RANGE(plot.xAxis->range(), 10, 10 + values.size() - 1);

    // So does the rescale after new data, as the waveform widget asks it.
    graph->setData(ramp(values.size(), 10, 1), ramp(values.size(), -2, 1));
    // For five values the new data is -2..2, with a span of 4, so the range becomes -2.2..2.2.
    plot.updateAxisAutoScale();
    const double span = values.size() - 1;
    KA_COMPARE_RANGE(plot.yAxis->range(), -2 - 0.05 * span, -2 + 1.05 * span);
}

void tst_QSimplePlot::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plot.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        QSimplePlot plot;
        // With nothing stored and no defaults passed, both axes come out auto-scaled.
        plot.loadSettings(&settings, QStringLiteral("SpectrumPlot"));
        QVERIFY(plot.xAxisConfig().autoScale && plot.yAxisConfig().autoScale);
        settings.setValue(QStringLiteral("SpectrumPlot/y/autoscale"), false);
        settings.setValue(QStringLiteral("SpectrumPlot/y/min"), -160.0);
        settings.setValue(QStringLiteral("SpectrumPlot/y/max"), 10.0);
        // Loading again picks up the y values written just above; saving then writes every axis
        // key.
        plot.loadSettings(&settings, QStringLiteral("SpectrumPlot"));
        plot.saveSettings(&settings);
    }
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("SpectrumPlot/x/autoscale")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("SpectrumPlot/y/autoscale")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("SpectrumPlot/y/min")).toDouble(), -160.0);
    QCOMPARE(settings.value(QStringLiteral("SpectrumPlot/y/max")).toDouble(), 10.0);
    QSimplePlot again;
    again.loadSettings(&settings, QStringLiteral("SpectrumPlot"));
    // A fixed range read from settings is applied to the axis as soon as it is loaded.
    QCOMPARE(again.yAxis->range(), QCPRange(-160.0, 10.0));
}

void tst_QSimplePlot::axisDialog()
{
    QSimplePlot plot;
    plot.addGraph(QStringLiteral("g"))->setData(ramp(5, 0, 1), ramp(5, 0, 1));
    QAction *settingsAction = nullptr;
    // The settings action is found among the plot's child actions by the text of its menu entry.
    for (QAction *a : plot.findChildren<QAction *>()) {
        if (a->text() == QStringLiteral("Настройки осей..."))
            settingsAction = a;
    }
    QVERIFY(settingsAction);
    const int &replots = countReplots(&plot);

    // Cancel changes nothing.
    whenOpen([](QWidget *w) {
        w->findChild<QCheckBox *>(QStringLiteral("XScaleAuto"))->setChecked(false);
        w->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Cancel)
                ->click();
    });
    // Blocks in the dialog's exec until the callback clicks Cancel.
    settingsAction->trigger();
    QVERIFY(plot.xAxisConfig().autoScale);
    QCOMPARE(replots, 0);

    // OK applies the ranges and replots at once, without the timer. (No
    // checks inside: a failed one would leave the dialog open.)
    QString title;
    QSize size;
    int decimals = 0;
    double top = 0;
    // Results are captured by reference and checked only after trigger returns.
    whenOpen([&](QWidget *w) {
        title = w->windowTitle();
        size = w->size();
        w->findChild<QCheckBox *>(QStringLiteral("XScaleAuto"))->setChecked(false);
        auto *min = w->findChild<QDoubleSpinBox *>(QStringLiteral("XMin"));
        decimals = min->decimals();
        top = min->maximum();
        min->setValue(-2.5);
        w->findChild<QDoubleSpinBox *>(QStringLiteral("XMax"))->setValue(12.25);
        w->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
    });
    settingsAction->trigger();
    // The asked-for size, or more where the texts need it.
    QVERIFY(size.width() >= 361 && size.height() >= 344);
    QCOMPARE(decimals, 5);
    QCOMPARE(top, 1e9);
    QCOMPARE(title, QStringLiteral("Настройки графика"));
    // Counted right after trigger returns, without running the event loop, so OK replots
    // synchronously.
    QCOMPARE(replots, 1);
    QVERIFY(!plot.xAxisConfig().autoScale);
    QCOMPARE(plot.xAxis->range(), QCPRange(-2.5, 12.25));
    QVERIFY(plot.yAxisConfig().autoScale);
}

void tst_QSimplePlot::dialogRefusesEmptyRange()
{
    // The dialog starts with x fixed at 1..5 and y auto-scaled; the trailing 3 shows up as YMin's
    // decimals.
    QSimplePlotConfigDialog dialog(nullptr, {false, 1.0, 5.0}, {true, 0.0, 1.0}, 5, 3);
    QCOMPARE(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("YMin"))->decimals(), 3);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                              ->button(QDialogButtonBox::Ok);
    auto *max = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("XMax"));
    auto *hint = dialog.findChild<QLabel *>(QStringLiteral("rangeHint"));
    QVERIFY(ok->isEnabled());
    QVERIFY(hint->text().isEmpty());

    // Max equal to min makes the fixed x range empty, which disables OK and fills in both the hint
    // and the tooltip.
    max->setValue(1.0);
    QVERIFY(!ok->isEnabled());
    QVERIFY(!hint->text().isEmpty());
    QVERIFY(!max->toolTip().isEmpty());
    dialog.show();
    // accept is refused while the range is empty: the dialog stays visible and xConfig still
    // reports the initial max of 5.
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.xConfig().max, 5.0);

    // An auto-scaled axis may keep any range.
    dialog.findChild<QCheckBox *>(QStringLiteral("XScaleAuto"))->setChecked(true);
    QVERIFY(ok->isEnabled());
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.xConfig().autoScale);
}

void tst_QSimplePlot::doubleClickOpensDialog()
{
    QSimplePlot plot;
    plot.resize(300, 200);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QString opened;
    whenOpen([&opened](QWidget *w) {
        // The object name if it has one, otherwise the class name.
        opened = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
        // reject ends the dialog's exec, so mouseDClick can return.
        qobject_cast<QDialog *>(w)->reject();
    });
    QTest::mouseDClick(&plot, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(opened, QStringLiteral("QSimplePlotConfigDialog"));
}

void tst_QSimplePlot::grabShowsCurve()
{
    QSimplePlot plot;
    plot.resize(400, 300);
    QCPGraph *graph = plot.addGraph(QStringLiteral("sine"));
    // 200 keys from 0 to 9.95, with their sines as values.
    QVector<double> x = ramp(200, 0, 0.05);
    QVector<double> y(x.size());
    for (int i = 0; i < x.size(); ++i)
        y[i] = std::sin(x[i]);
    graph->setData(x, y, true);
    graph->setPen(QPen(QSimplePlot::graphColor(0), 3));
    plot.applyAxisConfig();

    const auto countBlue = [&plot] {
        const QImage image = plot.grab().toImage();
        int blue = 0;
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) {
                const QColor c = image.pixelColor(px, py);
                // Only strongly blue pixels count, so axes, text and grid stay out of the count.
                blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        }
        return blue;
    };
    QVERIFY2(countBlue() > 300, "the curve is drawn");
    plot.setGraphVisible(graph, false);
    // setGraphVisible does not replot synchronously, so without this replot the grab would still
    // show the curve.
    plot.replot();
    QCOMPARE(countBlue(), 0);
}

// Generates main with an application object, which the widgets in these tests need.
QTEST_MAIN(tst_QSimplePlot)
#include "tst_qsimpleplot.moc"
