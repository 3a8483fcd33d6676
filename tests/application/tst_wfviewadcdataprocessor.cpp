#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicepolltask.h"
#include "application/spectrum/spectrum.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewadcprocerrors.h"
#include "application/wfviewchannelinfo.h"

#include "measurement/module/kamoduletypes.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace TkMeas;
using Line = WfViewAdcChProcResult::Line;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double scale = 1e-8; // V per code: full scale about 21.5 V, 0 dB at 10.7 V
using Frame = QList<QSharedPointer<KaDeviceWfChData>>;

// A tone of amplitude volts at cycles per block.
struct Tone
{
    double amplitude;
    double cycles;
    double phase;
};

// A block as the waveform read task delivers it: 32-bit words whose low
// four bits are flags, bit 0 a sync mark, turned into volts.
QSharedPointer<KaDeviceWfChData> block(quint16 channel, int N, double fs, double dc,
                                       std::initializer_list<Tone> tones,
                                       std::initializer_list<int> marks = {},
                                       double chScale = scale)
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->id = 7;
    info->freq = float(fs);
    info->freqPrecise = fs;
    info->samplesPerCh = quint32(N);
    auto chInfo = QSharedPointer<KaWfChInfo>::create();
    chInfo->wfId = 7;
    chInfo->channel = channel;
    chInfo->scale1 = chScale;
    auto data = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
    data->samples.resize(N);
    const QSet<int> markSet(marks);
    for (int i = 0; i < N; ++i) {
        double v = dc;
        for (const Tone &t : tones)
            v += t.amplitude * std::cos(2 * pi * t.cycles * i / N + t.phase);
        const double code = std::isfinite(chScale) && chScale != 0 ? v / chScale : 0;
        qint32 word = qint32(std::lround(code)) & ~KaDeviceWfChData::flagBits;
        if (markSet.contains(i))
            word |= KaDeviceWfChData::syncMarkBit;
        data->setSampleWord(i, word);
    }
    return data;
}

// What the spectrum library makes of the same samples.
struct Expected
{
    double dc = 0, ac = 0, f0 = 0, amplitude = 0;
    bool fundamental = false, harmonics = false;
    SpecHarmonicsResult figures{};
    QVector<double> spectrumDb;
};

// The library's chain over the power spectrum, as the processor runs it:
// the strongest lobe, the tone fitted to its bins, the harmonic figures with
// the fitted fundamental; the spectrum tests hold each step against its
// definition.
Expected analyse(const KaDeviceWfChData &data, int code)
{
    Expected e;
    const int N = data.samples.size();
    const double dt = 1.0 / data.wfInfo->freqPrecise;
    SpecWindow *w = spec_window_create(code, 0, N);
    SpecFft *fft = spec_fft_create(N);
    std::vector<double> work(N);
    spec_acdc_estimate(data.samples.constData(), w, work.data(), &e.dc, &e.ac);
    spec_window_apply_norm(data.samples.constData(), w, spec_fft_input(fft));
    QVector<double> power(spec_fft_bin_count(fft));
    spec_fft_power(fft, power.data());
    const double df = spec_fft_bin_width(fft, dt);
    double centroid = 0, lobe = 0;
    SpecTone tone{};
    e.fundamental = spec_find_line_power(power.constData(), power.size(), spec_window_params(w),
                                         &centroid, &lobe)
                    == SPEC_OK
            && spec_tone_fit(fft, w, centroid, &tone) == SPEC_OK;
    e.f0 = tone.bin * df;
    e.amplitude = tone.amplitude;
    if (e.fundamental) {
        e.harmonics = spec_harmonics_analyze_power(power.constData(), power.size(), df,
                                                   spec_window_params(w), e.f0, 7, SPEC_FIGURE_ALL,
                                                   &e.figures)
                        == SPEC_OK
                && spec_harmonics_set_fundamental(&e.figures, tone.amplitude * tone.amplitude,
                                                  SPEC_FIGURE_ALL)
                        == SPEC_OK;
    }
    // SFDR of lines: the largest spur read as the line it is where it
    // stands ten times above the noise per bin without the tone's leakage.
    if (e.harmonics) {
        const SpecWindowStats *stats = spec_window_params(w);
        SpecHarmonicRanges *ranges
                = spec_harmonic_ranges_create(power.size(), df, stats, e.f0, 7, SPEC_FIGURE_ALL);
        SpecToneLeakage leakage{};
        double doubt = 0;
        e.harmonics
                = spec_tone_leakage(ranges, fft, w, &tone, power.constData(), &e.figures, &leakage)
                        == SPEC_OK
                && leakage.noiseBins > 0;
        const double noisePerBin = e.harmonics
                ? std::max(0.0, e.figures.noisePower - leakage.noise - leakage.harmonicsNoise)
                        * stats->enbw / leakage.noiseBins
                : 0.0;
        e.harmonics = e.harmonics
                && spec_spur_lines(ranges, fft, w, power.constData(), &tone, 10 * noisePerBin,
                                   &e.figures, &doubt)
                        == SPEC_OK;
        e.figures.fundamentalPeak = tone.amplitude;
        spec_harmonics_set_fundamental(&e.figures, tone.amplitude * tone.amplitude,
                                       SPEC_FIGURE_ALL);
        spec_harmonic_ranges_free(ranges);
    }
    // 0 dB at half of full scale.
    e.spectrumDb.resize(power.size());
    spec_power_to_db(power.constData(), power.size(), std::fabs(data.chInfo->scale1 * 1073741824.0),
                     e.spectrumDb.data());
    spec_fft_free(fft);
    spec_window_free(w);
    return e;
}

double degreesBetween(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

bool sameFigure(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

WfViewAdcChProcResults lastResults(const QSignalSpy &spy)
{
    return spy.last().at(0).value<WfViewAdcChProcResults>();
}

} // namespace

class tst_WfViewAdcDataProcessor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void matchesTheLibrary();
    void framesMatchedToChannels();
    void pureSine_data();
    void pureSine();
    void lowFundamental_data();
    void lowFundamental();
    void lineWithinTheDcLobe_data();
    void lineWithinTheDcLobe();
    void stateReused();
    void shapesShared();
    void spareSpectraOnlyOfShorterBlocks_data();
    void spareSpectraOnlyOfShorterBlocks();
    void badBlocks_data();
    void badBlocks();
    void tooFewSamplesSaysHowMany_data();
    void tooFewSamplesSaysHowMany();
    void noPhaseOrNoFundamental();
    void preciseSampleRate();
    void windowType();
    void burstsMerged();
    void processingThread();
    void memoryGivenBackAfterStreams();

private:
    void feed(KaDevicePollTask *task, const Frame &frame, int expectedSignals = 1);

    std::unique_ptr<KaDevicePollTask> m_a;
    std::unique_ptr<KaDevicePollTask> m_b;
    QList<QSharedPointer<WfViewChannelInfo>> m_channels;
    std::unique_ptr<WfViewAdcDataProcessor> m_processor;
    std::unique_ptr<QSignalSpy> m_spy;
};

void tst_WfViewAdcDataProcessor::init()
{
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    const auto refA = KaColumnFixture::netSvcRef(type, QStringLiteral("a"));
    const auto refB = KaColumnFixture::netSvcRef(type, QStringLiteral("b"));
    m_a = std::make_unique<KaDevicePollTask>(refA);
    m_b = std::make_unique<KaDevicePollTask>(refB);
    // Module a shows channels 0 and 2, module b channel 1.
    m_channels = {QSharedPointer<WfViewChannelInfo>::create(refA, m_a.get(), nullptr, 0),
                  QSharedPointer<WfViewChannelInfo>::create(refA, m_a.get(), nullptr, 2),
                  QSharedPointer<WfViewChannelInfo>::create(refB, m_b.get(), nullptr, 1)};
    m_processor = std::make_unique<WfViewAdcDataProcessor>();
    m_processor->setChannels(m_channels);
    m_spy = std::make_unique<QSignalSpy>(m_processor.get(), &WfViewAdcDataProcessor::newResults);
}

void tst_WfViewAdcDataProcessor::cleanup()
{
    m_spy.reset();
    m_processor.reset();
    m_a.reset();
    m_b.reset();
    m_channels.clear();
}

void tst_WfViewAdcDataProcessor::feed(KaDevicePollTask *task, const Frame &frame,
                                      int expectedSignals)
{
    const int before = m_spy->count();
    emit task->wfReadFinish(frame);
    QTRY_COMPARE(m_spy->count(), before + expectedSignals);
}

void tst_WfViewAdcDataProcessor::matchesTheLibrary()
{
    // A tone between two bins with DC, a second and a third harmonic, a few
    // codes of noise from the quantiser, and marks.
    const int N = 8192;
    const double fs = 25600;
    const auto ch0
            = block(0, N, fs, 0.25, {{2.0, 321.37, 0.7}, {2e-3, 642.74, 0.1}, {5e-4, 964.11, 1.0}},
                    {100, 4100});
    const auto ch2 = block(2, N, fs, -0.1, {{0.5, 77.0, -1.2}}, {0});
    feed(m_a.get(), {ch0, ch2});

    const WfViewAdcChProcResults results = lastResults(*m_spy);
    QCOMPARE(results.size(), 2);
    const struct
    {
        QSharedPointer<KaDeviceWfChData> data;
        QSharedPointer<WfViewChannelInfo> channel;
        double cycles, phase;
        int mark;
    } cases[] = {{ch0, m_channels[0], 321.37, 0.7, 100}, {ch2, m_channels[1], 77.0, -1.2, 0}};
    for (int i = 0; i < 2; ++i) {
        const auto &c = cases[i];
        const WfViewAdcChProcResult &r = *results[i];
        const Expected e = analyse(*c.data, WfViewAdcChMathCtx::defaultWindowCode);
        QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
        QCOMPARE(r.channel, c.channel);
        QCOMPARE(r.info, c.data->wfInfo);
        QCOMPARE(r.samples, c.data->samples);
        // Shared with the block, not copied.
        QCOMPARE(r.samples.constData(), c.data->samples.constData());
        QCOMPARE(r.sampleRate, fs);
        QCOMPARE(r.time.size(), N);
        QCOMPARE(r.time[1], 1000.0 / fs);
        QCOMPARE(r.frequency.size(), N / 2 + 1);
        QCOMPARE(r.frequency[1], fs / N);
        QCOMPARE(r.marksTime.first(), r.time[c.mark]);
        QCOMPARE(r.marksValue.first(), c.data->samples[c.mark]);
        QCOMPARE(r.dc, e.dc);
        QCOMPARE(r.ac, e.ac);
        QVERIFY(r.fundamentalValid && e.fundamental);
        QCOMPARE(r.fundamentalFrequency, e.f0);
        QCOMPARE(r.fundamentalAmplitude, e.amplitude);
        QVERIFY(r.harmonicsValid && e.harmonics);
        QCOMPARE(r.harmonics.thd, e.figures.thd);
        QVERIFY(sameFigure(r.harmonics.snr, e.figures.snr));
        QVERIFY(sameFigure(r.harmonics.sinad, e.figures.sinad));
        QVERIFY(sameFigure(r.harmonics.sfdr, e.figures.sfdr));
        QVERIFY(sameFigure(r.harmonics.enob, e.figures.enob));
        QCOMPARE(r.spectrum, e.spectrumDb);
        // Phase of the tone half a sample before the first mark.
        QVERIFY(r.phaseValid);
        const double atMark = (c.phase + 2 * pi * c.cycles * (c.mark - 0.5) / N) * 180 / pi;
        QVERIFY2(qAbs(degreesBetween(r.phase, atMark)) < 0.1,
                 qPrintable(QStringLiteral("%1 against %2").arg(r.phase).arg(atMark)));
        QVERIFY(r.phase > -180 && r.phase <= 180);
    }
    // The known figures of channel 0: harmonics at -60 and -72 dB.
    const double thd = 10 * std::log10(1e-6 + 6.25e-8);
    QVERIFY2(qAbs(results[0]->harmonics.thd - thd) < 0.1,
             qPrintable(QString::number(results[0]->harmonics.thd)));
}

void tst_WfViewAdcDataProcessor::framesMatchedToChannels()
{
    const int N = 1024;
    // Module b shows channel 1 only: channel 0 of its frame is skipped.
    feed(m_b.get(), {block(0, N, 1000, 0, {{1, 40, 0}})});
    QVERIFY(lastResults(*m_spy).isEmpty());
    // The channel number of a module that is not shown matches nothing.
    feed(m_a.get(), {block(1, N, 1000, 0, {{1, 40, 0}})});
    QVERIFY(lastResults(*m_spy).isEmpty());
    // Blocks in the frame's order; the one that is not shown is skipped.
    feed(m_a.get(),
         {block(2, N, 1000, 0, {{1, 40, 0}}), block(3, N, 1000, 0, {{1, 40, 0}}),
          block(0, N, 1000, 0, {{1, 20, 0}})});
    const WfViewAdcChProcResults results = lastResults(*m_spy);
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[0]->channel, m_channels[1]);
    QCOMPARE(results[1]->channel, m_channels[0]);
    feed(m_b.get(), {block(1, N, 1000, 0, {{1, 40, 0}})});
    QCOMPARE(lastResults(*m_spy).size(), 1);
    QCOMPARE(lastResults(*m_spy)[0]->channel, m_channels[2]);
}

void tst_WfViewAdcDataProcessor::pureSine_data()
{
    QTest::addColumn<int>("code");
    for (int code : {0, 1, 2, 4, 5, 7, 8, 11})
        QTest::newRow(qPrintable(QStringLiteral("window %1").arg(code))) << code;
}

void tst_WfViewAdcDataProcessor::pureSine()
{
    QFETCH(int, code);

    m_processor->setWindowType(code);
    const double A = 1.5;
    feed(m_a.get(), {block(0, 16384, 51200, 0.3, {{A, 1000.0, 0.4}})});
    const WfViewAdcChProcResult &r = *lastResults(*m_spy).first();
    QVERIFY(r.fundamentalValid);
    QVERIFY2(qAbs(r.fundamentalAmplitude - A) < 1e-4,
             qPrintable(QString::number(r.fundamentalAmplitude)));
    QVERIFY2(qAbs(r.ac - A / std::sqrt(2.0)) < 1e-4, qPrintable(QString::number(r.ac)));
    QVERIFY(qAbs(r.dc - 0.3) < 1e-6);
    QVERIFY(qAbs(r.fundamentalFrequency - 1000.0 * 51200 / 16384) < 1e-6);
    // 0 dB is half of full scale, 2^30 codes: a full-scale sine (2^31)
    // would show at +6.02 dB.
    const double db = 20 * std::log10(A / (scale * 1073741824.0));
    QVERIFY2(qAbs(r.spectrum.at(1000) - db) < 1e-6,
             qPrintable(QString::number(r.spectrum.at(1000))));
}

void tst_WfViewAdcDataProcessor::lowFundamental_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("N");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("dcLobe");
    QTest::addColumn<double>("thdTolerance");

    // The lowest bin each window measures a fundamental at: the first past
    // the DC lobe (bins 0 .. lobeBins / 2 + 1), where a tone fitted to the
    // window's closed form is clear of DC. Hann and Hamming leak an off-bin
    // line's power into its harmonic's bins at -31 dB and more.
    const struct
    {
        int code;
        int firstBin;
        double thdTolerance;
    } windows[] = {{0, 6, 0.05}, {1, 3, 0.5},  {2, 3, 0.5},  {4, 4, 0.05},
                   {5, 4, 0.05}, {7, 5, 0.05}, {8, 8, 0.05}, {11, 5, 0.05}};
    for (const auto &w : windows) {
        for (int N : {32768, 4096}) {
            for (double bin : {4.0, 6.0, 8.0, 12.0, 40.0}) {
                // Between two bins as well, where the rectangle leaks too far
                // for any figure.
                for (double offset : {0.0, 0.37}) {
                    if (offset != 0 && w.code == 0)
                        continue;
                    const double cycles = bin + offset;
                    QTest::addRow("window %d, N %d, %g bins", w.code, N, cycles)
                            << w.code << N << cycles << (bin >= w.firstBin) << w.firstBin - 1
                            << (offset == 0 ? 0.05 : w.thdTolerance);
                }
            }
        }
    }
}

void tst_WfViewAdcDataProcessor::lowFundamental()
{
    QFETCH(int, code);
    QFETCH(int, N);
    QFETCH(double, cycles);
    QFETCH(bool, found);
    QFETCH(int, dcLobe);
    QFETCH(double, thdTolerance);

    // A module's event capture at 128 kHz: a motor line with DC and its
    // second harmonic at -20 dB, and a mark.
    const double fs = 128000;
    const double df = fs / N;
    const double A = 0.8;
    const double phase = 0.6;
    const int mark = 1000;
    m_processor->setWindowType(code);
    feed(m_a.get(),
         {block(0, N, fs, 0.5, {{A, cycles, phase}, {A / 10, 2 * cycles, -1.1}}, {mark})});
    const WfViewAdcChProcResult &r = *lastResults(*m_spy).first();
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    const QString seen = QStringLiteral("f %1 Hz (truth %2), A %3, phase %4, SNR %5")
                                 .arg(r.fundamentalFrequency, 0, 'f', 4)
                                 .arg(cycles * df, 0, 'f', 4)
                                 .arg(r.fundamentalAmplitude, 0, 'f', 6)
                                 .arg(r.phase, 0, 'f', 3)
                                 .arg(r.harmonics.snr, 0, 'f', 2);
    // Within a bin of the first searchable one the 2nd harmonic's main lobe
    // reaches the bins the tone is fitted to: a window may find it crowded,
    // and then shows nothing of it either.
    if (found && !r.fundamentalValid && cycles < dcLobe + 3) {
        QVERIFY2(r.line == Line::Crowded, qPrintable(seen));
        QVERIFY(!r.phaseValid && !r.harmonicsValid);
        return;
    }
    QCOMPARE(r.fundamentalValid, found);
    if (!found) {
        // Never the figures of a neighbouring lobe that takes in part of it.
        QVERIFY2(r.line == Line::NearDc, qPrintable(seen));
        QVERIFY(!r.phaseValid && !r.harmonicsValid);
        QVERIFY(r.lowestFundamental > cycles * df);
        // DC is measured all the same where the line lies outside its lobe.
        if (cycles > dcLobe)
            QVERIFY2(qAbs(r.dc - 0.5) < 1e-3, qPrintable(QString::number(r.dc)));
        return;
    }
    QCOMPARE(r.line, Line::Measured);
    QVERIFY2(qAbs(r.dc - 0.5) < 1e-3, qPrintable(QString::number(r.dc)));
    // Half a percent of a bin, a tenth of a percent, half a degree: a lobe
    // that takes in part of the line is off by a tenth of a bin and more.
    QVERIFY2(qAbs(r.fundamentalFrequency / df - cycles) < 0.005, qPrintable(seen));
    QVERIFY2(qAbs(r.fundamentalAmplitude / A - 1) < 1e-3, qPrintable(seen));
    QVERIFY(r.phaseValid);
    const double atMark = (phase + 2 * pi * cycles * (mark - 0.5) / N) * 180 / pi;
    QVERIFY2(qAbs(degreesBetween(r.phase, atMark)) < 0.5,
             qPrintable(seen + QStringLiteral(" against %1").arg(std::remainder(atMark, 360.0))));
    QVERIFY(r.harmonicsValid);
    // Hann's and Hamming's side lobes leak an off-bin line into its
    // harmonic's bins at -31 dB: the THD they would give is withheld. So is
    // one whose harmonic's lobe reaches well into the fundamental's, below
    // twice the half width of the sums (lobeBins / 2 + 1) past the first
    // searchable bin. Every other THD is shown, and right.
    const bool leaky = (code == 1 || code == 2) && cycles != std::floor(cycles);
    const bool crowded = cycles < 2 * (dcLobe + 1) - 1;
    QVERIFY2(leaky || crowded || !(r.leakageFigures & SPEC_FIGURE_THD), qPrintable(seen));
    if (!(r.leakageFigures & SPEC_FIGURE_THD))
        QVERIFY2(qAbs(r.harmonics.thd + 20) < thdTolerance, qPrintable(seen));
}

void tst_WfViewAdcDataProcessor::lineWithinTheDcLobe_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("dc");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<bool>("found");

    // The rectangle's DC lobe spans bins 0 .. 5: a 3-cycle tone there, with
    // nothing but the quantiser's noise beyond, is no fundamental at a
    // noise lobe somewhere up the spectrum.
    QTest::newRow("3 cycles under the rectangle") << 0 << 0.5 << 3.0 << 0.8 << false;
    QTest::newRow("2 cycles under 7-term Blackman-Harris") << 8 << 0.5 << 2.0 << 0.8 << false;
    QTest::newRow("1.4 cycles under Hann") << 1 << 0.5 << 1.4 << 0.8 << false;
    // Large DC alone is DC, whatever its lobe holds.
    QTest::newRow("large DC alone") << 7 << 8.0 << 40.0 << 0.0 << false;
}

void tst_WfViewAdcDataProcessor::lineWithinTheDcLobe()
{
    QFETCH(int, code);
    QFETCH(double, dc);
    QFETCH(double, cycles);
    QFETCH(double, amplitude);
    QFETCH(bool, found);

    m_processor->setWindowType(code);
    feed(m_a.get(), {block(0, 32768, 128000, dc, {{amplitude, cycles, 0.3}}, {100})});
    const WfViewAdcChProcResult &r = *lastResults(*m_spy).first();
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    QVERIFY2(r.fundamentalValid == found,
             qPrintable(QStringLiteral("f %1 Hz, A %2")
                                .arg(r.fundamentalFrequency)
                                .arg(r.fundamentalAmplitude)));
    QVERIFY(!r.phaseValid && !r.harmonicsValid);
    QCOMPARE(r.line == Line::NearDc, amplitude > 0);

    // A weaker line within the DC lobe, with DC far larger, hides nothing:
    // the tone past it is measured.
    feed(m_a.get(), {block(0, 32768, 128000, 8.0, {{0.05, 1.0, 0.2}, {0.8, 40.0, 0.3}}, {100})});
    const WfViewAdcChProcResult &next = *lastResults(*m_spy).first();
    QVERIFY(next.fundamentalValid && next.line == Line::Measured);
    QVERIFY(qAbs(next.fundamentalFrequency / (128000 / 32768.0) - 40) < 0.005);
}

void tst_WfViewAdcDataProcessor::stateReused()
{
    const WfViewAdcChMathCtx &math = *m_processor->context(0)->math();
    feed(m_a.get(), {block(0, 4096, 1000, 0, {{1, 40, 0}})});
    const auto first = lastResults(*m_spy).first();
    const SpecWindow *window = math.window();
    const SpecFft *fft = math.fft();
    const std::vector<double> firstSpectrum(first->spectrum.begin(), first->spectrum.end());
    feed(m_a.get(), {block(0, 4096, 1000, 0, {{1, 41, 0}})});
    QCOMPARE(math.window(), window);
    // Spectrum buffers are reused only once no result holds them.
    for (int i = 0; i < 4; ++i)
        feed(m_a.get(), {block(0, 4096, 1000, 0, {{1, 50.0 + i, 0}})});
    QVERIFY(std::equal(firstSpectrum.begin(), firstSpectrum.end(), first->spectrum.begin()));
    QCOMPARE(math.fft(), fft);
    QCOMPARE(lastResults(*m_spy).first()->time.constData(), first->time.constData());
    QCOMPARE(lastResults(*m_spy).first()->frequency.constData(), first->frequency.constData());

    // Another length, then another sample rate: rebuilt; the first result
    // keeps its axes.
    feed(m_a.get(), {block(0, 2048, 1000, 0, {{1, 40, 0}})});
    QCOMPARE(math.timeAxis().size(), 2048);
    QCOMPARE(math.binCount(), 1025);
    feed(m_a.get(), {block(0, 2048, 2000, 0, {{1, 40, 0}})});
    QCOMPARE(math.frequencyAxis()[1], 2000.0 / 2048);
    QCOMPARE(first->time.size(), 4096);
    QCOMPARE(first->time[1], 1.0);
    QCOMPARE(first->frequency[1], 1000.0 / 4096);
}

void tst_WfViewAdcDataProcessor::shapesShared()
{
    // Three channels of two modules, blocks of one shape: one window, plan
    // and axis set for all.
    QCOMPARE(m_processor->shapesInUse(), 0);
    feed(m_a.get(), {block(0, 4096, 1000, 0, {{1, 40, 0}}), block(2, 4096, 1000, 0, {{1, 50, 0}})});
    feed(m_b.get(), {block(1, 4096, 1000, 0, {{1, 60, 0}})});
    QCOMPARE(m_processor->shapesInUse(), 1);
    const WfViewAdcChMathCtx &first = *m_processor->context(0)->math();
    for (int i = 1; i < 3; ++i) {
        const WfViewAdcChMathCtx &other = *m_processor->context(i)->math();
        QCOMPARE(other.window(), first.window());
        QCOMPARE(other.fft(), first.fft());
        QCOMPARE(other.timeAxis().constData(), first.timeAxis().constData());
    }
    // Each channel's result is its own all the same.
    const auto b = lastResults(*m_spy).first();
    QVERIFY(qAbs(b->fundamentalFrequency - 60 * 1000 / 4096.0) < 1e-6);
    const auto a = m_spy->at(m_spy->count() - 2).at(0).value<WfViewAdcChProcResults>();
    QVERIFY(qAbs(a[0]->fundamentalFrequency - 40 * 1000 / 4096.0) < 1e-6);
    QVERIFY(qAbs(a[1]->fundamentalFrequency - 50 * 1000 / 4096.0) < 1e-6);
    QVERIFY(a[0]->spectrum.constData() != a[1]->spectrum.constData());

    // One module changes its length: two shapes, until the other follows
    // and the first shape, held by nobody, is gone.
    feed(m_a.get(), {block(0, 2048, 1000, 0, {{1, 40, 0}}), block(2, 2048, 1000, 0, {{1, 50, 0}})});
    QCOMPARE(m_processor->shapesInUse(), 2);
    feed(m_b.get(), {block(1, 2048, 1000, 0, {{1, 60, 0}})});
    QCOMPARE(m_processor->shapesInUse(), 1);
    // Another window: rebuilt once for all, the old one gone.
    const SpecWindow *bh7 = m_processor->context(0)->math()->window();
    m_processor->setWindowType(7);
    QCOMPARE(m_processor->shapesInUse(), 1);
    QVERIFY(m_processor->context(0)->math()->window() != bh7);
    QCOMPARE(m_processor->context(2)->math()->window(), m_processor->context(0)->math()->window());
    // What a later frame replaces is not kept: no spare spectrum of the
    // old length.
    for (int i = 0; i < WfViewAdcChMathCtx::spareSpectra; ++i) {
        const QVector<double> &spare = m_processor->context(0)->math()->spareSpectrum(i);
        QVERIFY(spare.isEmpty() || spare.size() == 1025);
    }
}

void tst_WfViewAdcDataProcessor::spareSpectraOnlyOfShorterBlocks_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("spareKept");
    const int bins = WfViewAdcChMathCtx::maxSpareBins;
    QTest::newRow("most bins a spare is kept of") << 2 * (bins - 1) << true;
    QTest::newRow("one bin more") << 2 * bins << false;
}

// A spectrum that its result has let go is kept for the next block, but not
// that of a long block: it would stay beside the one on show.
void tst_WfViewAdcDataProcessor::spareSpectraOnlyOfShorterBlocks()
{
    QFETCH(int, samples);
    QFETCH(bool, spareKept);

    WfViewAdcChMathCtx math;
    QVERIFY(math.prepare(samples, 1e-4));
    const int bins = math.binCount();
    QCOMPARE(bins <= WfViewAdcChMathCtx::maxSpareBins, spareKept);
    // Two results in a row; the first one goes once the second is shown.
    QVector<double> first = math.spectrumBuffer();
    const QVector<double> second = math.spectrumBuffer();
    QVERIFY(first.constData() != second.constData());
    const double *firstData = first.constData();
    first = QVector<double>();
    int spares = 0;
    for (int i = 0; i < WfViewAdcChMathCtx::spareSpectra; ++i) {
        const QVector<double> &spare = math.spareSpectrum(i);
        spares += spare.size() == bins && spare.isDetached();
    }
    QCOMPARE(spares, spareKept ? 1 : 0);
    // A kept one is the next block's.
    if (spareKept)
        QCOMPARE(math.spectrumBuffer().constData(), firstData);
}

void tst_WfViewAdcDataProcessor::badBlocks_data()
{
    QTest::addColumn<QSharedPointer<KaDeviceWfChData>>("data");
    QTest::addColumn<int>("code");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("no sample") << block(0, 0, 1000, 0, {}) << -50;
    QTest::newRow("one sample") << block(0, 1, 1000, 0, {}) << -50;
    QTest::newRow("sample frequency 0") << block(0, 1024, 0, 0, {{1, 40, 0}}) << -51;
    QTest::newRow("negative sample frequency") << block(0, 1024, -1000, 0, {{1, 40, 0}}) << -51;
    QTest::newRow("NaN sample frequency") << block(0, 1024, nan, 0, {{1, 40, 0}}) << -51;
    QTest::newRow("infinite sample frequency") << block(0, 1024, inf, 0, {{1, 40, 0}}) << -51;
    QTest::newRow("absurd sample frequency") << block(0, 1024, 1e300, 0, {{1, 40, 0}}) << -51;
    QTest::newRow("tiny sample frequency") << block(0, 1024, 1e-300, 0, {{1, 40, 0}}) << -51;
    QTest::newRow("scale 0") << block(0, 1024, 1000, 0, {{1, 40, 0}}, {}, 0.0) << -52;
    QTest::newRow("NaN scale") << block(0, 1024, 1000, 0, {{1, 40, 0}}, {}, nan) << -52;
    QTest::newRow("absurd scale") << block(0, 1024, 1000, 0, {{1, 40, 0}}, {}, 1e308) << -52;
    auto notFinite = block(0, 1024, 1000, 0, {{1, 40, 0}});
    notFinite->samples[5] = nan;
    QTest::newRow("NaN sample") << notFinite << -53;
    // The first sample, which the window weighs nothing.
    auto infiniteFirst = block(0, 1024, 1000, 0, {{1, 40, 0}});
    infiniteFirst->samples[0] = inf;
    QTest::newRow("infinite first sample") << infiniteFirst << -53;
    auto bothSigns = block(0, 1024, 1000, 0, {{1, 40, 0}});
    bothSigns->samples[3] = inf;
    bothSigns->samples[700] = -inf;
    QTest::newRow("infinities of both signs") << bothSigns << -53;
}

void tst_WfViewAdcDataProcessor::badBlocks()
{
    QFETCH(QSharedPointer<KaDeviceWfChData>, data);
    QFETCH(int, code);

    feed(m_a.get(), {data, block(2, 1024, 1000, 0, {{1, 40, 0}})});
    const WfViewAdcChProcResults results = lastResults(*m_spy);
    QCOMPARE(results.size(), 2);
    const WfViewAdcChProcResult &bad = *results[0];
    QCOMPARE(bad.error.code(), code);
    QCOMPARE(bad.error.type(), QStringLiteral("ka_proto"));
    QVERIFY(!bad.error.text().isEmpty());
    QCOMPARE(bad.channel, m_channels[0]);
    QCOMPARE(bad.info, data->wfInfo);
    QCOMPARE(bad.samples, data->samples);
    QVERIFY(bad.time.isEmpty() && bad.frequency.isEmpty() && bad.spectrum.isEmpty());
    QVERIFY(!bad.fundamentalValid && !bad.phaseValid && !bad.harmonicsValid);
    // The other channel of the frame is analysed, and so is the next good
    // block of the same channel.
    QVERIFY(results[1]->error.isSuccess() && results[1]->fundamentalValid);
    feed(m_a.get(), {block(0, 1024, 1000, 0, {{1, 40, 0}})});
    QVERIFY(lastResults(*m_spy).first()->error.isSuccess());
    QVERIFY(lastResults(*m_spy).first()->fundamentalValid);
}

void tst_WfViewAdcDataProcessor::tooFewSamplesSaysHowMany_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    // English has a form for one and one for the rest; Russian one for 1,
    // 21, 31 ..., one for 2 to 4, 22 to 24 ..., and one for the rest
    // (0, 5 to 20, 25 ...).
    QTest::newRow("en 0") << "en" << 0 << "The block holds 0 samples; at least 2 are needed";
    QTest::newRow("en 1") << "en" << 1 << "The block holds 1 sample; at least 2 are needed";
    QTest::newRow("en 3") << "en" << 3 << "The block holds 3 samples; at least 2 are needed";
    QTest::newRow("ru 0") << "ru" << 0 << "Блок содержит 0 отсчётов; нужно не меньше 2";
    QTest::newRow("ru 1") << "ru" << 1 << "Блок содержит 1 отсчёт; нужно не меньше 2";
    QTest::newRow("ru 3") << "ru" << 3 << "Блок содержит 3 отсчёта; нужно не меньше 2";
    QTest::newRow("ru 5") << "ru" << 5 << "Блок содержит 5 отсчётов; нужно не меньше 2";
    QTest::newRow("ru 11") << "ru" << 11 << "Блок содержит 11 отсчётов; нужно не меньше 2";
    QTest::newRow("ru 21") << "ru" << 21 << "Блок содержит 21 отсчёт; нужно не меньше 2";
    QTest::newRow("ru 22") << "ru" << 22 << "Блок содержит 22 отсчёта; нужно не меньше 2";
}

void tst_WfViewAdcDataProcessor::tooFewSamplesSaysHowMany()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);

    // The program's catalogue, as the language switch loads it.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral("kaview_") + language,
                           QCoreApplication::applicationDirPath()
                                   + QStringLiteral("/translations")));
    QCoreApplication::installTranslator(&catalogue);
    const auto uninstall
            = qScopeGuard([&catalogue] { QCoreApplication::removeTranslator(&catalogue); });
    QCOMPARE(WfViewAdcProcErrors::tooFewSamples(count).text(), text);
    // A frame's block of that many samples says so.
    if (count < 2) {
        feed(m_a.get(), {block(0, count, 1000, 0, {})});
        QCOMPARE(lastResults(*m_spy).first()->error.text(), text);
    }
}

void tst_WfViewAdcDataProcessor::noPhaseOrNoFundamental()
{
    // No marks: no phase, but the figures.
    feed(m_a.get(),
         {block(0, 2048, 1000, 0, {{1, 100.5, 0}}),
          // DC alone: levels and spectrum, no fundamental.
          block(2, 2048, 1000, 0.75, {}, {3})});
    const WfViewAdcChProcResults results = lastResults(*m_spy);
    QVERIFY(results[0]->fundamentalValid && results[0]->harmonicsValid);
    QVERIFY(!results[0]->phaseValid);
    const WfViewAdcChProcResult &dc = *results[1];
    QVERIFY(dc.error.isSuccess());
    QVERIFY(!dc.fundamentalValid && !dc.phaseValid && !dc.harmonicsValid);
    QVERIFY(qAbs(dc.dc - 0.75) < 1e-6);
    QVERIFY(dc.ac < 1e-6);
    QCOMPARE(dc.spectrum.size(), 1025);
    QCOMPARE(dc.marksTime.size(), 1);
}

void tst_WfViewAdcDataProcessor::preciseSampleRate()
{
    // The module's measured rate a tenth of a percent above its nominal one,
    // and a 6000 Hz tone at the measured rate: analysed at the nominal rate
    // it would read 5994 Hz, a bin lower.
    const int N = 4096;
    const double nominal = 25600;
    const double precise = nominal * 1.001;
    const double cycles = 6000.0 * N / precise;
    const auto data = block(0, N, precise, 0, {{0.8, cycles, 0.2}});
    data->wfInfo->freq = float(nominal);
    feed(m_a.get(), {data});
    const WfViewAdcChProcResult &r = *lastResults(*m_spy).first();
    QVERIFY2(r.error.isSuccess(), qPrintable(r.error.text()));
    QCOMPARE(r.sampleRate, precise);
    QVERIFY(r.fundamentalValid);
    // Within a hundredth of a bin.
    QVERIFY2(qAbs(r.fundamentalFrequency - 6000.0) <= 0.01 * precise / N,
             qPrintable(QString::number(r.fundamentalFrequency, 'f', 4)));
    // The axes: a sample every 1/fs (in ms), a bin every fs/N up to fs/2.
    QCOMPARE(r.time.size(), N);
    QVERIFY2(qAbs(r.time.last() - (N - 1) * 1000.0 / precise) < 1e-9,
             qPrintable(QString::number(r.time.last(), 'f', 9)));
    QCOMPARE(r.frequency.size(), N / 2 + 1);
    QVERIFY2(qAbs(r.frequency.at(1) - precise / N) < 1e-9,
             qPrintable(QString::number(r.frequency.at(1), 'f', 9)));
    QVERIFY2(qAbs(r.frequency.last() - precise / 2) < 1e-6,
             qPrintable(QString::number(r.frequency.last(), 'f', 9)));
}

void tst_WfViewAdcDataProcessor::windowType()
{
    // Before any frame nothing is sent again.
    m_processor->setWindowType(8);
    m_processor->setWindowType(7);
    QCOMPARE(m_spy->count(), 0);

    feed(m_a.get(), {block(0, 4096, 1000, 0, {{1, 100.3, 0}}), block(2, 4096, 1000, 0, {})});
    feed(m_b.get(), {block(1, 4096, 1000, 0, {{1, 50, 0}})});
    const WfViewAdcChMathCtx &math = *m_processor->context(0)->math();
    const SpecWindow *window = math.window();
    QCOMPARE(math.windowCode(), 7);

    // The same code: nothing rebuilt, every channel with a block again.
    m_processor->setWindowType(7);
    QCOMPARE(m_spy->count(), 3);
    QCOMPARE(math.window(), window);
    QCOMPARE(lastResults(*m_spy).size(), 3);
    const double sinadBh4 = lastResults(*m_spy)[0]->harmonics.sinad;

    m_processor->setWindowType(1);
    QCOMPARE(m_spy->count(), 4);
    QCOMPARE(math.windowCode(), 1);
    QCOMPARE(spec_window_params(math.window())->lobeBins, 3);
    QVERIFY(lastResults(*m_spy)[0]->harmonics.sinad != sinadBh4);

    // A code without a window: every channel says so, and a good code mends it.
    m_processor->setWindowType(3);
    for (const auto &r : lastResults(*m_spy))
        QCOMPARE(r->error.code(), -54);
    m_processor->setWindowType(8);
    for (const auto &r : lastResults(*m_spy))
        QVERIFY(r->error.isSuccess());
    QVERIFY(lastResults(*m_spy)[0]->fundamentalValid);
}

void tst_WfViewAdcDataProcessor::burstsMerged()
{
    // Frames that arrive while the processor is busy (no event processed in
    // between): the newest of each module is processed, once.
    emit m_a->wfReadFinish({block(0, 1024, 1000, 0, {{1, 60, 0}})});
    emit m_b->wfReadFinish({block(1, 1024, 1000, 0, {{1, 30, 0}})});
    emit m_a->wfReadFinish({block(0, 1024, 1000, 0, {{1, 20, 0}})});
    emit m_a->wfReadFinish({block(0, 1024, 1000, 0, {{1, 40, 0}})});
    QTRY_COMPARE(m_spy->count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_spy->count(), 2);
    QCOMPARE(m_processor->replacedFrames(), quint64(2));
    const auto a = m_spy->at(0).at(0).value<WfViewAdcChProcResults>();
    const auto b = m_spy->at(1).at(0).value<WfViewAdcChProcResults>();
    QCOMPARE(a.first()->channel, m_channels[0]);
    QVERIFY(qAbs(a.first()->fundamentalFrequency - 40 * 1000 / 1024.0) < 1e-5);
    QCOMPARE(b.first()->channel, m_channels[2]);
    QVERIFY(qAbs(b.first()->fundamentalFrequency - 30 * 1000 / 1024.0) < 1e-5);
}

void tst_WfViewAdcDataProcessor::processingThread()
{
    QThread thread;
    const auto stop = qScopeGuard([&thread] {
        thread.quit();
        thread.wait(5000);
    });
    m_processor->moveToThread(&thread);
    thread.start(QThread::InheritPriority);
    emit m_a->wfReadFinish({block(0, 1024, 1000, 0, {{1, 40, 0}})});
    QTRY_COMPARE(m_spy->count(), 1);
    QVERIFY(qAbs(lastResults(*m_spy).first()->fundamentalFrequency - 40 * 1000 / 1024.0) < 1e-5);
    QMetaObject::invokeMethod(m_processor.get(), "setWindowType", Q_ARG(int, 1));
    QTRY_COMPARE(m_spy->count(), 2);
}

void tst_WfViewAdcDataProcessor::memoryGivenBackAfterStreams()
{
    feed(m_a.get(), {block(0, 1024, 1000, 0, {{1, 40, 0}})});
    QElapsedTimer sinceStop;
    sinceStop.start();
    emit m_a->streamRecvStopped();
    emit m_b->streamRecvStopped();
    // Not before every module whose stream ended has brought a frame.
    feed(m_a.get(), {block(0, 1024, 1000, 0, {{1, 50, 0}})});
    const auto kept = lastResults(*m_spy).first();
    if (sinceStop.elapsed() < WfViewAdcDataProcessor::noFrameMs)
        QCOMPARE(m_processor->memoryReleases(), 0);
    feed(m_b.get(), {block(1, 1024, 1000, 0, {{1, 30, 0}})});
    QTRY_COMPARE(m_processor->memoryReleases(), 1);
    QVERIFY(qAbs(kept->fundamentalFrequency - 50 * 1000 / 1024.0) < 1e-5);
    QCOMPARE(kept->spectrum.size(), 513);

    // A stream with no frame after it: once the wait is over.
    emit m_b->streamRecvStopped();
    QTRY_COMPARE_WITH_TIMEOUT(m_processor->memoryReleases(), 2,
                              5 * WfViewAdcDataProcessor::noFrameMs);
    // Its channel holds no spare spectrum any more, its last result is whole.
    const auto bLast = lastResults(*m_spy).first();
    for (int i = 0; i < WfViewAdcChMathCtx::spareSpectra; ++i)
        QVERIFY(m_processor->context(2)->math()->spareSpectrum(i).isEmpty());
    QCOMPARE(bLast->spectrum.size(), 513);
    QVERIFY(qAbs(bLast->fundamentalFrequency - 30 * 1000 / 1024.0) < 1e-5);
    // The next frames are analysed as before.
    feed(m_a.get(), {block(0, 1024, 1000, 0, {{1, 40, 0}})});
    QVERIFY(qAbs(lastResults(*m_spy).first()->fundamentalFrequency - 40 * 1000 / 1024.0) < 1e-5);
    QCOMPARE(m_processor->memoryReleases(), 2);
}

QTEST_MAIN(tst_WfViewAdcDataProcessor)
#include "tst_wfviewadcdataprocessor.moc"
