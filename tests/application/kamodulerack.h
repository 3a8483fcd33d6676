/*
 * Module i of a rack is derived from a KaSimModule built with fixed options: its configuration
 * records are decoded, and its network reference and discovered module are built from the
 * simulator's hardware ids. rack() gathers the first count modules, and Host gives the columns a
 * layout to be placed in. The emit helpers drive a KaDevicePollTask's signals: emitConnection
 * once, then emitCycle per cycle. Every value a cycle reports is computed from the cycle number,
 * so repeated runs give the same changing numbers.
 */
#pragma once

// A rack of modules for the module column tests and benches, without a
// network: each module of a family and kind as the simulator presents it
// (its identity and its configuration record sequence), its reference by a
// long network name, and the records its poll task emits when it connects
// and at every poll cycle, made from fixed numbers; and the part of the main
// window that holds their columns.

#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicepolltask.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/katimeclockid.h"
#include "tools/kamodule-sim/kasimmodule.h"

#include <QHBoxLayout>
#include <QList>
#include <QScrollArea>
#include <QSharedPointer>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

namespace KaModuleRack {

// The clock id every rack module reports: upper-case hex text in the module info, and raw bytes in
// the module time and the clock-id update.
const QByteArray ownClock = QByteArray::fromHex("0011223344556677");

struct Module
{
    QString family;
    QString kind;
    QString instanceName;
    QSharedPointer<TkMeas::DeviceRef> ref;
    // As discovered, before it is opened.
    QSharedPointer<TkMeas::KaModule> module;
    QSharedPointer<TkMeas::KaModuleConfig> config;
    // Relay counts taken from the simulated hardware; a zero means doutStates leaves out that
    // relay type.
    int relaysLp = 0;
    int relaysHp = 0;
    // Errors of the decoding, empty when none.
    QString error;
};

// The families and kinds in turn: module i of a rack.
inline Module module(int index)
{
    static const QStringList kinds{QStringLiteral("ACIN"), QStringLiteral("PXIN"),
                                   QStringLiteral("OUTK"), QStringLiteral("HUBX")};
    Module m;
    // Family alternates and kind changes every two indexes: 0 is Tessal ACIN, 1 NOLA ACIN, 2
    // Tessal PXIN, and 8 is Tessal ACIN again.
    m.family = index % 2 ? QStringLiteral("nola") : QStringLiteral("tessal");
    m.kind = kinds.at((index / 2) % kinds.size());
    // As long as commissioning engineers name them.
    m.instanceName = QStringLiteral("%1-%2-%3 turbine T%4 bearing housing")
                             .arg(m.kind,
                                  m.family == QLatin1String("nola") ? QStringLiteral("NOLA")
                                                                    : QStringLiteral("Tessal"))
                             .arg(index + 1, 2, 10, QLatin1Char('0'))
                             .arg(index / 8 + 1);
    // Index 0 has the name "ACIN-Tessal-01 turbine T1 bearing housing", and index 9 has
    // "ACIN-NOLA-10 turbine T2 bearing housing".
    KaSimModuleOptions options;
    options.family = m.family;
    options.kind = m.kind;
    options.instanceName = m.instanceName;
    // Zero-padded to six digits, so index 0 gets serial "000100" and index 23 gets "000123".
    options.serial = QStringLiteral("%1").arg(100 + index, 6, 10, QLatin1Char('0'));
    const KaSimModule sim(options);
    const KaSimModule::Hardware &hw = sim.hardware();
    m.relaysLp = hw.relaysLp;
    m.relaysHp = hw.relaysHp;
    const TkMeas::KaModuleTypeInfo *type = TkMeas::KaModuleTypeInfo::fromHwIds(
            hw.devTypeId, hw.devModId, hw.brdTypeId, hw.devRev, hw.systemId);
    const TkMeas::KaModuleInfo info(type, options.serial, options.fwVer,
                                    QString::fromLatin1(ownClock.toHex().toUpper()));
    m.ref.reset(new TkMeas::KaDeviceRefNetSvc(info, m.instanceName));
    m.config = QSharedPointer<TkMeas::KaModuleConfig>::create();
    m.config->setDevTypeInfo(type);
    TkError err;
    // A decoding failure does not stop the build: the partly filled configuration is kept and the
    // error text goes to m.error.
    TkMeas::KaConfigRecordDecoder::parse(sim.configData(), m.config.data(), err);
    if (!err.isSuccess())
        m.error = err.text();
    // Fills the fields both record kinds share, through their common base type.
    auto fill = [&](TkMeas::KaNetAutodiscoveryRecordInfo &record) {
        record.instanceName = m.instanceName;
        record.serial = options.serial;
        record.fwVer = options.fwVer;
        record.devTypeId = hw.devTypeId;
        record.devModId = hw.devModId;
        record.brdTypeId = hw.brdTypeId;
        record.devRev = hw.devRev;
        record.systemId = hw.systemId;
    };
    // The family decides the record kind, and so the service type the discovered module carries.
    if (m.family == QLatin1String("nola")) {
        TkMeas::NolaNetAutodiscoveryRecordInfo record;
        fill(record);
        m.module = QSharedPointer<TkMeas::KaModule>::create(record);
    } else {
        TkMeas::TessalNetAutodiscoveryRecordInfo record;
        fill(record);
        m.module = QSharedPointer<TkMeas::KaModule>::create(record);
    }
    return m;
}

// The part of the main window that holds the columns, as its form has it.
struct Host
{
    QWidget window;
    // Owned by the layout tree under window; the columns are added here.
    QHBoxLayout *modules = nullptr;

    Host()
    {
        auto *outer = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        // Lets the contents widget resize with the scroll area.
        area->setWidgetResizable(true);
        auto *contents = new QWidget;
        contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        auto *row = new QHBoxLayout(contents);
        row->setSpacing(3);
        row->setContentsMargins(2, 2, 2, 2);
        modules = new QHBoxLayout;
        row->addLayout(modules);
        // The expanding spacer after the modules layout takes the spare width, so the columns keep
        // to the left.
        row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        area->setWidget(contents);
        outer->addWidget(area);
        // Gives the window a fixed size for the columns to lay out in.
        window.resize(1600, 1000);
    }
};

// A count of zero or less gives an empty list.
inline QList<Module> rack(int count)
{
    QList<Module> modules;
    for (int i = 0; i < count; ++i)
        modules << module(i);
    return modules;
}

inline QSharedPointer<TkMeas::KaModuleState> moduleState(int cycle)
{
    auto s = QSharedPointer<TkMeas::KaModuleState>::create();
    // The livebit toggles each cycle, and the warning is set on cycles 1, 4, 7 and so on.
    s->livebit = cycle % 2;
    s->warning = cycle % 3 == 1;
    s->moduleTime.present = true;
    s->moduleTime.absolute = false;
    // Module seconds and master seconds advance by one per cycle.
    s->moduleTime.seconds = quint64(90061 + cycle);
    s->moduleTime.clockId = ownClock;
    s->extValid = true;
    s->masterTimeSec = quint32(3725 + cycle);
    // Entries stay -1 except the first four, which the loop sets, so dinCount and eventCount must
    // be at least four.
    s->dinStates = QVector<int>(TkMeas::KaModuleState::dinCount, -1);
    s->eventStates = QVector<int>(TkMeas::KaModuleState::eventCount, -1);
    // Digital inputs and events alternate in opposite phase: cycle 0 gives inputs 0,1,0,1 and
    // events 1,0,1,0.
    for (int i = 0; i < 4; ++i) {
        s->dinStates[i] = (i + cycle) % 2;
        s->eventStates[i] = (i + cycle + 1) % 2;
    }
    return s;
}

inline QSharedPointer<TkMeas::KaModuleDiagnostic> diagnostic(int cycle)
{
    auto d = QSharedPointer<TkMeas::KaModuleDiagnostic>::create();
    // Twelve readings. Channel 1 always reports a fault, and a value is invalid where (ch + cycle)
    // % 5 is 4, which on cycle 0 means channels 4 and 9. For example, channel 2 on cycle 1 reads
    // 2.5 + 2.5 + 0.5 = 5.5.
    for (int ch = 0; ch < 12; ++ch) {
        d->adcValues.append(KaColumnFixture::adcValue(ch, (ch + cycle) % 5 != 4, ch == 1,
                                                      float(2.5 + ch * 1.25 + cycle * 0.5)));
    }
    return d;
}

// The states of the configuration's enabled channels, each measurement
// with its own numbers.
inline QList<QSharedPointer<TkMeas::KaAcqChannelState>> channelStates(const Module &m, int cycle)
{
    QList<QSharedPointer<TkMeas::KaAcqChannelState>> states;
    const TkMeas::KaAcqConfig *acq = m.config->rootConfig()->acqConfig();
    const QList<TkMeas::KaAcqChannelConfig *> &list = acq->channels();
    // The bound is the smaller of the count and the list length, so neither reads past the other.
    for (int i = 0; i < std::min(acq->channelsCount(), list.size()); ++i) {
        const TkMeas::KaAcqChannelConfig *channel = list.at(i);
        // Disabled channels are skipped, but i still counts them, so the numbers follow the list
        // position.
        if (!channel->isEnabled())
            continue;
        QList<KaColumnFixture::MeasValues> meas;
        for (int k = 0; k < channel->measurements().size(); ++k) {
            KaColumnFixture::MeasValues v;
            // At i=0, k=0, cycle 0 the values are failure 0, alert -1, danger 0, full scale 12.5,
            // value 3.125, and baseline 20, valid. Alert always lies between -1 and 1.
            v.failure = (i + k + cycle) % 7 == 6 ? 1 : 0;
            v.alert = (i + k + cycle) % 3 - 1;
            v.danger = (i * k + cycle) % 2;
            v.fs = 12.5 + 7.25 * i + 3.5 * k + cycle;
            v.value = v.fs / 4;
            v.base = 20 + k;
            v.baseValid = k % 2 == 0;
            meas << v;
        }
        // Reported under the configuration's channel number, not the list position; bypass is set
        // where (i + cycle) % 3 is 0.
        auto s = KaColumnFixture::channelState(channel->number(), meas, (i + cycle) % 3 == 0);
        s->alarmInhibit = (i + cycle) % 4 == 1;
        s->tripMultiply = i == 2;
        states << s;
    }
    return states;
}

inline QList<QSharedPointer<TkMeas::KaDoutTypeState>> doutStates(const Module &m, int cycle)
{
    QList<QSharedPointer<TkMeas::KaDoutTypeState>> states;
    for (const TkMeas::KaDoutChannelType *type :
         {&TkMeas::KaDoutChannelTypes::relayLP(), &TkMeas::KaDoutChannelTypes::relayHP()}) {
        const int count = type == &TkMeas::KaDoutChannelTypes::relayLP() ? m.relaysLp : m.relaysHp;
        if (count == 0)
            continue;
        auto s = QSharedPointer<TkMeas::KaDoutTypeState>::create(type);
        // Each block is filled to outputCount outputs whatever the relay count; the count only
        // decides whether the block is reported.
        for (int i = 0; i < TkMeas::KaDoutTypeState::outputCount; ++i) {
            TkMeas::KaDoutChState o;
            o.relayType = type;
            o.index = i;
            o.logicalState = (i + cycle) % 2;
            o.electricalState = (i + cycle + 1) % 2;
            o.fault = i == 1 ? 1 : 0;
            // Ranges from -1 to 1, changing with output and cycle.
            o.controlEventState = (i + cycle) % 3 - 1;
            o.resetEventState = 0;
            s->outputs.append(o);
        }
        states << s;
    }
    return states;
}

// What a poll task emits when its module has opened, in its order.
inline void emitConnection(KaDevicePollTask &task, const Module &m)
{
    // The order is Connection, then the discovered module, then Connected, then the clock id.
    emit task.connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connection, TkError()));
    emit task.deviceUpdated(m.module);
    emit task.connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError()));
    emit task.moduleClockIdUpdated(QSharedPointer<TkMeas::KaTimeClockId>::create(ownClock));
}

// One poll cycle's records; the first carries the configuration.
inline void emitCycle(KaDevicePollTask &task, const Module &m, int cycle)
{
    // State and diagnostic come first. The configuration is sent only on cycle 0, ahead of the
    // channel and relay states.
    emit task.moduleStateUpdated(moduleState(cycle));
    emit task.moduleDiagnosticUpdated(diagnostic(cycle));
    if (cycle == 0)
        emit task.configUpdated(m.config);
    for (const auto &state : channelStates(m, cycle))
        emit task.acqChStateUpdated(state);
    for (const auto &state : doutStates(m, cycle))
        emit task.doutChsStateUpdate(state);
}

} // namespace KaModuleRack
