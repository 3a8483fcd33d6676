// The module column's views in their states, rendered to PNG files named
// <view>-<state>-<language>-<size>pt.png.
#include "application/diagnadcviewwidget.h"
#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kadinstateview.h"
#include "application/kadoutstateview.h"
#include "application/kaeventsstateview.h"
#include "application/kamodulediagnosticview.h"
#include "application/kamoduletimeview.h"
#include "application/kamoduleview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastatetableview.h"
#include "controls/translationswitch.h"

#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamodulefaults.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"
#include "measurement/module/katimeclockid.h"
#include "tests/application/kamodulecolumnfixture.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <functional>
#include <limits>
#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// Used as the module's own clock in most states; time-otherclock uses a different identity to show
// a clock that does not match it.
const QByteArray ownClock = QByteArray::fromHex("0011223344556677");

// Takes the records by value and moves them into decodeConfig. A decode error is only logged, and
// cfg is returned either way, so the gallery goes on rendering.
QSharedPointer<KaModuleConfig> decode(KaSimCfg::Records r, const KaModuleTypeInfo *type)
{
    TkError err;
    auto cfg = decodeConfig(std::move(r), type, &err);
    if (!err.isSuccess())
        qWarning("configuration: %s", qPrintable(err.text()));
    return cfg;
}

// Four channels: three, two and one measurement, the fourth disabled; an
// input, two events, two low-power relays.
QSharedPointer<KaModuleConfig> acinConfig()
{
    using namespace KaSimCfg;
    // Row ch lists the measurement type codes of channel ch. Channel 0, for example, gets
    // measurements 0, 1 and 2 with codes 1, 2 and 1. Disabled channel 3 still gets its one
    // measurement record.
    Records r;
    const QList<QList<quint16>> types{{1, 2, 1}, {1, 2}, {1}, {1}};
    for (quint16 ch = 0; ch < 4; ++ch) {
        Channel c;
        c.ch = ch;
        c.enabled = ch != 3;
        r.channel(c);
        // Display names count from 1, so channel 0 is "Bearing 1" and its first measurement is
        // "Bearing 1 overall 1".
        r.channelName(ch, QStringLiteral("Bearing %1").arg(ch + 1));
        for (quint16 k = 0; k < types.at(ch).size(); ++k) {
            Meas m;
            m.ch = ch;
            m.num = k;
            m.typeCode = types.at(ch).at(k);
            r.measurement(m);
            r.measName(ch, k, QStringLiteral("Bearing %1 overall %2").arg(ch + 1).arg(k + 1));
        }
    }
    r.din(0, true);
    r.dinName(0, QStringLiteral("Machine running"));
    // Both events depend on the state of input 0; only event 0 is given a name, so the other shows
    // how an unnamed event looks.
    for (quint16 n : {0, 1}) {
        EventRec e;
        e.number = n;
        e.elems << LogicElem::dinState({Ref::valid(), 0});
        r.event(e);
    }
    r.eventName(0, QStringLiteral("High vibration"));
    // The two relays differ only in index (0 and 1) and in the second flag bit (16 and 8); only
    // index 0 is named.
    RelayRec manual;
    manual.flags = 1 | 16;
    r.relay(manual);
    r.relayName(0, 1, QStringLiteral("Alarm horn"));
    RelayRec latching;
    latching.index = 1;
    latching.flags = 1 | 8;
    r.relay(latching);
    return decode(r, Tessal_ACIN_TypeInfo::defaultType());
}

QSharedPointer<KaModuleConfig> outkConfig()
{
    using namespace KaSimCfg;
    Records r;
    // One relay of the default type at index 0, followed by four relays of type 2, each of them
    // named.
    RelayRec lp;
    lp.flags = 1 | 16;
    r.relay(lp);
    for (quint16 i = 0; i < 4; ++i) {
        RelayRec hp;
        hp.index = i;
        hp.type = 2;
        // The loop gives flags 9 for i=0, 1 for i=1, 0 for i=2 and 1 for i=3.
        hp.flags = i == 2 ? 0 : (1 | (i == 0 ? 8 : 0));
        r.relay(hp);
        r.relayName(i, 2, QStringLiteral("Trip %1").arg(i + 1));
    }
    return decode(r, Tessal_OUTK_TypeInfo::defaultType());
}

// Emits states for channels 0 to 2 only, so channel 3 shows no values. Channel 0 includes a
// negative reading, channel 1 is in bypass, and channel 2 has open-circuit status with
// trip-multiply and alarm-inhibit set, so one image shows every flag.
void feedAcq(KaDevicePollTask &task)
{
    emit task.acqChStateUpdated(channelState(0,
                                             {{0, 0, 0, 2.481, 24.81, 22.5, true},
                                              {0, 0, 0, 3.975, 39.75, 41.2, true},
                                              {0, 0, 0, -1234.567, -100, 0, true}}));
    auto ch2 = channelState(1, {{0, 1, 0, 7.52, 75.2, 50, true}, {0, 1, 1, 12.034, 100, 60, true}});
    ch2->bypass = true;
    emit task.acqChStateUpdated(ch2);
    auto ch3 = channelState(2, {{1, -1, -1, 0, 0, 10, true}});
    ch3->status = &KaAcqChannelStatusCodes::openCircuit();
    ch3->tripMultiplyFixed = true;
    ch3->alarmInhibit = true;
    emit task.acqChStateUpdated(ch3);
}

// Fixed values keep the images the same from run to run. 90061 seconds is 1 day, 1 h, 1 min and 1
// s, and 3725 is 1 h, 2 min and 5 s. Inputs and events default to -1, except input 0 (1), event 0
// (1) and event 1 (0).
QSharedPointer<KaModuleState> moduleState(bool absolute, const QByteArray &clock, bool warning)
{
    auto s = QSharedPointer<KaModuleState>::create();
    s->warning = warning;
    s->moduleTime.present = true;
    s->moduleTime.absolute = absolute;
    s->moduleTime.seconds = 90061;
    s->moduleTime.clockId = clock;
    s->moduleTime.dateTime = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC);
    s->extValid = true;
    s->masterTimeSec = 3725;
    s->freqDeviationPpm = -3.14159;
    s->dinStates = QVector<int>(KaModuleState::dinCount, -1);
    s->dinStates[0] = 1;
    s->eventStates = QVector<int>(KaModuleState::eventCount, -1);
    s->eventStates[0] = 1;
    s->eventStates[1] = 0;
    return s;
}

// The output at index alarmAt gets logical, electrical and control-event state 1. Output 3 is
// always marked faulted, so for alarmAt 1 both an active and a faulted row appear.
QSharedPointer<KaDoutTypeState> doutState(const KaDoutChannelType &type, int alarmAt)
{
    auto s = QSharedPointer<KaDoutTypeState>::create(&type);
    for (int i = 0; i < KaDoutTypeState::outputCount; ++i) {
        KaDoutChState o;
        o.relayType = &type;
        o.index = i;
        o.logicalState = i == alarmAt ? 1 : 0;
        o.electricalState = i == alarmAt ? 1 : 0;
        o.fault = i == 3 ? 1 : 0;
        o.controlEventState = i == alarmAt ? 1 : 0;
        o.resetEventState = 0;
        s->outputs.append(o);
    }
    return s;
}

// Two faults, plus ADC readings at indices 0 to 2 and 8 to 10, the last of which is NaN.
QSharedPointer<KaModuleDiagnostic> diagnostic()
{
    auto d = QSharedPointer<KaModuleDiagnostic>::create();
    d->faults = {&KaModuleFaults::overtemp(), &KaModuleFaults::usupRange()};
    d->adcValues = {adcValue(0, true, false, 2.5f),
                    adcValue(1, true, true, 87.25f),
                    adcValue(2, false, false, 0),
                    adcValue(8, true, false, 23.9f),
                    adcValue(9, true, false, 4321.f),
                    adcValue(10, true, false, std::numeric_limits<float>::quiet_NaN())};
    return d;
}

// Finds the hardware row whose descr is the very object the type points to. This compares
// addresses, and the loop stops at the first match; if no row matches, the identity fields keep
// their defaults.
QSharedPointer<KaModule> discovered(const KaModuleTypeInfo *type)
{
    TessalNetAutodiscoveryRecordInfo record;
    record.instanceName = QStringLiteral("gallery");
    record.fwVer = QStringLiteral("0.0.13");
    // The identity numbers of the type, as its announcement carries them.
    const KaModuleHwInfo *hw = nullptr;
    for (int i = 0; i < KaModuleHwInfo::rowCount && !hw; ++i) {
        if (&KaModuleHwInfo::row(i)->descr == type->hwInfo())
            hw = KaModuleHwInfo::row(i);
    }
    if (hw) {
        record.devTypeId = hw->devtypeId;
        record.devModId = hw->devmodId;
        record.brdTypeId = hw->brdtypeId;
        record.devRev = hw->revMin;
    }
    return QSharedPointer<KaModule>::create(record);
}

// The serial and firmware are fixed; the caller's instance name is what appears in the header and
// module views.
QSharedPointer<DeviceRef> netRef(const KaModuleTypeInfo *type, const QString &instance)
{
    const KaModuleInfo info(type, QStringLiteral("000123"), QStringLiteral("0.0.13"), QString());
    return QSharedPointer<DeviceRef>(new KaDeviceRefNetSvc(info, instance));
}

KaDeviceConnectionStatus status(int value, const TkError &err = TkError())
{
    return KaDeviceConnectionStatus(value, err);
}

// Each render() call writes one full set of images under the current suffix, while count()
// accumulates over all calls.
class Gallery
{
public:
    explicit Gallery(const QString &dir)
        : m_dir(dir)
    { }

    void setSuffix(const QString &suffix) { m_suffix = suffix; }

    void render()
    {
        renderTables();
        renderDiagnostic();
        renderHeader();
        renderTime();
        renderModuleViews();
    }

    int count() const { return m_count; }

private:
    // Without a size, the widget gets the larger of its size hint and minimum size hint. show()
    // plus processEvents lets layout and pending updates finish before grab(). The count rises
    // even when the write fails, and hide() keeps the widget out of the next capture.
    void save(QWidget *widget, const QString &name, QSize size = QSize())
    {
        widget->ensurePolished();
        if (!size.isValid())
            size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
        widget->resize(size);
        widget->show();
        QCoreApplication::processEvents();
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.png").arg(name, m_suffix));
        if (!widget->grab().save(path))
            qWarning("cannot write %s", qPrintable(path));
        ++m_count;
        widget->hide();
    }

    // All tables share one task, and each view is attached with setTask before any signal is
    // emitted; a signal sent earlier would not reach it. The acquisition view is saved once before
    // feedAcq to capture its empty state.
    void renderTables()
    {
        KaDevicePollTask task(
                netRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("gallery")));
        const auto cfg = acinConfig();

        KaAcqChannelsStateView acq;
        acq.setTask(&task);
        acq.updateConfig(cfg);
        save(&acq, QStringLiteral("acq-nodata"));
        feedAcq(task);
        save(&acq, QStringLiteral("acq-values"));
        // Focus is set along with the selection so the row shows the focused highlight colours.
        acq.table()->selectRow(1);
        acq.table()->setFocus();
        save(&acq, QStringLiteral("acq-selected"));

        KaDinStateView din;
        din.setTask(&task);
        din.updateConfig(cfg);
        KaEventsStateView events;
        events.setTask(&task);
        events.updateConfig(cfg);
        // One emission feeds both the input and the event views, because both are attached to the
        // same task.
        emit task.moduleStateUpdated(moduleState(true, ownClock, false));
        save(&din, QStringLiteral("din"));
        save(&events, QStringLiteral("events"));

        KaDoutStateView dout;
        dout.setTask(&task);
        dout.updateConfig(cfg);
        emit task.doutChsStateUpdate(doutState(KaDoutChannelTypes::relayLP(), 1));
        save(&dout, QStringLiteral("dout-acin"));
        // The OUTK configuration holds both relay types, so one state update is sent for each type
        // before the save.
        dout.updateConfig(outkConfig());
        emit task.doutChsStateUpdate(doutState(KaDoutChannelTypes::relayLP(), 0));
        emit task.doutChsStateUpdate(doutState(KaDoutChannelTypes::relayHP(), 0));
        save(&dout, QStringLiteral("dout-outk"));
    }

    // Captures three states in turn: connected but without diagnostic data, with the values from
    // diagnostic(), and after the connection fails.
    void renderDiagnostic()
    {
        KaDevicePollTask task(
                netRef(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("gallery")));
        KaModuleDiagnosticView view;
        view.setTask(&task);
        emit task.deviceUpdated(discovered(Tessal_OUTK_TypeInfo::defaultType()));
        emit task.connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
        save(&view, QStringLiteral("diagnostic-new"));
        emit task.moduleDiagnosticUpdated(diagnostic());
        save(&view, QStringLiteral("diagnostic-values"));
        emit task.connectionStatusChanged(status(KaDeviceConnectionStatus::Error));
        save(&view, QStringLiteral("diagnostic-disconnected"));
    }

    void renderHeader()
    {
        const auto ref = netRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("Line 3 pump"));
        KaDevicePollTask task(ref);
        KaModuleViewHeader header;
        header.setTask(ref.data(), &task);
        // The width is fixed at 470 and only the height comes from the size hint, so all three
        // header images line up.
        save(&header, QStringLiteral("header-disconnected"),
             QSize(470, header.sizeHint().height()));
        header.setConStatus(status(KaDeviceConnectionStatus::Connected));
        emit task.moduleStateUpdated(moduleState(true, ownClock, true));
        emit task.moduleDiagnosticUpdated(diagnostic());
        save(&header, QStringLiteral("header-warning"), QSize(470, header.sizeHint().height()));
        // An error status that carries a specific error, unlike the plain Error status used for
        // the diagnostic view.
        header.setConStatus(status(KaDeviceConnectionStatus::Error, KaErrors::livebitNotChanged()));
        save(&header, QStringLiteral("header-error"), QSize(470, header.sizeHint().height()));
    }

    void renderTime()
    {
        KaDevicePollTask task(
                netRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("gallery")));
        KaModuleTimeView view;
        view.setTask(&task);
        emit task.moduleClockIdUpdated(QSharedPointer<KaTimeClockId>::create(ownClock));
        // The size is taken once, before any state arrives, so all three time images share it even
        // if the size hint changes with the content.
        const QSize size = view.sizeHint();
        emit task.moduleStateUpdated(moduleState(true, ownClock, false));
        save(&view, QStringLiteral("time-absolute"), size);
        emit task.moduleStateUpdated(moduleState(false, ownClock, false));
        save(&view, QStringLiteral("time-ownclock"), size);
        emit task.moduleStateUpdated(
                moduleState(false, QByteArray::fromHex("8899AABBCCDDEEFF"), false));
        save(&view, QStringLiteral("time-otherclock"), size);
    }

    void renderModuleView(const KaModuleTypeInfo *type, const QSharedPointer<KaModuleConfig> &cfg,
                          const QString &name)
    {
        const auto ref = netRef(type, QStringLiteral("Line 3 pump"));
        KaDevicePollTask task(ref);
        KaModuleView view;
        view.setTask(ref, &task);
        view.setDiagnosticEnabled(true);
        // Saved before any signal, to show the view of a module that was never contacted.
        save(&view, name + QStringLiteral("-new"), QSize(view.sizeHint().width(), 600));
        // Device, connection, clock, state, diagnostic and then configuration arrive in the order
        // the poll task would deliver them. The connected image is taller (1000) so that every
        // section fits.
        emit task.deviceUpdated(discovered(type));
        emit task.connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
        emit task.moduleClockIdUpdated(QSharedPointer<KaTimeClockId>::create(ownClock));
        emit task.moduleStateUpdated(moduleState(true, ownClock, false));
        emit task.moduleDiagnosticUpdated(diagnostic());
        emit task.configUpdated(cfg);
        // The next cycle's records find the rows of the new configuration.
        emit task.moduleStateUpdated(moduleState(true, ownClock, false));
        feedAcq(task);
        emit task.doutChsStateUpdate(doutState(KaDoutChannelTypes::relayLP(), 0));
        emit task.doutChsStateUpdate(doutState(KaDoutChannelTypes::relayHP(), 0));
        save(&view, name + QStringLiteral("-connected"), QSize(view.sizeHint().width(), 1000));
        emit task.connectionStatusChanged(
                status(KaDeviceConnectionStatus::Error, KaErrors::connectionLost()));
        save(&view, name + QStringLiteral("-error"), QSize(view.sizeHint().width(), 600));
    }

    void renderModuleViews()
    {
        renderModuleView(Tessal_ACIN_TypeInfo::defaultType(), acinConfig(),
                         QStringLiteral("module-acin"));
        renderModuleView(Tessal_OUTK_TypeInfo::defaultType(), outkConfig(),
                         QStringLiteral("module-outk"));
    }

    QDir m_dir;
    QString m_suffix;
    int m_count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument, images go to gallery/moduleview beside the executable's parent folder.
    const QString dir = argc > 1
            ? QString::fromLocal8Bit(argv[1])
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/moduleview");
    if (!QDir().mkpath(dir)) {
        QTextStream(stderr) << "cannot create " << dir << "\n";
        return 1;
    }
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setTranslationsDir(QStringLiteral("translations"));
    for (const char *catalogue : {"kaview", "tkmeas", "tkmeashl", "qtableviewhelpers"})
        languages->addTranslation(QLatin1String(catalogue));

    Gallery gallery(dir);
    const QFont base = QApplication::font();
    // 2 languages times 2 font sizes give 4 passes of 22 images each (7 tables, 3 diagnostic, 3
    // header, 3 time, 6 module views), 88 in all.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        languages->setLanguage(language);
        // The default locale is changed too, so numbers and dates follow the chosen language.
        QLocale::setDefault(QLocale(language));
        for (int pt : {9, 12}) {
            // Each size starts again from the original font, and it is set application-wide before
            // render() so that every widget created there uses it.
            QFont font = base;
            font.setPointSize(pt);
            QApplication::setFont(font);
            gallery.setSuffix(QStringLiteral("%1-%2pt").arg(language).arg(pt));
            gallery.render();
        }
    }
    // The count includes images whose write failed.
    QTextStream(stdout) << gallery.count() << " images in " << QDir(dir).absolutePath() << "\n";
    return 0;
}
