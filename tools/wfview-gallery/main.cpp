// The waveform window and its dialogs in their states, rendered to PNG files
// named <view>-<state>-<language>-<size>pt.png.
#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/qsimpleplotconfigdialog.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/switchbutton.h"
#include "controls/translationswitch.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduletypes.h"
#include "tests/application/wfviewfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextStream>

#include <cmath>
#include <memory>

using namespace TkMeas;

namespace {

// Used by the sine terms in frame() to turn tone frequencies into radians per second.
constexpr double pi = 3.14159265358979323846;

// One module as its view offers its channels to the waveform window; its
// poll task is never started, the gallery speaks for it.
struct Module
{
    // The initializers depend on declaration order: ref is declared before task and config, so ref
    // is built first and then handed to the task. Every channel info shares that one ref, task and
    // config and differs only in its index.
    Module(const KaModuleTypeInfo *type, const QString &instance, int channels)
        : ref(KaColumnFixture::netSvcRef(type, instance))
        , task(ref)
        , config(WfViewFixture::config(type, channels))
    {
        for (int ch = 0; ch < channels; ++ch)
            this->channels << QSharedPointer<WfViewChannelInfo>::create(ref, &task, config, ch);
    }

    // A frame of a tone per channel, 128 kHz, the stamp at its end.
    QList<QSharedPointer<KaDeviceWfChData>> frame(quint16 id, int samples, double hz) const
    {
        // One KaWfInfo is shared by every channel block of the frame, so its id, rate and sample
        // count hold for all of them.
        auto info = QSharedPointer<KaWfInfo>::create();
        info->id = id;
        info->freq = 128000;
        info->freqPrecise = 128000;
        info->samplesPerCh = quint32(samples);
        info->timeStamp.present = true;
        info->timeStamp.seconds = 3725;
        info->timeStamp.clockId = QByteArray::fromHex("0011223344556677");
        QList<QSharedPointer<KaDeviceWfChData>> blocks;
        for (int ch = 0; ch < channels.size(); ++ch) {
            // One mask bit per channel; with two channels the mask ends up 0x3.
            info->chMask |= quint32(1) << ch;
            auto chInfo = QSharedPointer<KaWfChInfo>::create();
            chInfo->wfId = id;
            chInfo->channel = quint16(ch);
            // A sample word is the value divided by scale1. The largest value on channel 1 is
            // about 1.31, which gives about 1.31e8, well inside the qint32 range.
            chInfo->scale1 = 1e-8;
            auto block = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
            block->samples.resize(samples);
            for (int i = 0; i < samples; ++i) {
                // Time in seconds at 128 kHz; 38400 samples span 0.3 s.
                const double t = i / 128000.0;
                // Each channel's amplitude grows by 0.3 and its phase shifts by ch radians. A
                // second harmonic at 1% is added on top.
                const double v = (1.0 + 0.3 * ch) * std::sin(2 * pi * hz * t + ch)
                        + 0.01 * std::sin(2 * pi * 2 * hz * t);
                // The flag bits are masked off so the scaled value never sets a flag by accident.
                qint32 word = qint32(std::lround(v / chInfo->scale1)) & ~KaDeviceWfChData::flagBits;
                // Marks samples 100, 32100, 64100 and so on, one every 32000 samples (0.25 s). A
                // 38400-sample frame gets two marks.
                if (i % 32000 == 100)
                    word |= KaDeviceWfChData::syncMarkBit;
                block->setSampleWord(i, word);
            }
            blocks << block;
        }
        return blocks;
    }

    // Must stay declared before task, which is built from it.
    QSharedPointer<DeviceRef> ref;
    KaDevicePollTask task;
    QSharedPointer<KaModuleConfig> config;
    QList<QSharedPointer<WfViewChannelInfo>> channels;
};

// A connected status carrying a default, empty TkError.
KaDeviceConnectionStatus connected()
{
    return KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError());
}

// Renders each view into m_dir and counts every save attempt, so count() tells how many images
// were tried.
class Gallery
{
public:
    explicit Gallery(const QString &dir)
        : m_dir(dir)
    { }

    // Must be set before render(); save() appends it to every image name.
    void setSuffix(const QString &suffix) { m_suffix = suffix; }
    int count() const { return m_count; }

    void render()
    {
        renderWindow();
        renderChannelSelection();
        renderAxisDialog();
    }

private:
    // When no size is given, the default QSize() is invalid, so the widget's size hint is used,
    // grown to at least its minimum size hint.
    void save(QWidget *widget, const QString &name, QSize size = QSize())
    {
        widget->ensurePolished();
        if (!size.isValid())
            size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
        widget->resize(size);
        widget->show();
        // Layouts that wrap and headers that stretch settle over a few
        // passes, some of them on zero timers.
        QElapsedTimer settle;
        settle.start();
        // Pumps events in 10 ms slices for 100 ms before grabbing.
        while (settle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.png").arg(name, m_suffix));
        if (!widget->grab().save(path))
            qWarning("cannot write %s", qPrintable(path));
        // Counted even when the write failed; the failure only produces a warning.
        ++m_count;
        // Hidden again so the next save() shows the widget afresh.
        widget->hide();
    }

    void renderWindow()
    {
        Module pump(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("tessal-acin-0123"), 2);
        Module fan(Nola_PXIN_TypeInfo::defaultType(), QStringLiteral("nola-pxin-0456"), 2);
        // The UI state is prepared before the window is constructed below.
        HLUiStateSettings::instance()->remove(QString());
        HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
        HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/ProgrEn"), true);
        HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/FftPlot/x/max"), 5000);
        // The window gets all four channels, two from each module.
        WfViewWindow window(nullptr, pump.channels + fan.channels);
        window.setWindowState(Qt::WindowNoState);
        // Saved before either module reports a connection.
        save(&window, QStringLiteral("window-empty"), QSize(1600, 1000));
        // The gallery emits the tasks' signals itself. Each module connects and then delivers one
        // 38400-sample frame: 1 kHz for the pump and 750 Hz for the fan.
        for (Module *m : {&pump, &fan})
            emit m->task.connectionStatusChanged(connected());
        emit pump.task.wfReadFinish(pump.frame(1, 38400, 1000));
        emit fan.task.wfReadFinish(fan.frame(2, 38400, 750));
        WfViewParamsModel *results = window.widget()->resultsModel();
        QElapsedTimer clock;
        clock.start();
        // True once every results item holds a result. An empty model counts as filled at once.
        const auto filled = [results] {
            for (const WfViewParamsModelItem *item : results->items()) {
                if (!item->result)
                    return false;
            }
            return true;
        };
        // Waits at most 10 s, in 20 ms slices. On timeout the image is saved anyway, with whatever
        // results are there.
        while (!filled() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        save(&window, QStringLiteral("window-frame"), QSize(1600, 1000));

        // A read that got half way, then one that failed, then one cut
        // short by the module going away.
        auto info = QSharedPointer<KaWfInfo>::create();
        // The mask 0x3 covers both channels. The pump's progress equals the full 38400 samples,
        // while the fan's stops at 25000.
        info->id = 3;
        info->chMask = 0x3;
        info->samplesPerCh = 38400;
        emit pump.task.wfReadStarted(info);
        emit pump.task.wfReadProgress(info, 38400);
        emit fan.task.wfReadStarted(info);
        emit fan.task.wfReadProgress(info, 25000);
        save(&window, QStringLiteral("window-reading"), QSize(1600, 1000));
        // The pump's read 3 fails, and the fan then drops to an error status with the same error.
        emit pump.task.wfReadError(3, KaErrors::connectionLost());
        emit fan.task.connectionStatusChanged(KaDeviceConnectionStatus(
                KaDeviceConnectionStatus::Error, KaErrors::connectionLost()));
        save(&window, QStringLiteral("window-readfailed"), QSize(1600, 1000));
        // The same state again, at a narrower size.
        save(&window, QStringLiteral("window-narrow"), QSize(1100, 800));
        // Runs on the window as it stands after the failure.
        renderRefusal(window, fan);
    }

    // Requests repeat; the first module is busy and refuses, the second
    // reads: the bar and the box of the refusal.
    void renderRefusal(WfViewWindow &window, Module &fan)
    {
        // The lambdas below capture local variables by reference. Using listener as the context
        // object drops those connections when it is destroyed at the end of the function.
        QObject listener;
        QList<QSharedPointer<KaDeviceReqState>> replies;
        for (WfViewDeviceCtl *control : window.widget()->deviceControls()) {
            // Requests no longer reach the poll task; instead their reply states are collected.
            QObject::disconnect(control, &WfViewDeviceCtl::wfManualRequested, control->pollTask(),
                                nullptr);
            QObject::connect(
                    control, &WfViewDeviceCtl::wfManualRequested, &listener,
                    [&replies](QSharedPointer<KaWfReqData>,
                               QSharedPointer<KaDeviceReqState> reply) { replies << reply; });
        }
        QString told;
        // Keeps the text of the last error that is reported.
        QObject::connect(HLErrorIndication::instance(), &HLErrorIndication::error, &listener,
                         [&told](QSharedPointer<const HLErrorDescription> e) { told = e->text(); });
        // The fan is connected again after its earlier error.
        emit fan.task.connectionStatusChanged(connected());
        // Switching automatic reading on must raise one manual request per device control. Only
        // exactly two requests let the scene go on.
        window.findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(true);
        if (replies.size() != 2) {
            qWarning("the refusal needs one request to each module, not %d", int(replies.size()));
            // Returns without saving, so this pass yields two images fewer.
            return;
        }
        // The first request is refused as not ready; its error text is expected in told.
        replies.first()->finish(KaErrors::deviceError(KaErrors::DevNotReady));
        auto info = QSharedPointer<KaWfInfo>::create();
        info->id = 4;
        info->chMask = 0x3;
        info->samplesPerCh = 38400;
        // The fan is shown accepting request 4 and reading 30000 of its 38400 samples.
        emit fan.task.wfManualRequested(4);
        emit fan.task.wfReadStarted(info);
        emit fan.task.wfReadProgress(info, 30000);
        save(&window, QStringLiteral("window-refused"), QSize(1600, 1000));
        // The box the program shows, as the error indicator builds it.
        QMessageBox box(QMessageBox::Critical,
                        QCoreApplication::translate("HLErrorMsgBoxIndicator", "Error"), told,
                        QMessageBox::Ok);
        save(&box, QStringLiteral("refusal-box"));
        // Automatic reading is switched off again before listener goes away.
        window.findChild<SwitchButton *>(QStringLiteral("autoGetSw"))->setChecked(false);
    }

    void renderChannelSelection()
    {
        // Four channels for one module and two for the other give the dialog several groups to
        // list.
        Module pump(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("tessal-acin-0123"), 4);
        Module fan(Nola_PXIN_TypeInfo::defaultType(), QStringLiteral("nola-pxin-0456"), 2);
        HLUiStateSettings::instance()->remove(QString());
        WfViewChannelSelectionDialog dialog(nullptr, pump.channels + fan.channels);
        // Uses the dialog's current size. If that size is invalid, save() falls back to the size
        // hint.
        save(&dialog, QStringLiteral("channels"), dialog.size());
    }

    void renderAxisDialog()
    {
        // The x axis is auto-scaled; the y axis is fixed from -33 to 33.
        QSimplePlotAxisConfig x;
        x.autoScale = true;
        x.min = 0;
        x.max = 3000;
        QSimplePlotAxisConfig y;
        y.autoScale = false;
        y.min = -33;
        y.max = 33;
        QSimplePlotConfigDialog dialog(nullptr, x, y, 5, 5);
        save(&dialog, QStringLiteral("axes"), dialog.size());
    }

    QDir m_dir;
    QString m_suffix;
    int m_count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // QApplication is created before any widget or font call.
    QApplication app(argc, argv);
    // Settings of its own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewGallery"));
    QCoreApplication::setApplicationName(QStringLiteral("wfview-gallery"));
    KaDeviceTaskMetaTypes::registerAll();
    // The output folder is the first argument, or gallery/wfview beside the executable's parent
    // folder.
    const QString dir = argc > 1
            ? QString::fromLocal8Bit(argv[1])
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/wfview");
    // Quits with status 1 when the folder cannot be created.
    if (!QDir().mkpath(dir)) {
        QTextStream(stderr) << "cannot create " << dir << "\n";
        return 1;
    }
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setTranslationsDir(QStringLiteral("translations"));
    for (const char *catalogue : {"tkmeashl", "tkmeas", "qtableviewhelpers", "kaview"})
        languages->addTranslation(QLatin1String(catalogue));

    Gallery gallery(dir);
    // Taken once so each pass sets its point size from the same base, never from the previous
    // pass.
    const QFont base = QApplication::font();
    // Two languages times two sizes make four passes. At nine images a pass that is 36, or 28 if
    // the refusal scene returns early.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        languages->setLanguage(language);
        // The default locale follows the language, so numbers are formatted to match.
        QLocale::setDefault(QLocale(language));
        for (int pt : {9, 12}) {
            QFont font = base;
            font.setPointSize(pt);
            QApplication::setFont(font);
            // For example, "ru-12pt" names the file "axes-ru-12pt.png".
            gallery.setSuffix(QStringLiteral("%1-%2pt").arg(language).arg(pt));
            gallery.render();
        }
    }
    // Reports the number of saves attempted, failed writes included.
    QTextStream(stdout) << gallery.count() << " images in " << QDir(dir).absolutePath() << "\n";
    return 0;
}
