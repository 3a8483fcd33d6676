/*
 * Tests the table model that gives each channel context a row of 19 columns. The columns hold a
 * visibility tick, a connection lamp, module, channel and source names, and the figures of that
 * channel's last analysed block, with tooltips saying why a figure is empty. Before each slot,
 * init builds a new poll task, two plots, two channel records with their contexts, and the model
 * over those contexts; cleanup takes them down with the model first. Results find their row by the
 * channel record they carry. setResults, clearResults, retranslate, status changes and the graph
 * visibility actions are checked through the dataChanged and headerDataChanged notices they emit.
 * One slot talks to a simulated module over loopback, which needs the plugins and device monitor
 * that initTestCase starts.
 */
#include "tests/application/kamodulecolumnfixture.h"
#include "tests/measurement/module/kasimfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kamoduleplugin.h"
#include "application/qsimpleplot.h"
#include "application/spectrum/spectrum.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewparamsmodel.h"
#include "controls/translationswitch.h"
#include "framework/config/hlconfigmathwindowtypes.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamoduletypes.h"
#include "tableview/leddelegate.h"

#include <QAction>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <limits>

using namespace TkMeas;

namespace {

// Builds a decoded configuration of two channels named "<prefix> 1" and "<prefix> 2" and one
// waveform source, number 1, named sourceName. The names are parameters so that slots can feed
// markup or long names through the module's own configuration.
QSharedPointer<KaModuleConfig> config(const KaModuleTypeInfo *type,
                                      const QString &channelPrefix = QStringLiteral("Bearing"),
                                      const QString &sourceName = QStringLiteral("Overspeed"))
{
    KaSimCfg::Records r;
    for (quint16 ch = 0; ch < 2; ++ch) {
        KaSimCfg::Channel c;
        c.ch = ch;
        r.channel(c);
        // Channel numbers start at 0 but their names at 1, so channel 0 is shown as "Bearing 1".
        r.channelName(ch, QStringLiteral("%1 %2").arg(channelPrefix).arg(ch + 1));
    }
    KaSimCfg::WfSourceRec src;
    src.number = 1;
    r.wfSource(src);
    r.wfSourceName(1, sourceName);
    return KaColumnFixture::decodeConfig(r, type);
}

// A tip as a tool tip shows it: markup where it looks like markup.
QString shownTip(const QModelIndex &index)
{
    const QString tip = index.data(Qt::ToolTipRole).toString();
    // Plain tips are compared as they are. Tips Qt would render as rich text are compared as their
    // rendered plain text, so a name escaped inside markup still equals the name as typed.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// A block analysed in full: every figure defined.
QSharedPointer<WfViewAdcChProcResult> fullResult(const QSharedPointer<WfViewChannelInfo> &channel)
{
    auto r = QSharedPointer<WfViewAdcChProcResult>::create();
    r->channel = channel;
    r->info = QSharedPointer<KaWfInfo>::create();
    // Source 1 is the one config() names "Overspeed", so the Source column shows that name.
    r->info->sourceNum = 1;
    r->info->freqPrecise = 25600;
    r->info->timeStamp.present = true;
    r->info->timeStamp.seconds = 3725;
    r->info->timeStamp.nanoseconds = 500000000;
    r->sampleRate = 25600;
    r->marksTime = {1.0, 2.0, 3.0};
    r->marksValue = {0.1, 0.2, 0.3};
    r->dc = 0.25;
    r->ac = 1.5;
    // Each valid flag gates a group of columns. partialResults and the "why" slots clear them one
    // group at a time.
    r->fundamentalValid = true;
    r->fundamentalFrequency = 1000.5;
    r->fundamentalAmplitude = 2.0;
    r->phaseValid = true;
    r->phase = -12.345;
    r->harmonicsValid = true;
    r->harmonics.snr = 80.5;
    r->harmonics.thd = -60.25;
    r->harmonics.sinad = 59.75;
    r->harmonics.sfdr = 62;
    r->harmonics.enob = 9.63;
    return r;
}

} // namespace

class tst_WfViewParamsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void headers();
    void beforeTheFirstFrame();
    void fullResult();
    void partialResults_data();
    void partialResults();
    void refusedBlock();
    void unresolvedLine();
    void whyAFigureIsEmpty_data();
    void whyAFigureIsEmpty();
    void whyAtHalfTheSampleRate();
    void whyInTheDcLobe();
    void whyInRussian();
    void source();
    void outsideNamesShowAsTyped_data();
    void outsideNamesShowAsTyped();
    void numbersInTheLanguage_data();
    void numbersInTheLanguage();
    void absoluteTimestamp();
    void connectionLed();
    void connectionLedFollowsTheModule();
    void statusOfOneModuleRepaintsItsRowsOnly();
    void visibility();
    void resultsFindTheirRow();
    void clearingRepaintsEveryRow();
    void languageChangeRepaintsHeadersAndRows();
    void eitherGraphsActionRepaints_data();
    void eitherGraphsActionRepaints();

private:
    // Reads a cell's display text from the model under test.
    QString text(int row, int column) const
    {
        return m_model->index(row, column).data(Qt::DisplayRole).toString();
    }

    const KaModuleTypeInfo *m_type = nullptr;
    // The task is never launched here. Its connection state stays at what a task that never ran
    // reports, and slots emit its signals by hand.
    std::unique_ptr<KaDevicePollTask> m_task;
    std::unique_ptr<QSimplePlot> m_timePlot;
    std::unique_ptr<QSimplePlot> m_spectrumPlot;
    // One record per row, kept so results can carry the exact record a row was built from.
    QList<QSharedPointer<WfViewChannelInfo>> m_infos;
    // Each context was given the time plot as its last constructor argument. cleanup only clears
    // this list, and then resets that plot.
    QList<WfViewChannelCtx *> m_ctxs;
    std::unique_ptr<WfViewParamsModel> m_model;
};

void tst_WfViewParamsModel::initTestCase()
{
    // As the program does at start-up, for the one test on a real module.
    QVERIFY(KaModulePlugin::registerAll());
    // Started once for the run, as only the slot on a simulated module needs a running monitor and
    // launcher.
    HLDevicesMonitor::instance()->start();
}

void tst_WfViewParamsModel::cleanupTestCase()
{
    // Every background task is stopped and waited for before the monitor it reports to is stopped.
    HLBgTaskLauncher::instance()->stopAll();
    HLBgTaskLauncher::instance()->waitAllStopped();
    HLDevicesMonitor::instance()->stop();
}

void tst_WfViewParamsModel::init()
{
    // Slots that switch the UI language return to English but do not restore the default locale.
    // Setting C here keeps each slot starting from the same default.
    QLocale::setDefault(QLocale::c());
    m_type = Tessal_ACIN_TypeInfo::defaultType();
    const auto ref = KaColumnFixture::netSvcRef(m_type, QStringLiteral("pump"));
    m_task = std::make_unique<KaDevicePollTask>(ref);
    m_timePlot = std::make_unique<QSimplePlot>();
    m_spectrumPlot = std::make_unique<QSimplePlot>();
    const auto cfg = config(m_type);
    for (int ch = 0; ch < 2; ++ch) {
        // Both records share one task and one configuration and differ only in channel index, as
        // two channels of one module do.
        m_infos << QSharedPointer<WfViewChannelInfo>::create(ref, m_task.get(), cfg, ch);
        m_ctxs << new WfViewChannelCtx(m_infos.last(), m_timePlot.get(), m_spectrumPlot.get(),
                                       m_infos.last()->channelName(), true, m_timePlot.get());
    }
    m_model = std::make_unique<WfViewParamsModel>();
    // One row per context, in the order of the list.
    m_model->setChannels(m_ctxs);
}

void tst_WfViewParamsModel::cleanup()
{
    // The model goes first so it no longer refers to contexts or records while they are torn down,
    // and the task goes last because records and contexts point to it.
    m_model.reset();
    m_ctxs.clear();
    m_timePlot.reset();
    m_spectrumPlot.reset();
    m_infos.clear();
    m_task.reset();
}

void tst_WfViewParamsModel::headers()
{
    // Column widths come from paramWidth, not from the header, and are checked with the titles
    // column by column.
    QCOMPARE(m_model->columnCount(), 19);
    const QStringList expected
            = {"En",         "Con",         "Module",      "Channel",       "Source",
               "Timestamp",  "Master Freq", "Marks Count", "DC, V",         "AC (RMS), V",
               "Peak F, Hz", "Peak Amp, V", "Peak RMS, V", "Peak Phase, °", "SNR, dB",
               "THD, dB",    "SINAD, dB",   "SFDR, dB",    "ENOB, bits"};
    const int widths[] = {40,  50,  250, 180, 180, 180, 120, 100, 100, 100,
                          100, 100, 100, 100, 100, 100, 100, 100, 100};
    for (int c = 0; c < 19; ++c) {
        QCOMPARE(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), expected[c]);
        QCOMPARE(m_model->paramWidth(c), widths[c]);
    }
    // Only the check column takes a change.
    QVERIFY(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsEditable);
    for (int c = 1; c < 19; ++c) {
        // Figure and name cells refuse an edit in text form and in number form alike, and report
        // it by returning false.
        QVERIFY(!m_model->setData(m_model->index(0, c), QStringLiteral("1"), Qt::EditRole));
        QVERIFY(!m_model->setData(m_model->index(0, c), 1.0, Qt::EditRole));
    }
}

void tst_WfViewParamsModel::beforeTheFirstFrame()
{
    QCOMPARE(m_model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // A new row is ticked: both of its graphs start visible.
        QCOMPARE(m_model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(text(row, 2), m_infos[row]->moduleName());
        QCOMPARE(text(row, 3), QStringLiteral("Bearing %1").arg(row + 1));
        // The channel name is drawn in the colour of the row's graphs, which QSimplePlot picks by
        // row index.
        QCOMPARE(m_model->index(row, 3).data(Qt::ForegroundRole).value<QColor>(),
                 QSimplePlot::graphColor(row));
        for (int c = 4; c < 19; ++c)
            QVERIFY2(text(row, c).isEmpty(), qPrintable(QString::number(c)));
    }
}

void tst_WfViewParamsModel::fullResult()
{
    // A result for the second record only, so row 1 fills and row 0 must stay empty.
    m_model->setResults({::fullResult(m_infos[1])});
    // The sample frequency in the locale of the UI language.
    const QLocale locale = TranslationSwitch::instance()->locale();
    // The sample frequency shows three decimals and the fundamental six, in the UI language's
    // locale. With English loaded, neither depends on the C default set in init.
    const QString fs = locale.toString(25600.0, 'f', 3);
    const QString f0 = locale.toString(1000.5, 'f', 6);
    const QStringList expected
            = {"Overspeed", "01:02:05.500000", fs,         "3",      "0.250000", "1.500000",
               f0,          "2.000000",        "1.414214", "-12.35", "80.50",    "-60.25",
               "59.75",     "62.00",           "9.63"};
    for (int c = 4; c < 19; ++c)
        QCOMPARE(text(1, c), expected[c - 4]);
    QCOMPARE(shownTip(m_model->index(1, 4)), QStringLiteral("Overspeed"));
    for (int c = 4; c < 19; ++c)
        QVERIFY(text(0, c).isEmpty());
    // Clearing empties every figure cell of the row, names aside.
    m_model->clearResults();
    for (int c = 4; c < 19; ++c)
        QVERIFY(text(1, c).isEmpty());
}

void tst_WfViewParamsModel::partialResults_data()
{
    QTest::addColumn<bool>("fundamental");
    QTest::addColumn<bool>("phase");
    QTest::addColumn<bool>("harmonics");
    QTest::addColumn<QList<int>>("empty");

    // Without a fundamental, every column from Peak F (10) to ENOB (18) is empty. The phase is
    // also invalid in this row.
    QTest::newRow("no fundamental")
            << false << false << false << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18};
    // Only the Peak Phase column (13) needs marks. The harmonic figures stay shown.
    QTest::newRow("no marks") << true << false << true << QList<int>{13};
    QTest::newRow("no harmonics") << true << true << false << QList<int>{14, 15, 16, 17, 18};
}

void tst_WfViewParamsModel::partialResults()
{
    QFETCH(bool, fundamental);
    QFETCH(bool, phase);
    QFETCH(bool, harmonics);
    QFETCH(QList<int>, empty);

    auto r = ::fullResult(m_infos[0]);
    r->fundamentalValid = fundamental;
    r->phaseValid = phase;
    r->harmonicsValid = harmonics;
    // Each row with an invalid phase also loses its marks, so those rows also check that a count
    // of zero shows as "0", not as an empty cell.
    if (!phase)
        r->marksTime.clear();
    m_model->setResults({r});
    for (int c = 4; c < 19; ++c)
        QCOMPARE(text(0, c).isEmpty(), empty.contains(c));
    if (!phase)
        QCOMPARE(text(0, 7), QStringLiteral("0"));
}

void tst_WfViewParamsModel::refusedBlock()
{
    // Defined figures without a finite value: a dash, never "inf" or "nan".
    auto r = ::fullResult(m_infos[0]);
    r->harmonics.snr = std::numeric_limits<double>::quiet_NaN();
    r->harmonics.thd = -std::numeric_limits<double>::infinity();
    r->harmonics.enob = std::numeric_limits<double>::quiet_NaN();
    m_model->setResults({r});
    // Column 14 is SNR, 15 THD and 18 ENOB. Each holds a valid flag but a non-finite number, so
    // each shows an em dash.
    QCOMPARE(text(0, 14), QStringLiteral("\u2014"));
    QCOMPARE(text(0, 15), QStringLiteral("\u2014"));
    QCOMPARE(text(0, 18), QStringLiteral("\u2014"));
    // SINAD keeps its finite value beside them: the dash is per figure, not per group.
    QCOMPARE(text(0, 16), QStringLiteral("59.75"));

    // A block that could not be analysed: where it came from, and why in
    // the tips of the empty figures.
    auto refused = QSharedPointer<WfViewAdcChProcResult>::create();
    refused->channel = m_infos[0];
    // The refused result shares the info object of r, so setting freqPrecise to 0 below also
    // changes it for r.
    refused->info = r->info;
    refused->info->freqPrecise = 0;
    refused->error = TkError(-51, QStringLiteral("Invalid sample frequency: 0 Hz"),
                             QStringLiteral("ka_proto"));
    m_model->setResults({refused});
    QCOMPARE(text(0, 4), QStringLiteral("Overspeed"));
    // The master frequency still shows, as 0.000 in the UI locale, because it comes from the
    // block's info, not from the analysis.
    QCOMPARE(text(0, 6), TranslationSwitch::instance()->locale().toString(0.0, 'f', 3));
    // From the marks count on, each column is empty, and its tip is the error's own text.
    for (int c = 7; c < 19; ++c) {
        QVERIFY(text(0, c).isEmpty());
        QCOMPARE(m_model->index(0, c).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Invalid sample frequency: 0 Hz"));
    }
}

void tst_WfViewParamsModel::unresolvedLine()
{
    // A 0.67 Hz line in a 3 s frame lies two bins from DC, within the lobe
    // of the default window: no figure of it, and the tips say why.
    const double fs = 25600;
    // Three seconds at 25.6 kHz: 76800 samples, bins of 1/3 Hz, so 0.67 Hz lies 2.01 bins from DC.
    const int N = 3 * 25600;
    auto info = QSharedPointer<KaWfInfo>::create();
    info->freq = float(fs);
    info->freqPrecise = fs;
    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->scale1 = 1e-8;
    auto block = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
    block->samples.resize(N);
    for (int i = 0; i < N; ++i)
        block->samples[i] = 0.1 + 1e-3 * std::cos(2 * M_PI * 0.67 * i / fs);
    // One sync mark, so the marks count has something to show while the fundamental does not.
    block->marks = {10};
    WfViewAdcChProcCtx ctx(m_infos[0], m_task.get());
    ctx.setData(block);
    const auto r = ctx.process();
    // Analysis succeeds as a whole; only the fundamental is withheld, and the line is classed as
    // lying near DC.
    QVERIFY(r->error.isSuccess() && !r->fundamentalValid
            && r->line == WfViewAdcChProcResult::Line::NearDc);
    m_model->setResults({r});
    // The levels are shown all the same.
    QVERIFY(!text(0, 8).isEmpty() && !text(0, 9).isEmpty());
    QVERIFY(m_model->index(0, 8).data(Qt::ToolTipRole).toString().isEmpty());
    // The 7-term Blackman-Harris window measures from 8 bins of 1/3 Hz on;
    // no other window resolves a line at 2 bins in this frame, and a frame
    // of 7.5 bins of 0.67 Hz (11.2 s) resolves it with this one.
    const QRegularExpression why(QStringLiteral(
            "^The strongest line, near 0\\.670 Hz, lies below 2\\.667 Hz, too close to DC for the "
            "window to resolve it\\. With this window a frame of at least (\\d+) ms resolves "
            "it\\.$"));
    for (int c = 10; c < 19; ++c) {
        QVERIFY2(text(0, c).isEmpty(), qPrintable(QString::number(c)));
        const QString tip = m_model->index(0, c).data(Qt::ToolTipRole).toString();
        const QRegularExpressionMatch match = why.match(tip);
        QVERIFY2(match.hasMatch(), qPrintable(tip));
        // 7.5 bins of 0.67 Hz need a frame of 7.5 / 0.67 s ≈ 11194 ms. The number is read from the
        // tip and accepted within 20 ms.
        QVERIFY2(qAbs(match.captured(1).toDouble() - 7.5 / 0.67 * 1000) < 20, qPrintable(tip));
    }

    // A line the window resolves: figures and no such tip.
    // Through a 16-bit converter over +-10 V, whose noise the figures then
    // measure.
    const double lsb = 20.0 / 65536;
    for (int i = 0; i < N; ++i)
        block->samples[i] = std::round((0.1 + 0.5 * std::cos(2 * M_PI * 6.0 * i / fs)) / lsb) * lsb;
    m_model->setResults({ctx.process()});
    for (int c = 10; c < 19; ++c) {
        QVERIFY2(!text(0, c).isEmpty(), qPrintable(QString::number(c)));
        QVERIFY(m_model->index(0, c).data(Qt::ToolTipRole).toString().isEmpty());
    }
}

void tst_WfViewParamsModel::whyAFigureIsEmpty_data()
{
    using Line = WfViewAdcChProcResult::Line;
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("leakage"); // SpecFigure bits withheld
    QTest::addColumn<int>("window");
    // 1 no marks, 2 phase crowded, 3 harmonic lost, 4 mixed; the levels withheld:
    // 5 DC and 6 AC for the strongest line, 7 DC and 8 AC for other lines,
    // 9 DC and 10 AC for the strongest line at a frequency not known
    QTest::addColumn<int>("what");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("tip");

    const QList<int> all = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    // Line classes other than Measured empty every fundamental and harmonic column, 10 to 18, with
    // one tip for all of them.
    QTest::newRow("DC alone") << int(Line::None) << 0 << 8 << 0 << all
                              << "The block holds no line besides DC.";
    QTest::newRow("noise alone") << int(Line::BelowNoise) << 0 << 8 << 0 << all
                                 << "No line stands above the block's own noise.";
    // 0.8 bins below half of 25.6 kHz: half a bin past that needs 0.5 bins
    // of 0.8 Hz, 625 ms.
    QTest::newRow("next to Nyquist")
            << int(Line::NearNyquist) << 0 << 8 << 0 << all
            << "The strongest line, near 12799.2 Hz, lies above 12793.8 Hz, too close to half the "
               "sample frequency to be told apart from its mirror image. A frame of at least 625 "
               "ms resolves it.";
    QTest::newRow("crowded, 4-term Blackman-Harris")
            << int(Line::Crowded) << 0 << 7 << 0 << all
            << "Other lines lie too close to the strongest one, near 1000.5 Hz, to measure it "
               "apart "
               "from them. A window with lower side lobes (7-Term Blackman–Harris) or a longer "
               "frame may resolve it.";
    QTest::newRow("crowded, 7-term Blackman-Harris")
            << int(Line::Crowded) << 0 << 8 << 0 << all
            << "Other lines lie too close to the strongest one, near 1000.5 Hz, to measure it "
               "apart "
               "from them. A longer frame may resolve it.";
    // A leakage bit empties only its own column, here SNR (14).
    QTest::newRow("SNR leaked") << int(Line::Measured) << int(SPEC_FIGURE_SNR) << 1 << 0
                                << QList<int>{14}
                                << "What the lines leak through the window's side lobes would "
                                   "shift this figure by more than 0.5 dB. A window with lower "
                                   "side lobes (7-Term Blackman–Harris) or a longer frame may "
                                   "resolve it.";
    // Four bits empty THD, SINAD, SFDR and ENOB (15 to 18) under one tip.
    QTest::newRow("harmonic on DC")
            << int(Line::Measured)
            << int(SPEC_FIGURE_THD | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB | SPEC_FIGURE_SFDR) << 8
            << 3 << QList<int>{15, 16, 17, 18}
            << "A harmonic falls on the fundamental or on DC, where it cannot be measured.";
    QTest::newRow("peak mixed with its image")
            << int(Line::Measured) << int(SPEC_FIGURE_SFDR) << 8 << 4 << QList<int>{17}
            << "This close to half the sample frequency the fundamental's peak is mixed with its "
               "mirror image.";
    QTest::newRow("no sync mark") << int(Line::Measured) << 0 << 8 << 1 << QList<int>{13}
                                  << "The block holds no sync mark.";
    QTest::newRow("phase at the mark crowded")
            << int(Line::Measured) << 0 << 8 << 2 << QList<int>{13}
            << "Other lines in the fundamental's lobe would put the phase at the first mark off "
               "by more than half a degree.";
    QTest::newRow("DC level, the strongest line's share")
            << int(Line::Measured) << 0 << 8 << 5 << QList<int>{8}
            << "The strongest line, near 1000.5 Hz, leaks into the DC level through the window by "
               "more than its fit can take out to within 1 mV. A longer frame may show it.";
    QTest::newRow("AC level, the strongest line's share")
            << int(Line::Measured) << 0 << 1 << 6 << QList<int>{9}
            << "The strongest line, near 1000.5 Hz, mixes with its mirror image or with DC in the "
               "AC level by more than its fit can take out to within 0.2 %. A longer frame may "
               "show it.";
    QTest::newRow("DC level, other lines, 4-term Blackman-Harris")
            << int(Line::Measured) << 0 << 7 << 7 << QList<int>{8}
            << "Lines besides the strongest one leak into the DC level through the window by more "
               "than 1 mV. A window with lower side lobes (7-Term Blackman–Harris) or a longer "
               "frame may show it.";
    QTest::newRow("AC level, other lines, 7-term Blackman-Harris")
            << int(Line::Measured) << 0 << 8 << 8 << QList<int>{9}
            << "Lines besides the strongest one, near DC or near half the sample frequency, shift "
               "the AC level by more than 0.2 %. A longer frame may show it.";
    // A further line the model check found next to half the sample
    // frequency withholds the noise figures, and the tip says where it
    // lies; where one lies next to a harmonic too, that one is named.
    QTest::newRow("further line next to Nyquist")
            << int(Line::Measured) << int(SPEC_FIGURE_SNR | SPEC_FIGURE_SINAD | SPEC_FIGURE_ENOB)
            << 8 << 11 << QList<int>{14, 16, 18}
            << "A further line lies next to half the sample frequency, where it mixes with its "
               "mirror image, too close to measure it apart from it. A longer frame may resolve "
               "it.";
    QTest::newRow("further lines next to a harmonic and to Nyquist")
            << int(Line::Measured) << int(SPEC_FIGURE_SNR) << 8 << 12 << QList<int>{14}
            << "A further line lies next to a harmonic, within its lobe, too close to measure it "
               "apart from it. A longer frame may resolve it.";
    // When the line frequency is 0 (what 9 and 10), the tip leaves out "near ... Hz".
    QTest::newRow("DC level, the strongest line's share, frequency not known")
            << int(Line::Measured) << 0 << 8 << 9 << QList<int>{8}
            << "The strongest line leaks into the DC level through the window by more than its "
               "fit can take out to within 1 mV. A longer frame may show it.";
    QTest::newRow("AC level, the strongest line's share, frequency not known")
            << int(Line::Measured) << 0 << 8 << 10 << QList<int>{9}
            << "The strongest line mixes with its mirror image or with DC in the AC level by more "
               "than its fit can take out to within 0.2 %. A longer frame may show it.";
}

void tst_WfViewParamsModel::whyAFigureIsEmpty()
{
    using Line = WfViewAdcChProcResult::Line;
    QFETCH(int, line);
    QFETCH(int, leakage);
    QFETCH(int, window);
    QFETCH(int, what);
    QFETCH(QList<int>, columns);
    QFETCH(QString, tip);

    // A block of 4096 samples at 25.6 kHz (bins of 6.25 Hz).
    auto r = ::fullResult(m_infos[0]);
    r->frequency = {0.0, 6.25};
    r->line = Line(line);
    r->windowCode = window;
    // Only the NearNyquist row puts the line next to half of 25.6 kHz. Every other row uses the
    // fundamental's 1000.5 Hz.
    r->lineFrequency = line == int(Line::NearNyquist) ? 12799.2 : 1000.5;
    r->highestFundamental = 2047 * 6.25;
    const bool measured = line == int(Line::Measured);
    // Fundamental, phase and harmonics are valid only for a measured line, as the analysis would
    // report them.
    r->fundamentalValid = measured;
    // what 1 (no marks) and what 2 (phase crowded) each leave the phase invalid, for different
    // reasons, so they get different tips.
    r->phaseValid = measured && what != 1 && what != 2;
    r->harmonicsValid = measured;
    r->phaseUnresolved = what == 2;
    if (what == 1)
        r->marksTime.clear();
    r->leakageFigures = leakage;
    r->harmonicUnmeasured = what == 3;
    r->peakMixed = what == 4;
    using Level = WfViewAdcChProcResult::Level;
    if (what == 5 || what == 9)
        r->dcLevel = Level::LineShare;
    if (what == 6 || what == 10)
        r->acLevel = Level::LineShare;
    if (what == 7)
        r->dcLevel = Level::OtherLines;
    if (what == 8)
        r->acLevel = Level::OtherLines;
    if (what == 9 || what == 10)
        r->lineFrequency = 0;
    // Further lines withhold the same figures as the leakage mask. what 11 sets Nyquist alone, and
    // what 12 sets a harmonic and Nyquist.
    if (what == 11 || what == 12) {
        r->furtherFigures = leakage;
        r->furtherLines = what == 11 ? SPEC_MODEL_NEAR_NYQUIST
                                     : SPEC_MODEL_NEAR_HARMONIC | SPEC_MODEL_NEAR_NYQUIST;
    }
    m_model->setResults({r});
    // From DC (8) to ENOB (18): the columns in the row's list are empty with the given tip, and
    // every other column must show a figure with no tip.
    for (int c = 8; c < 19; ++c) {
        const QString shown = text(0, c);
        const QString why = m_model->index(0, c).data(Qt::ToolTipRole).toString();
        if (columns.contains(c)) {
            QVERIFY2(shown.isEmpty(), qPrintable(QString::number(c)));
            QCOMPARE(why, tip);
        } else {
            // Every other figure is shown, and has no such tip.
            QVERIFY2(!shown.isEmpty(), qPrintable(QString::number(c)));
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c).arg(why)));
        }
    }
}

// A line at half the sample frequency: only its part in phase with the
// samples shows, which no frame changes. The AC level says its RMS is not
// known, the fundamental's cells that no frame resolves it; DC is shown.
void tst_WfViewParamsModel::whyAtHalfTheSampleRate()
{
    auto r = ::fullResult(m_infos[0]);
    r->frequency = {0.0, 6.25};
    r->line = WfViewAdcChProcResult::Line::NearNyquist;
    // 6.25e-4 Hz below 12800 Hz: within a tiny fraction of a 6.25 Hz bin of half the sample
    // frequency.
    r->lineFrequency = 12800.0 - 6.25e-4;
    r->highestFundamental = 2047 * 6.25;
    r->fundamentalValid = r->phaseValid = r->harmonicsValid = false;
    r->acLevel = WfViewAdcChProcResult::Level::AtNyquist;
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->setResults({r});
    // A single setResults gives one dataChanged notice, whatever number of cells it empties.
    QCOMPARE(changed.count(), 1);
    // DC (8) still shows. Only AC (9) and the fundamental's columns are withheld.
    QVERIFY(!text(0, 8).isEmpty());
    QVERIFY(text(0, 9).isEmpty());
    QCOMPARE(m_model->index(0, 9).data(Qt::ToolTipRole).toString(),
             QStringLiteral("The strongest line lies at half the sample frequency, where only "
                            "its part in phase with the samples shows: its RMS cannot be known."));
    for (int c = 10; c < 19; ++c) {
        QVERIFY2(text(0, c).isEmpty(), qPrintable(QString::number(c)));
        QCOMPARE(m_model->index(0, c).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("The strongest line lies at half the sample frequency, where "
                                "only its part in phase with the samples shows: its amplitude "
                                "and phase cannot be known from any frame."));
    }
}

// A line in the DC lobe: where the frame places it (2 Hz, a third of a bin
// of 6.25 Hz), the tip says how long a frame takes it half a bin out, 250
// ms; where it does not (a further line beside a measured fundamental), that
// a longer frame does.
void tst_WfViewParamsModel::whyInTheDcLobe()
{
    using Level = WfViewAdcChProcResult::Level;
    auto r = ::fullResult(m_infos[0]);
    r->frequency = {0.0, 6.25};
    r->line = WfViewAdcChProcResult::Line::NearDc;
    r->lineFrequency = 2.0;
    // The fundamental is measured from 8 bins on: 8 × 6.25 = 50 Hz.
    r->lowestFundamental = 8 * 6.25;
    r->fundamentalValid = r->phaseValid = r->harmonicsValid = false;
    // Both levels are withheld for the DC lobe, so both cells carry the same tip.
    r->dcLevel = r->acLevel = Level::InDcLobe;
    m_model->setResults({r});
    for (int c : {8, 9}) {
        QVERIFY2(text(0, c).isEmpty(), qPrintable(QString::number(c)));
        QCOMPARE(m_model->index(0, c).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("A line lies in the DC lobe, where the frame cannot tell it from "
                                "DC. A frame of at least 250 ms separates it."));
    }
    // A measured fundamental with only AC marked InDcLobe: DC (8) shows, and the tip gives no
    // frame length.
    auto measured = ::fullResult(m_infos[0]);
    measured->frequency = {0.0, 6.25};
    measured->lineFrequency = 1000.5;
    measured->acLevel = Level::InDcLobe;
    m_model->setResults({measured});
    QVERIFY(!text(0, 8).isEmpty());
    QVERIFY(text(0, 9).isEmpty());
    QCOMPARE(m_model->index(0, 9).data(Qt::ToolTipRole).toString(),
             QStringLiteral("A line lies in the DC lobe, where the frame cannot tell it from DC. "
                            "A longer frame separates it."));
    // The Peak F column still shows: the DC lobe affects only the level it is marked on.
    QVERIFY(!text(0, 10).isEmpty());
}

void tst_WfViewParamsModel::whyInRussian()
{
    TranslationSwitch *language = TranslationSwitch::instance();
    // The translations are looked up in a directory named "translations", relative to the working
    // directory.
    language->setTranslationsDir(QStringLiteral("translations"));
    language->addTranslation(QStringLiteral("kaview"));
    language->addTranslation(QStringLiteral("tkmeashl"));
    language->setLanguage(QStringLiteral("ru"));
    // The guard switches back to English on any exit, including the early return of a failed
    // QCOMPARE, so later slots are not left in Russian.
    const auto english = qScopeGuard([language] { language->setLanguage(QStringLiteral("en")); });
    auto r = ::fullResult(m_infos[0]);
    // Bins of 1/3 Hz, as in a 3 s frame. With the lowest fundamental at 8/3 Hz, the tip's limit is
    // written "2,667".
    r->frequency = {0.0, 1.0 / 3};
    r->fundamentalValid = r->phaseValid = r->harmonicsValid = false;
    r->line = WfViewAdcChProcResult::Line::NearDc;
    r->windowCode = 8;
    r->lineFrequency = 2.0;
    r->lowestFundamental = 8.0 / 3;
    m_model->setResults({r});
    // A 2 Hz line in a 3 s frame lies at bin 6: every window that measures
    // from bin 6.5 down resolves it in this frame (all but this one, in the
    // order the window list shows them); this one needs 7.5 bins of 2 Hz,
    // 3.75 s.
    const QString tip = m_model->index(0, 10).data(Qt::ToolTipRole).toString();
    // The window names are compared through displayName, so the expected text follows the loaded
    // translation rather than a fixed spelling.
    const QStringList others = {HLConfigMathWindowTypes::rectangle().displayName(),
                                HLConfigMathWindowTypes::hanning().displayName(),
                                HLConfigMathWindowTypes::hamming().displayName(),
                                HLConfigMathWindowTypes::exact_blackman().displayName(),
                                HLConfigMathWindowTypes::blackman_nuttal().displayName(),
                                HLConfigMathWindowTypes::blackman().displayName(),
                                HLConfigMathWindowTypes::bh4term().displayName()};
    const QString want
            = QStringLiteral("Самая сильная линия, около 2,000 Гц, лежит ниже 2,667 Гц, слишком "
                             "близко к постоянной составляющей, чтобы окно могло её разрешить. В "
                             "этом кадре её разрешают окна: %1. С этим окном её разрешает кадр "
                             "длиной не меньше 3750 мс.")
                      .arg(others.join(QStringLiteral(", ")));
    QVERIFY2(tip == want, qPrintable(tip + QLatin1Char('\n') + want));
    // The windows' names are the Russian ones too.
    QVERIFY2(!tip.contains(QLatin1String("Blackman")), qPrintable(tip));
    // The line class changes while the fundamental stays invalid, so SNR (14) takes the noise tip
    // in Russian.
    r->line = WfViewAdcChProcResult::Line::BelowNoise;
    m_model->setResults({r});
    QCOMPARE(m_model->index(0, 14).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Ни одна линия не поднимается над собственным шумом блока."));
    // A level withheld, and its number written with a decimal comma.
    r->dcLevel = WfViewAdcChProcResult::Level::LineShare;
    r->acLevel = WfViewAdcChProcResult::Level::OtherLines;
    // Window code 7, so the AC tip suggests the window with lower side lobes, named through
    // bh7term's display name.
    r->windowCode = 7;
    m_model->setResults({r});
    QVERIFY(text(0, 8).isEmpty() && text(0, 9).isEmpty());
    QCOMPARE(m_model->index(0, 8).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Самая сильная линия, около 2,000 Гц, просачивается через окно в "
                            "уровень постоянной составляющей больше, чем её подгонка может убрать "
                            "с точностью до 1 мВ. Показать его может более длинный кадр."));
    const QString acTip = m_model->index(0, 9).data(Qt::ToolTipRole).toString();
    const QString acWant
            = QStringLiteral("Линии, кроме самой сильной, вблизи постоянной составляющей или "
                             "половины частоты дискретизации сдвигают уровень переменной "
                             "составляющей больше чем на 0,2 %. Показать его может окно с "
                             "меньшими боковыми лепестками (%1) или более длинный кадр.")
                      .arg(HLConfigMathWindowTypes::bh7term().displayName());
    QVERIFY2(acTip == acWant, qPrintable(acTip + QLatin1Char('\n') + acWant));
    QVERIFY2(!acTip.contains(QLatin1String("Blackman")), qPrintable(acTip));
    // A line in the DC lobe, 2 Hz: a frame of 250 ms takes it half a bin out.
    r->line = WfViewAdcChProcResult::Line::NearDc;
    r->dcLevel = WfViewAdcChProcResult::Level::InDcLobe;
    // With NearDc and a 2 Hz line, DC takes the lobe tip with the 250 ms frame.
    m_model->setResults({r});
    QCOMPARE(m_model->index(0, 8).data(Qt::ToolTipRole).toString(),
             QStringLiteral("В лепестке постоянной составляющей лежит линия, которую кадр не "
                            "может отличить от постоянной составляющей. Её отделяет кадр длиной "
                            "не меньше 250 мс."));
}

void tst_WfViewParamsModel::source()
{
    auto r = ::fullResult(m_infos[0]);
    // A block the user asked for shows "User request" in place of any source name.
    r->info->manualRequest = true;
    m_model->setResults({r});
    QCOMPARE(text(0, 4), QStringLiteral("User request"));
    auto other = ::fullResult(m_infos[0]);
    // Source 5 has no record in the configuration, which names source 1 only, so the model falls
    // back to the default name for number 5.
    other->info->sourceNum = 5;
    m_model->setResults({other});
    QCOMPARE(text(0, 4), KaWaveformSrcConfig::defaultName(5));
}

// Names that come from the modules (instance, channel and source names)
// show whole in the tips of their cells, which a narrow column cuts, and as
// typed: a name that looks like markup is no markup.
void tst_WfViewParamsModel::outsideNamesShowAsTyped_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("channelPrefix");
    QTest::addColumn<QString>("source");

    QTest::newRow("plain") << "P-101"
                           << "Bearing"
                           << "Overspeed";
    // Tags and an entity in the names: each must come back as the same characters, not as rendered
    // markup.
    QTest::newRow("markup") << "<b>P-101</b>"
                            << "<i>Bearing</i> &amp; <br>"
                            << "Over<b>speed</b>";
    // Names far wider than their columns, so the tip is the only place they show whole.
    QTest::newRow("long")
            << QStringLiteral("Pump station 4, north hall, line B, drive end ").repeated(3)
            << QStringLiteral("Bearing of the gearbox input shaft, axial ").repeated(2)
            << QStringLiteral("Overspeed of the turbine, stage two ").repeated(3);
}

void tst_WfViewParamsModel::outsideNamesShowAsTyped()
{
    QFETCH(QString, instance);
    QFETCH(QString, channelPrefix);
    QFETCH(QString, source);

    const auto ref = KaColumnFixture::netSvcRef(m_type, instance);
    KaDevicePollTask task(ref);
    const auto info = QSharedPointer<WfViewChannelInfo>::create(
            ref, &task, config(m_type, channelPrefix, source), 0);
    // Made with no parent, on the stack before the model, so the model is destroyed first and
    // never outlives the context it shows.
    WfViewChannelCtx ctx(info, m_timePlot.get(), m_spectrumPlot.get(), info->channelName(), true);
    WfViewParamsModel model;
    // The tester checks the model's consistency on every change and stops the slot on the first
    // breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setChannels({&ctx});
    model.setResults({::fullResult(info)});

    // Only containment is checked: the module name adds text of its own around the instance name.
    QVERIFY(info->moduleName().contains(instance));
    const QString channel = channelPrefix + QStringLiteral(" 1");
    QCOMPARE(info->channelName(), channel);
    const QList<QPair<int, QString>> cells = {{WfViewParamsModel::Module, info->moduleName()},
                                              {WfViewParamsModel::ChName, channel},
                                              {WfViewParamsModel::Source, source}};
    for (const auto &cell : cells) {
        const QModelIndex index = model.index(0, cell.first);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), cell.second);
        QCOMPARE(shownTip(index), cell.second);
    }
}

// The figures in the language's own writing of numbers: in Russian a group
// separator that reads as one, never the C locale's comma, which reads as a
// decimal point ("192,000" would be 192 marks).
void tst_WfViewParamsModel::numbersInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("marks");
    QTest::addColumn<QString>("marksText");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("frequencyText");

    // Russian groups thousands with a no-break space and writes a decimal comma.
    const QString nbsp(QChar(0x00A0));
    QTest::newRow("en, below a group") << "en" << 999 << "999" << 999.25 << "999.250000";
    QTest::newRow("en, a group") << "en" << 1000 << "1,000" << 1000.5 << "1,000.500000";
    QTest::newRow("en, 192,000 marks")
            << "en" << 192000 << "192,000" << 64000.125 << "64,000.125000";
    QTest::newRow("ru, below a group") << "ru" << 999 << "999" << 999.25 << "999,250000";
    QTest::newRow("ru, a group") << "ru" << 1000 << QString(QStringLiteral("1") + nbsp + "000")
                                 << 1000.5 << QString(QStringLiteral("1") + nbsp + "000,500000");
    QTest::newRow("ru, 192 000 marks")
            << "ru" << 192000 << QString(QStringLiteral("192") + nbsp + "000") << 64000.125
            << QString(QStringLiteral("64") + nbsp + "000,125000");
}

void tst_WfViewParamsModel::numbersInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, marks);
    QFETCH(QString, marksText);
    QFETCH(double, frequency);
    QFETCH(QString, frequencyText);

    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setTranslationsDir(QStringLiteral("translations"));
    languages->addTranslation(QStringLiteral("kaview"));
    languages->setLanguage(language);
    const auto english = qScopeGuard([languages] { languages->setLanguage(QStringLiteral("en")); });
    // Checks that the language took effect, by the locale's language code, before any figure is
    // read.
    QCOMPARE(languages->locale().name().left(2), language);
    auto r = ::fullResult(m_infos[0]);
    // The marks count is the size of the marks vector, so 192000 marks give a count of 192000.
    r->marksTime = QVector<double>(marks, 1.0);
    r->marksValue = QVector<double>(marks, 0.5);
    r->fundamentalFrequency = frequency;
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->setResults({r});
    QCOMPARE(changed.count(), 1);
    // One notice covers at least the columns from SyncMarks to PeakFreq, both read below.
    QVERIFY(changed.first().at(0).toModelIndex().column() <= WfViewParamsModel::SyncMarks);
    QVERIFY(changed.first().at(1).toModelIndex().column() >= WfViewParamsModel::PeakFreq);
    QCOMPARE(text(0, WfViewParamsModel::SyncMarks), marksText);
    QCOMPARE(text(0, WfViewParamsModel::PeakFreq), frequencyText);
}

void tst_WfViewParamsModel::absoluteTimestamp()
{
    auto r = ::fullResult(m_infos[0]);
    r->info->timeStamp.absolute = true;
    r->info->timeStamp.dateTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
    // 1234567 ns is 1234.567 µs, shown as .001234: the six digits are cut, not rounded, which
    // would give .001235.
    r->info->timeStamp.nanoseconds = 1234567;
    m_model->setResults({r});
    QCOMPARE(text(0, 5), QStringLiteral("03:04:05.001234"));
    r = ::fullResult(m_infos[0]);
    // Without a timestamp the cell is empty, not zero.
    r->info->timeStamp.present = false;
    m_model->setResults({r});
    QVERIFY(text(0, 5).isEmpty());
}

void tst_WfViewParamsModel::connectionLed()
{
    // A task that never ran: disconnected, gray.
    const QModelIndex led = m_model->index(0, 1);
    QCOMPARE(led.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The two colours of a gray lamp for a task that never ran.
    QCOMPARE(led.data(LedDelegate::LedColorRole1).value<QColor>(), QColor(169, 169, 169));
    QCOMPARE(led.data(LedDelegate::LedColorRole2).value<QColor>(), QColor(100, 100, 100));
    QCOMPARE(led.data(Qt::ToolTipRole).toString(), QStringLiteral("Disconnected"));
    QObject parent;
    // paramDelegate gives the lamp column its LedDelegate, made with the given parent.
    QVERIFY(qobject_cast<LedDelegate *>(m_model->paramDelegate(1, &parent)));
}

// The lamp and its tip as a real module connects and then stops answering,
// each change told by a repaint of that module's row alone.
void tst_WfViewParamsModel::connectionLedFollowsTheModule()
{
    const QString host = KaSimFixture::loopbackHost(1);
    auto sim = std::make_unique<KaSimFixture>(KaSimModuleOptions(), host, 502);
    // Port 502 is below 1024, which is why serving on it needs root.
    QVERIFY2(sim->isListening(), "cannot serve on the module port (needs root)");
    const KaModuleInfo moduleInfo(m_type, QString(), QString(), QString());
    const QSharedPointer<DeviceRef> ref(
            new KaDeviceRefIpAddr(moduleInfo, QHostAddress(host), 1000));
    // A QPointer lets the guard see when the task object is gone after it is told to stop.
    QPointer<KaDevicePollTask> task = new KaDevicePollTask(ref);
    // Polling every 100 ms keeps the time to notice the connect and the loss well inside the 15 s
    // waits.
    task->setPollInterval(100);
    auto info = QSharedPointer<WfViewChannelInfo>::create(ref, task.data(), config(m_type), 0);
    auto *ctx = new WfViewChannelCtx(info, m_timePlot.get(), m_spectrumPlot.get(),
                                     info->channelName(), true, m_timePlot.get());
    // The simulated module's channel becomes row 2, after the two rows from init.
    m_model->setChannels(m_ctxs + QList<WfViewChannelCtx *>{ctx});
    // The model forgets the extra context before it is deleted, and the task is stopped and waited
    // for only if it still exists.
    const auto restore = qScopeGuard([&] {
        m_model->setChannels(m_ctxs);
        delete ctx;
        info.reset();
        if (task) {
            task->stopRequest();
            QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 10000);
        }
    });
    // The index is taken once and read again at each check, so it always shows row 2's current
    // lamp.
    const QModelIndex led = m_model->index(2, WfViewParamsModel::ConStatus);
    auto colours = [&led] {
        return qMakePair(led.data(LedDelegate::LedColorRole1).value<QColor>(),
                         led.data(LedDelegate::LedColorRole2).value<QColor>());
    };
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    // True only if every notice stays on row 2 and spans the ConStatus column.
    auto onlyRow2 = [&changed] {
        for (const QList<QVariant> &notice : qAsConst(changed)) {
            const QModelIndex from = notice.at(0).toModelIndex();
            const QModelIndex to = notice.at(1).toModelIndex();
            if (from.row() != 2 || to.row() != 2 || from.column() > WfViewParamsModel::ConStatus
                || to.column() < WfViewParamsModel::ConStatus)
                return false;
        }
        return true;
    };

    // The only place in this file where a task is launched for real.
    HLBgTaskLauncher::instance()->launch(task.data(), true);
    QTRY_COMPARE_WITH_TIMEOUT(led.data(Qt::ToolTipRole).toString(), QStringLiteral("Connected"),
                              15000);
    QCOMPARE(colours(), qMakePair(QColor(0, 255, 0), QColor(0, 192, 0)));
    QVERIFY(!changed.isEmpty());
    QVERIFY(onlyRow2());
    // The other module's rows stay as they were.
    QCOMPARE(m_model->index(0, WfViewParamsModel::ConStatus).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Disconnected"));

    changed.clear();
    // Destroying the simulator stops the answers, which the task reports as a connection error.
    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(
            led.data(Qt::ToolTipRole).toString().startsWith(QLatin1String("Error: ")), 15000);
    QCOMPARE(colours(), qMakePair(QColor(255, 0, 0), QColor(192, 0, 0)));
    // The module's own error, as the task tells it.
    const TkError err = task->connectionStatus().error;
    QVERIFY(!err.isSuccess());
    QVERIFY(!err.text().isEmpty());
    // The tip is "Error: " followed by the task's own error text.
    QCOMPARE(led.data(Qt::ToolTipRole).toString(), QStringLiteral("Error: ") + err.text());
    QVERIFY(!changed.isEmpty());
    QVERIFY(onlyRow2());
}

// Rows of two modules: a status change of the second repaints its row and
// leaves the first module's rows as they were.
void tst_WfViewParamsModel::statusOfOneModuleRepaintsItsRowsOnly()
{
    const auto ref = KaColumnFixture::netSvcRef(m_type, QStringLiteral("fan"));
    KaDevicePollTask fan(ref);
    // Channel 1 of a second task's module: the row added for it is row 2.
    const auto info = QSharedPointer<WfViewChannelInfo>::create(ref, &fan, config(m_type), 1);
    auto *fanCtx = new WfViewChannelCtx(info, m_timePlot.get(), m_spectrumPlot.get(),
                                        info->channelName(), true, m_timePlot.get());
    m_model->setChannels(m_ctxs + QList<WfViewChannelCtx *>{fanCtx});
    // Gone before the task it shows, however the test ends.
    const auto restore = qScopeGuard([&] {
        m_model->setChannels(m_ctxs);
        delete fanCtx;
    });
    QCOMPARE(m_model->rowCount(), 3);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    emit fan.connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connection, TkError()));
    // The notice may arrive after the emit returns, so the slot waits for it and then drains any
    // further notices.
    QTRY_VERIFY(!changed.isEmpty());
    QCoreApplication::processEvents();
    for (const QList<QVariant> &notice : qAsConst(changed)) {
        QCOMPARE(notice.at(0).toModelIndex().row(), 2);
        QCOMPARE(notice.at(1).toModelIndex().row(), 2);
    }
    // A status change of the first task may repaint rows 0 and 1, which both belong to it, but
    // never row 2.
    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connection, TkError()));
    changed.clear();
    QTRY_VERIFY(!changed.isEmpty());
    QCoreApplication::processEvents();
    for (const QList<QVariant> &notice : qAsConst(changed))
        QVERIFY(notice.at(1).toModelIndex().row() <= 1);
}

void tst_WfViewParamsModel::visibility()
{
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    // Unticking hides both graphs of the channel.
    QVERIFY(m_model->setData(m_model->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    QVERIFY(!m_ctxs[1]->timeGraph()->visible());
    QVERIFY(!m_ctxs[1]->spectrumGraph()->visible());
    QCOMPARE(m_model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(m_ctxs[0]->isVisible());
    QVERIFY(m_model->setData(m_model->index(1, 0), int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(m_ctxs[1]->isVisible());

    // Hiding one graph from a plot's menu unticks the row.
    changed.clear();
    // Hiding only the spectrum graph unticks the row: the tick shows checked only while both
    // graphs are visible.
    m_ctxs[0]->spectrumVisibleAction()->setChecked(false);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(m_model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void tst_WfViewParamsModel::resultsFindTheirRow()
{
    // By the channel record, not by equal contents; results of channels not
    // in the table are skipped.
    const auto stranger = QSharedPointer<WfViewChannelInfo>::create(
            m_infos[0]->deviceRef(), m_task.get(), m_infos[0]->moduleConfig(), 0);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->setResults({::fullResult(stranger), ::fullResult(m_infos[1])});
    // Only the second result finds a row, so there is one notice, for row 1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QVERIFY(text(0, 8).isEmpty());
    QCOMPARE(text(1, 8), QStringLiteral("0.250000"));
}

// Cleared results leave every row empty, and each row's view is told so.
void tst_WfViewParamsModel::clearingRepaintsEveryRow()
{
    m_model->setResults({::fullResult(m_infos[0]), ::fullResult(m_infos[1])});
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->clearResults();
    QSet<int> rows;
    for (const QList<QVariant> &notice : qAsConst(changed)) {
        const QModelIndex from = notice.at(0).toModelIndex();
        const QModelIndex to = notice.at(1).toModelIndex();
        // Each notice spans at least DC to ENOB, and the rows of all notices together must cover
        // both rows.
        QVERIFY(from.column() <= WfViewParamsModel::DC);
        QVERIFY(to.column() >= WfViewParamsModel::ENOB);
        for (int row = from.row(); row <= to.row(); ++row)
            rows.insert(row);
    }
    QCOMPARE(rows, (QSet<int>{0, 1}));
    for (int row = 0; row < 2; ++row)
        QVERIFY(text(row, WfViewParamsModel::DC).isEmpty());
}

// A language change retitles every column and redraws every row once.
void tst_WfViewParamsModel::languageChangeRepaintsHeadersAndRows()
{
    // The header notice carries a Qt::Orientation, which the spy can store only once it is
    // registered.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy headers(m_model.get(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->retranslate();
    // One header notice over all columns, from 0 to ColumnCount − 1.
    QCOMPARE(headers.count(), 1);
    QCOMPARE(headers.first().at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(headers.first().at(1).toInt(), 0);
    QCOMPARE(headers.first().at(2).toInt(), WfViewParamsModel::ColumnCount - 1);
    // One data notice covering rows 0 to 1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
    // No rows, no row notice.
    m_model->setChannels({});
    changed.clear();
    m_model->retranslate();
    QCOMPARE(headers.count(), 2);
    QVERIFY(changed.isEmpty());
}

void tst_WfViewParamsModel::eitherGraphsActionRepaints_data()
{
    QTest::addColumn<bool>("spectrum");
    QTest::newRow("time graph") << false;
    QTest::newRow("spectrum graph") << true;
}

// Hiding either graph from its plot's menu changes the row's tick: the rows
// are redrawn.
void tst_WfViewParamsModel::eitherGraphsActionRepaints()
{
    QFETCH(bool, spectrum);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QAction *action
            = spectrum ? m_ctxs[1]->spectrumVisibleAction() : m_ctxs[1]->timeVisibleAction();
    action->setChecked(false);
    QVERIFY(!changed.isEmpty());
    // At least one notice must start at the tick column and cover row 1.
    bool rowTold = false;
    for (const QList<QVariant> &notice : qAsConst(changed))
        rowTold = rowTold
                || (notice.at(0).toModelIndex().row() <= 1 && notice.at(1).toModelIndex().row() >= 1
                    && notice.at(0).toModelIndex().column() == 0);
    QVERIFY(rowTold);
    QCOMPARE(m_model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Row 0's tick is untouched by row 1's graph.
    QCOMPARE(m_model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// QTEST_MAIN builds an application object that can hold widgets, as the plots need.
QTEST_MAIN(tst_WfViewParamsModel)
#include "tst_wfviewparamsmodel.moc"
