/*
 * Simulates one monitoring module behind Modbus register reads and combined write-and-read calls.
 * readInputRegisters builds the block that starts at a register through registerBlock: identity,
 * device error, clock id, module state, relays, diagnostics or one acquisition channel.
 * writeAndRead sends a request either to the mailbox, where runCommand carries out the command, or
 * to the waveform window. Channel flags, relay states, interface settings, recorded waveforms, the
 * configuration image, injected faults and the journal are shared state. The public accessors and
 * both Modbus entry points lock m_mutex, and the helpers they call run while it is held.
 * KaSimFaults changes replies so that client error paths can be tested.
 */
#include "tools/kamodule-sim/kasimmodule.h"

#include "tools/kamodule-sim/kasimconfigrecords.h"

#include <QDateTime>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Modbus exception codes the module answers with.
constexpr int exIllegalAddress = 2;
constexpr int exIllegalValue = 3;
constexpr int exDeviceFailure = 4;

// Device error codes of the module.
constexpr quint16 errSignature = 2;
constexpr quint16 errWriteSize = 3;
constexpr quint16 errDataSize = 5;
constexpr quint16 errBoundary = 7;
constexpr quint16 errNoWaveform = 8;
constexpr quint16 errOutOfWfData = 9;
constexpr quint16 errWfSize = 10;
constexpr quint16 errNoWfData = 11;
constexpr quint16 errWfUnsupported = 13;
constexpr quint16 errCommand = 20;
constexpr quint16 errParam = 33;
constexpr quint16 errNotStarted = 34;

// 1u << 20 is 1048576 samples per channel, the largest count command 0x0200 accepts.
constexpr quint32 wfMaxSamples = 1u << 20;

// Typical level of each measurement type, to make the values move around.
float measLevel(quint16 type)
{
    switch (type) {
    case 1:
        return 2.5f; // acceleration, g
    case 2:
        return 4.0f; // velocity, mm/s
    case 3:
        return 35.0f; // displacement, um
    case 4:
        return -9.5f; // gap voltage
    case 5:
        return 3000.f; // speed, rpm
    case 13:
        return 0.25f; // position, mm
    default:
        return 1.0f;
    }
}

// Scrambles a 32-bit value with xor-shifts and multiplications, so neighbouring inputs give
// unrelated outputs. samples uses it to make noise that is the same every time it is computed.
quint32 mix(quint32 h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

} // namespace

// Compares the family case-insensitively and the kind after upper-casing it. For an unknown family
// or kind it returns false and leaves *hw untouched, so the constructor keeps m_hw as it was. Any
// field a kind does not set keeps the value of a default Hardware.
bool KaSimModule::hardwareFor(const QString &family, const QString &kind, Hardware *hw)
{
    Hardware h;
    const QString fam = family.toLower();
    if (fam == QLatin1String("tessal"))
        h.systemId = 0;
    else if (fam == QLatin1String("nola"))
        h.systemId = 1;
    else
        return false;
    const QString k = kind.toUpper();
    if (k == QLatin1String("ACIN")) {
        // Each family's default ACIN variant.
        if (h.systemId == 0) {
            // The comma operator lets one statement hold several assignments.
            h.devTypeId = 2, h.devModId = 1, h.brdTypeId = 1, h.devRev = 1;
            h.adcFreq = 128000.0;
        } else {
            h.devTypeId = 2, h.devModId = 0, h.brdTypeId = 0, h.devRev = 4;
            // 128000.0 / 3 is about 42666.67 Hz. This rate times recording, fills the waveform
            // info block and sets the sample phase.
            h.adcFreq = 128000.0 / 3;
        }
        h.channels = 4, h.dins = 1, h.relaysLp = 2;
    } else if (k == QLatin1String("PXIN")) {
        h.devTypeId = 4, h.devRev = 4, h.adcFreq = 128000.0 / 3;
        h.channels = 4, h.dins = 1, h.relaysLp = 2;
    } else if (k == QLatin1String("OUTK")) {
        h.devTypeId = 3, h.devRev = 4;
        h.relaysLp = 1, h.relaysHp = 4;
    } else if (k == QLatin1String("HUBX")) {
        h.devTypeId = 5, h.devRev = 5;
        h.dins = 1, h.relaysLp = 2;
    } else {
        return false;
    }
    *hw = h;
    return true;
}

KaSimModule::KaSimModule(const KaSimModuleOptions &opts)
    : m_opts(opts)
{
    // This comes first because everything after it sizes itself from m_hw: channels, relays, the
    // configuration and the first waveform.
    hardwareFor(opts.family, opts.kind, &m_hw);
    m_clock.start();
    m_startSecs = QDateTime::currentSecsSinceEpoch();
    m_configId = opts.configId;
    const QVersionNumber fw = QVersionNumber::fromString(opts.fwVer);
    // QVersionNumber compares segment by segment, so a version of "0.0.12" sets m_fw10 but not
    // m_fw13.
    m_fw10 = fw >= QVersionNumber(0, 0, 10);
    m_fw13 = fw >= QVersionNumber(0, 0, 13);
    const bool pxin = opts.kind.toUpper() == QLatin1String("PXIN");
    m_channels.resize(m_hw.channels);
    for (int ch = 0; ch < m_hw.channels; ++ch) {
        QList<quint16> &types = m_channels[ch].measTypes;
        // PXIN channels 0 and 1 get types 3 and 4, channel 2 gets type 5 and channel 3 gets type
        // 13. Every channel of the other kinds gets types 1 and 2.
        if (!pxin)
            types = {1, 2};
        else if (ch < 2)
            types = {3, 4};
        else if (ch == 2)
            types = {5};
        else
            types = {13};
    }
    m_lp.resize(m_hw.relaysLp);
    m_hp.resize(m_hw.relaysHp);
    m_iface.instanceName = opts.instanceName;
    // buildConfig reads m_channels, m_configId and the instance name, so it must run after they
    // are set.
    m_config = buildConfig();
    if (m_hw.channels > 0) {
        // With four channels the mask is (1 << 4) - 1 = 0xF, so the first waveform covers every
        // channel. Source 0 marks it as a module recording.
        const quint16 id = recordWaveform(0, (1u << m_hw.channels) - 1, opts.wfSamples);
        // The one recorded at start is old news: not announced in the state block.
        m_waveforms[id].announcedMs = -qint64(opts.wfAnnounceMs);
    }
}

// Returns two events when there are channels, one event taken straight from the input when only
// digital inputs exist, and none otherwise. The configuration, the event states in the state block
// and the relay control references all use this count.
int KaSimModule::eventCount() const
{
    return m_hw.channels > 0 ? 2 : (m_hw.dins > 0 ? 1 : 0);
}

KaSimTimeStamp KaSimModule::nowStamp() const
{
    const qint64 ms = m_clock.elapsed();
    KaSimTimeStamp ts;
    // Beyond the flags named in the comment, no other bits are set.
    ts.flags = 0x800C; // present, absolute, UTC offset valid
    ts.utcOffset = 37;
    // The seconds add 37 to the wall-clock start plus the elapsed time. For example, 2500 ms
    // elapsed gives start + 2 + 37 seconds and 500000000 ns.
    ts.seconds = quint64(m_startSecs + ms / 1000 + ts.utcOffset);
    ts.nanoseconds = quint32((ms % 1000) * 1000000);
    ts.clockId = m_opts.clockId;
    return ts;
}

// Writes the configuration records in this order: name, string 0, then for each channel its
// channel, name, sensor, optional phase trigger or position, and measurements with setpoints.
// After the channels come events, inputs, low- then high-power relays, the waveform source, data
// exchange and end.
QByteArray KaSimModule::buildConfig() const
{
    using namespace KaSimCfg;
    Records r;
    const QString kind = m_opts.kind.toUpper();
    r.moduleName(QStringLiteral("Simulated %1 #%2").arg(kind).arg(m_configId));
    r.string(0, m_opts.instanceName);
    const bool pxin = kind == QLatin1String("PXIN");
    const int events = eventCount();

    for (int ch = 0; ch < m_hw.channels; ++ch) {
        KaSimCfg::Channel c;
        c.ch = quint16(ch);
        // Bit ch of disabledChannels disables that channel, so 0x4 disables channel 2.
        c.enabled = !(m_opts.disabledChannels >> ch & 1);
        // For PXIN, channels 0 and 1 get type code 2, channel 2 gets 3 and channel 3 gets 4. So
        // only channel 2 writes a phase trigger record and only channel 3 writes a position
        // record.
        c.typeCode = pxin ? quint16(ch < 2 ? 2 : ch + 1) : 1;
        c.inhEvt = {Ref::valid(), 1};
        if (ch == 0)
            c.phaseTrigRef = {Ref::withId(0), 2, 3};
        r.channel(c);
        r.channelName(quint16(ch), QStringLiteral("Bearing %1").arg(ch + 1));
        SensorRec s;
        s.ch = quint16(ch);
        s.conType = pxin ? 3 : 1;
        s.scale = pxin ? 7.87f : 0.1f;
        s.minValue = -50, s.maxValue = 50;
        s.shortEn = true, s.shortValue = 1.0f;
        s.openEn = true, s.openValue = 20.0f;
        r.sensor(s);
        if (c.typeCode == 3)
            r.phaseTrig({quint16(ch), 1, 1, -8.0f, 0.5f, 1});
        if (c.typeCode == 4)
            r.position({quint16(ch), 1, -10.0f});

        const QList<quint16> &types = m_channels.at(ch).measTypes;
        for (int k = 0; k < types.size(); ++k) {
            Meas m;
            m.ch = quint16(ch);
            m.num = quint16(k);
            m.typeCode = types.at(k);
            // Only type 3 uses parameter type 2.
            m.paramType = types.at(k) == 3 ? 2 : 1;
            // Full scale is ten times the typical level and the clamp is 20% above that. Type 2 at
            // 4.0 gives a maximum of 40 and a clamp of 48.
            m.maxValue = measLevel(types.at(k)) * 10;
            m.clamp = m.maxValue * 1.2f;
            m.tripMultiplier = 2;
            m.changeThreshold = 0.1f;
            m.hpEnabled = !pxin, m.hpFreq = 10;
            m.lpEnabled = !pxin, m.lpFreq = 10000;
            r.measurement(m);
            r.measName(quint16(ch), quint16(k),
                       QStringLiteral("Meas %1.%2").arg(ch + 1).arg(k + 1));
            // fabs keeps the thresholds positive for the negative type 4 level: -9.5 gives an
            // alert at 38 and a danger at 76.
            const float lvl = std::fabs(measLevel(types.at(k)));
            // The alert (which 1) is at 4 times the level and the danger (which 2) at 8 times,
            // both "above" with 10% hysteresis. Type 1 at 2.5 gives 10 and 20 with a hysteresis of
            // 0.25.
            r.setpoint({quint16(ch), quint16(k), 1, 1, lvl * 4, lvl * 0.1f, 0, 0});
            r.setpoint({quint16(ch), quint16(k), 2, 1, lvl * 8, lvl * 0.1f, 0, 0});
        }
    }

    if (events >= 1) {
        EventRec e;
        e.number = 0;
        if (m_hw.channels > 0) {
            // OR(alert of channel 1, alert of channel 2)
            e.elems << LogicElem::cond(2, {Ref::valid(), 0, 0, 1})
                    << LogicElem::cond(2, {Ref::valid(), 1, 0, 1}) << LogicElem::orGate();
        } else {
            // With no channels, event 0 simply follows input 0.
            e.elems << LogicElem::dinState({Ref::valid(), 0});
        }
        r.event(e);
        r.eventName(0, QStringLiteral("Alert"));
    }
    if (events >= 2) {
        EventRec e;
        e.number = 1;
        // AND(danger of channel 1, NOT(input 1))
        e.elems << LogicElem::cond(3, {Ref::valid(), 0, 0, 1})
                << LogicElem::dinState({Ref::valid(), 0}) << LogicElem::notGate()
                << LogicElem::andGate();
        r.event(e);
        r.eventName(1, QStringLiteral("Danger"));
    }
    for (int i = 0; i < m_hw.dins; ++i) {
        r.din(quint16(i), true);
        r.dinName(quint16(i), QStringLiteral("Input %1").arg(i + 1));
    }
    auto relays = [&](int count, quint16 type) {
        for (int i = 0; i < count; ++i) {
            RelayRec rr;
            rr.index = quint16(i);
            rr.type = type;
            // Every relay gets flags 1 and 16, and odd indices also get 8, so index 0 has 17 and
            // index 1 has 25.
            rr.flags = 1 | (i % 2 ? 8 : 0) | 16;
            rr.onDelay = 100;
            rr.offDelay = 500;
            if (events > 0)
                rr.ctlEvt = {Ref::valid(), quint16(i % events)};
            r.relay(rr);
            r.relayName(quint16(i), type,
                        QStringLiteral("%1 relay %2").arg(type == 2 ? "HP" : "LP").arg(i + 1));
        }
    };
    relays(m_hw.relaysLp, 1);
    relays(m_hw.relaysHp, 2);
    if (m_hw.channels > 0) {
        WfSourceRec w;
        w.number = 0;
        w.chMask = (1u << m_hw.channels) - 1;
        w.duration = 0.5f;
        w.delay = 0.1f;
        // The capture is triggered by the last event, which with channels present is event 1,
        // "Danger".
        w.eventRef = {Ref::valid(), quint16(events - 1)};
        r.wfSource(w);
        r.wfSourceName(0, QStringLiteral("Danger capture"));
    }
    r.dataExchange(true);
    r.end();
    return r.data();
}

KaSimFaults KaSimModule::faults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void KaSimModule::setFaults(const KaSimFaults &f)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = f;
}

void KaSimModule::clearFaults()
{
    setFaults(KaSimFaults());
}

void KaSimModule::setLivebitStopped(bool stopped)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.livebitStopped = stopped;
    journal(stopped ? QStringLiteral("livebit stop") : QStringLiteral("livebit run"));
}

// Counts every request and returns dropNext only once, clearing it, so one injected drop affects
// exactly one request.
bool KaSimModule::takeDropNext()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_requestsReceived;
    return std::exchange(m_faults.dropNext, false);
}

int KaSimModule::requestsReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestsReceived;
}

void KaSimModule::setConfigId(quint16 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_configId = id;
    // Rebuilding here keeps the configuration image, whose module name includes the id, in step
    // with the id the state block reports.
    m_config = buildConfig();
}

void KaSimModule::addDiagnosticCode(quint8 code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicate codes are ignored. In the state block, codes below 0x80 count as faults and the
    // rest as warnings.
    if (!m_diagCodes.contains(code))
        m_diagCodes.append(code);
}

void KaSimModule::clearDiagnosticCodes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_diagCodes.clear();
}

QByteArray KaSimModule::configData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

quint16 KaSimModule::configId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_configId;
}

bool KaSimModule::channelFlag(int ch, int flagId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ch < 0 || ch >= m_channels.size())
        return false;
    const Channel &c = m_channels.at(ch);
    // The flag ids match command 0x0100: 1 is bypass, 2 is alarm inhibit and 3 is trip multiply.
    // Any other id gives false.
    return flagId == 1    ? c.bypass
            : flagId == 2 ? c.alarmInhibit
            : flagId == 3 ? c.tripMultiply
                          : false;
}

KaSimRelayState KaSimModule::relayState(bool highPower, int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QVector<KaSimRelayState> &v = highPower ? m_hp : m_lp;
    return index >= 0 && index < v.size() ? v.at(index) : KaSimRelayState();
}

KaSimIfaceSettings KaSimModule::ifaceSettings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iface;
}

quint16 KaSimModule::recordEventWaveform()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Source 0 marks a module-triggered recording, while command 0x0200 records with source
    // 0xFFFF.
    return recordWaveform(0, (1u << m_hw.channels) - 1, m_opts.wfSamples);
}

// Takes no lock itself; it runs under the lock held by readInputRegisters. It also changes
// m_livebit, so it is not const.
QByteArray KaSimModule::moduleStateBlock()
{
    // While stopped, the livebit keeps its last value. With a period of 500 ms and 1200 ms
    // elapsed, 1200 / 500 = 2 is even, so the bit is false. With a period of 0 it flips on every
    // read.
    if (!m_faults.livebitStopped)
        m_livebit = m_opts.livebitPeriodMs > 0
                ? (m_clock.elapsed() / m_opts.livebitPeriodMs) % 2 != 0
                : !m_livebit;
    KaSimModuleStateData st;
    st.livebit = m_livebit;
    st.fault = std::any_of(m_diagCodes.begin(), m_diagCodes.end(),
                           [](quint8 c) { return c < 0x80; });
    st.warning = std::any_of(m_diagCodes.begin(), m_diagCodes.end(),
                             [](quint8 c) { return c >= 0x80; });
    st.configId = m_configId;
    const qint64 now = m_clock.elapsed();
    // Lists at most 17 ids, newest first because recordWaveform prepends to m_wfOrder. An id is
    // listed from its announce time until wfAnnounceMs later. A recording still in progress has a
    // negative since and is skipped.
    for (int i = 0; i < m_wfOrder.size() && st.wfIds.size() < 17; ++i) {
        const quint16 id = m_wfOrder.at(i);
        const qint64 since = now - m_waveforms.value(id).announcedMs;
        if (since >= 0 && since < m_opts.wfAnnounceMs)
            st.wfIds.append(id);
    }
    // The reported count comes from the faults, whatever ids were listed.
    st.wfCount = m_faults.wfIdCount;
    st.time = nowStamp();
    if (m_fw13) {
        st.ext = true;
        st.freqDeviationPpm = 0.25f;
        // The module's own seconds counter runs from its start, a duration
        // the module view shows as hours, minutes and seconds.
        st.masterTimeSec = quint32(now / 1000);
        st.extValue3 = 7;
    }
    const int events = eventCount();
    // All 64 slots start at -1 (no data), and only the configured events read 0.
    st.eventStates = QVector<int>(64, -1);
    for (int i = 0; i < events; ++i)
        st.eventStates[i] = 0;
    if (m_fw10) {
        st.dinStates = QVector<int>(64, -1);
        for (int i = 0; i < m_hw.dins; ++i)
            st.dinStates[i] = (now / 1000) % 2;
    }
    return KaSimBlocks::moduleState(st);
}

// Runs under the caller's lock and expects a valid ch, which registerBlock checks against the
// channel count and waveformWindow checks against the channel mask.
KaSimAcqChannelData KaSimModule::channelData(int ch) const
{
    KaSimAcqChannelData d;
    const Channel &c = m_channels.at(ch);
    d.bypass = c.bypass;
    d.alarmInhibit = c.alarmInhibit;
    d.tripMultiply = c.tripMultiply;
    const double t = m_clock.elapsed() / 1000.0;
    for (quint16 type : c.measTypes) {
        KaSimMeasEntry m;
        m.typeCode = type;
        // The value swings 5% around the typical level with a 5 s period, and the phase is shifted
        // by the channel index.
        m.value = measLevel(type) * float(1.0 + 0.05 * std::sin(2 * M_PI * t / 5 + ch));
        // The percentage is the value over ten times the level, capped at 100. For type 2 at 4.2
        // this is 4.2 / 40 = 10.5%, which gives fullScale 6881. The baseline is fixed at 10%,
        // which gives 6553.
        const double pct = std::min(100.0,
                                    std::fabs(double(m.value))
                                            / (std::fabs(double(measLevel(type))) * 10) * 100);
        m.fullScale = quint16(pct / 100 * 65535);
        m.baseline = quint16(0.1 * 65535);
        m.baselineValid = true;
        d.meas.append(m);
    }
    d.measCount = m_faults.measCount;
    return d;
}

QByteArray KaSimModule::acqChannelBlock(int ch) const
{
    return KaSimBlocks::acqChannel(channelData(ch));
}

// Pads the list to KaSimRegs::relaysCount entries, filling the extra ones with -1 in every field
// for "no relay". A longer list is cut to that count.
QVector<KaSimRelayState> KaSimModule::relayBlock(bool hp) const
{
    QVector<KaSimRelayState> v = hp ? m_hp : m_lp;
    const int count = v.size();
    v.resize(KaSimRegs::relaysCount);
    for (int i = count; i < v.size(); ++i)
        v[i] = {-1, -1, -1, -1, -1};
    return v;
}

// The image of the block that starts at register reg, or empty.
QByteArray KaSimModule::registerBlock(int reg)
{
    // reg is 1-based, because readInputRegisters passes addr + 1.
    if (reg == KaSimRegs::identity) {
        KaSimIdentity id;
        id.serial = m_opts.serial;
        id.fwVer = m_opts.fwVer;
        id.systemId = m_hw.systemId;
        id.devTypeId = m_hw.devTypeId;
        id.devModId = m_hw.devModId;
        id.devRev = m_hw.devRev;
        id.brdTypeId = m_hw.brdTypeId;
        return KaSimBlocks::identity(id);
    }
    if (reg == KaSimRegs::deviceError) {
        KaSimImage img(2);
        img.setU16(0, m_lastDevError);
        return img.data();
    }
    if (reg == KaSimRegs::clockId)
        return m_opts.clockId.left(8).leftJustified(8, '\0');
    if (reg == KaSimRegs::moduleState)
        return moduleStateBlock();
    if (reg == KaSimRegs::relaysLp)
        return KaSimBlocks::relays(relayBlock(false));
    if (reg == KaSimRegs::relaysHp)
        return KaSimBlocks::relays(relayBlock(true));
    if (reg == KaSimRegs::diagnostics) {
        QList<KaSimAdcEntry> adc
                = {{0, false, false, 2.5f}, {1, false, false, 41.5f}, {2, false, false, 24.1f}};
        for (int i = 0; i < m_hw.relaysHp; ++i)
            adc.append({8 + i, false, false, 0.2f});
        return KaSimBlocks::diagnostics(m_diagCodes, adc);
    }
    // Channel blocks repeat every acqChannelStep registers. A register between blocks, or a block
    // past the last channel, falls through to the empty result.
    if (reg >= KaSimRegs::acqChannel0
        && (reg - KaSimRegs::acqChannel0) % KaSimRegs::acqChannelStep == 0) {
        const int ch = (reg - KaSimRegs::acqChannel0) / KaSimRegs::acqChannelStep;
        if (ch < m_hw.channels)
            return acqChannelBlock(ch);
    }
    return {};
}

void KaSimModule::setJournalEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journalEnabled = enabled;
}

QStringList KaSimModule::takeJournal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList entries;
    entries.swap(m_journal);
    // The times are cleared together with the entries so that the two lists stay index-aligned,
    // which takeTimedJournal depends on.
    m_journalTimes.clear();
    return entries;
}

QList<KaSimModule::JournalEntry> KaSimModule::takeTimedJournal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<JournalEntry> entries;
    entries.reserve(m_journal.size());
    for (int i = 0; i < m_journal.size(); ++i)
        entries.append({m_journalTimes.at(i), m_journal.at(i)});
    m_journal.clear();
    m_journalTimes.clear();
    return entries;
}

quint16 KaSimModule::lastMailboxSeq() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastMailboxSeq;
}

// Runs with m_mutex already held by its callers. Times are in microseconds since the module
// started.
void KaSimModule::journal(const QString &entry)
{
    // Bounded: a test that forgets to take it must not grow it for ever.
    constexpr int maxEntries = 100000;
    if (m_journalEnabled && m_journal.size() < maxEntries) {
        m_journal.append(entry);
        m_journalTimes.append(m_clock.nsecsElapsed() / 1000);
    }
}

KaSimAccess KaSimModule::readInputRegisters(int addr, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The journal records the 1-based register, even for reads that are then refused.
    journal(QStringLiteral("read %1").arg(addr + 1));
    KaSimAccess out;
    // Reads must be 1 to 125 registers and must not run past register 0xFFFF.
    if (count < 1 || count > 125 || addr < 0 || addr + count > 0x10000) {
        out.exception = exIllegalValue;
        return out;
    }
    // Reads start at a block; a read that starts elsewhere gets zeros.
    KaSimImage img(registerBlock(addr + 1));
    // resize pads a short or empty block with zeros and cuts a long one, so the reply has exactly
    // count registers.
    img.resize(2 * count);
    out.regs = img.toRegs();
    return out;
}

KaSimAccess KaSimModule::writeAndRead(int writeAddr, const QVector<quint16> &values, int readAddr,
                                      int readCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    KaSimAccess out;
    // A read may be 1 to 125 registers, and a write 1 to 121.
    if (readCount < 1 || readCount > 125 || values.isEmpty() || values.size() > 121) {
        out.exception = exIllegalValue;
        return out;
    }
    const QByteArray written = KaSimImage::fromRegs(values.constData(), values.size());
    const int writeReg = writeAddr + 1, readReg = readAddr + 1;
    if (writeReg == KaSimRegs::mailboxRequest) {
        // A mailbox write must be read back from the response block and no further than its
        // register count. Otherwise the reply is an illegal address, with boundary as the device
        // error.
        if (readReg != KaSimRegs::mailboxResponse || readCount > KaSimRegs::mailboxResponseCount) {
            m_lastDevError = errBoundary;
            out.exception = exIllegalAddress;
            return out;
        }
        // The command word is at byte 4 of the request and is journaled in hex.
        journal(QStringLiteral("cmd %1").arg(KaSimImage(written).u16(4), 0, 16));
        out = mailbox(written);
        // The response is cut or zero-padded to the registers asked for.
        if (out.exception == 0)
            out.regs.resize(readCount);
    } else if (writeReg == KaSimRegs::wfSelect && values.size() == 4) {
        journal(QStringLiteral("window %1").arg(readReg, 0, 16));
        out = waveformWindow(KaSimImage(written), readReg, readCount);
    } else {
        m_lastDevError = errBoundary;
        out.exception = exIllegalAddress;
    }
    // Success clears the device error. A failure keeps the code its handler set, for the device
    // error register to report.
    if (out.exception == 0)
        m_lastDevError = 0;
    return out;
}

// The request has a u32 signature at byte 0, the command at 4 and the sequence number at 6,
// followed by the payload after kaSimMailboxHeader bytes. cmd and seq are read even from a short
// request, where missing bytes read as 0.
KaSimAccess KaSimModule::mailbox(const QByteArray &request)
{
    KaSimAccess out;
    const KaSimImage req(request);
    // This fault turns the whole exchange into a Modbus exception, with its value as the device
    // error.
    if (m_faults.mbException) {
        m_lastDevError = quint16(m_faults.mbException);
        out.exception = exDeviceFailure;
        return out;
    }
    KaSimMailboxResponse resp;
    resp.cmd = req.u16(4);
    resp.seq = req.u16(6);
    m_lastMailboxSeq = resp.seq;
    // The checks run in order: size, signature, injected status error, then the command. Only a
    // request that passes all of them reaches runCommand.
    if (request.size() < kaSimMailboxHeader) {
        resp.status = 3;
        resp.devError = errWriteSize;
    } else if (req.u32(0) != kaSimMailboxSignature) {
        resp.status = 3;
        resp.devError = errSignature;
    } else if (m_faults.statusError) {
        resp.status = 3;
        resp.devError = quint16(m_faults.statusError);
    } else {
        const KaSimMailboxResponse r = runCommand(resp.cmd, request.mid(kaSimMailboxHeader));
        resp.status = r.status;
        resp.devError = r.devError;
        resp.data = r.data;
    }
    // These faults change the reply after the command has run, so its side effects still happen.
    if (m_faults.statusInvalid)
        resp.status = quint16(m_faults.statusInvalid);
    if (m_faults.wrongSeq)
        resp.seq = quint16(resp.seq - 1);
    resp.dataLen = m_faults.dataLen;
    out.regs = KaSimImage(KaSimBlocks::mailboxResponse(resp)).toRegs();
    return out;
}

// fail sets status 3 and returns a copy of r. need checks only the payload length, so extra bytes
// are ignored.
KaSimMailboxResponse KaSimModule::runCommand(quint16 cmd, const QByteArray &payload)
{
    KaSimMailboxResponse r;
    const KaSimImage p(payload);
    auto fail = [&r](quint16 code) {
        r.status = 3;
        r.devError = code;
        return r;
    };
    auto need = [&payload](int n) {
        return payload.size() >= n;
    };
    switch (cmd) {
    case 0x0100: {
        if (!need(8))
            return fail(errDataSize);
        const int ch = p.u16(0);
        const bool state = p.u16(2) != 0;
        const quint32 flag = p.u32(4);
        // A channel past the list, or a flag outside 1 to 3, is rejected with errParam.
        if (ch >= m_channels.size() || flag < 1 || flag > 3)
            return fail(errParam);
        Channel &c = m_channels[ch];
        (flag == 1 ? c.bypass : flag == 2 ? c.alarmInhibit : c.tripMultiply) = state;
        return r;
    }
    case 0x0200: {
        // Each request refuses once while wfRefuse is positive, counting it down, with the
        // injected code.
        if (m_faults.wfRefuse > 0) {
            --m_faults.wfRefuse;
            return fail(quint16(m_faults.wfRefuseCode));
        }
        if (!need(48))
            return fail(errDataSize);
        if (m_hw.channels == 0)
            return fail(errWfUnsupported);
        // Mask bits beyond the hardware's channels are dropped: 0x13 on four channels becomes 0x3.
        // Only a mask left empty is rejected.
        const quint32 mask = p.u32(8) & ((1u << m_hw.channels) - 1);
        const quint32 samples = p.u32(12);
        if (mask == 0)
            return fail(errParam);
        if (samples == 0 || samples > wfMaxSamples)
            return fail(errWfSize);
        KaSimImage d(4);
        // The new id fills the first 2 of the 4 data bytes.
        d.setU16(0, recordWaveform(0xFFFF, mask, samples));
        r.data = d.data();
        return r;
    }
    case 0x0300: {
        if (!need(16))
            return fail(errDataSize);
        auto reset = [&p](QVector<KaSimRelayState> &v, int word) {
            // Each 64-bit mask is two u32 words, low word first. The low-power mask is in bytes 0
            // to 7 and the high-power mask in bytes 8 to 15. A bit past the relay count has no
            // effect.
            const quint64 mask = p.u32(4 * word) | quint64(p.u32(4 * word + 4)) << 32;
            for (int i = 0; i < v.size(); ++i) {
                if (mask >> i & 1)
                    v[i].logical = v[i].electrical = 0;
            }
        };
        reset(m_lp, 0);
        reset(m_hp, 2);
        return r;
    }
    case 0x0301: {
        if (!need(32))
            return fail(errDataSize);
        auto change = [&p](QVector<KaSimRelayState> &v, int word) {
            // The low-power mask is at byte 0 with its states at 8, and the high-power mask at 16
            // with its states at 24. That is why 32 bytes are required.
            const quint64 mask = p.u32(4 * word) | quint64(p.u32(4 * word + 4)) << 32;
            const quint64 states = p.u32(4 * word + 8) | quint64(p.u32(4 * word + 12)) << 32;
            for (int i = 0; i < v.size(); ++i) {
                if (mask >> i & 1)
                    v[i].logical = v[i].electrical = int(states >> i & 1);
            }
        };
        change(m_lp, 0);
        change(m_hp, 4);
        return r;
    }
    case 0x1000: {
        // With noConfig, the command succeeds but returns no data.
        if (m_faults.noConfig)
            return r;
        KaSimImage d(16);
        d.setU32(0,
                 m_faults.configSize >= 0 ? quint32(m_faults.configSize)
                                          : quint32(m_config.size()));
        r.data = d.data();
        if (m_faults.sizeRespLen >= 0)
            r.data = r.data.leftJustified(m_faults.sizeRespLen, '\0', true);
        return r;
    }
    case 0x1001: {
        if (!need(8))
            return fail(errDataSize);
        const quint32 off = p.u32(0), count = p.u32(4);
        // Comparing count against size - off avoids the wrap that off + count could cause. With
        // size 100, off 90 and count 20, 20 > 10 fails. An offset equal to the size with count 0
        // gives an empty chunk.
        if (count > quint32(kaSimMailboxMaxData) || off > quint32(m_config.size())
            || count > quint32(m_config.size()) - off)
            return fail(errParam);
        r.data = m_config.mid(int(off), int(count));
        if (m_faults.chunkShort && !r.data.isEmpty())
            r.data.chop(1);
        return r;
    }
    case 0x1040:
        if (!need(4))
            return fail(errDataSize);
        r.data = KaSimBlocks::ifaceSettings(m_iface);
        if (m_faults.ifaceRespLen >= 0)
            r.data = r.data.left(m_faults.ifaceRespLen);
        return r;
    // Interface settings change in three steps: 0x1041 stores the pending settings, 0x1043 moves
    // to stage 2 and 0x1042 applies them. A step out of order fails with errNotStarted, and a new
    // 0x1041 starts over.
    case 0x1041:
        if (!need(88))
            return fail(errDataSize);
        m_ifacePending = KaSimBlocks::parseIfaceSettings(payload.left(88));
        m_ifaceStage = 1;
        return r;
    case 0x1043:
        if (m_ifaceStage != 1)
            return fail(errNotStarted);
        m_ifaceStage = 2;
        return r;
    case 0x1042:
        if (m_ifaceStage != 2)
            return fail(errNotStarted);
        // Takes effect for what the module reports; the simulator keeps listening where it is.
        m_iface = m_ifacePending;
        m_ifaceStage = 0;
        return r;
    default:
        return fail(errCommand);
    }
}

// Ids count up to 0xFFFE and then wrap to 1, so after wrapping neither 0 nor 0xFFFF is handed out.
// The 16 newest recordings are kept, and a reused id moves to the front.
quint16 KaSimModule::recordWaveform(quint16 source, quint32 chMask, quint32 samples)
{
    const quint16 id = m_nextWfId;
    m_nextWfId = quint16(m_nextWfId == 0xFFFE ? 1 : m_nextWfId + 1);
    Waveform w;
    w.source = source;
    w.chMask = chMask;
    w.samples = samples;
    w.announcedMs = m_clock.elapsed();
    // The announcement waits until the recording would have finished. For example, 1024 samples at
    // 42666.67 Hz takes 1024000 / 42666.67 = 24 ms, rounded up.
    if (m_opts.wfAnnounceWhenRecorded && m_hw.adcFreq > 0)
        w.announcedMs += qint64(std::ceil(samples * 1000.0 / m_hw.adcFreq));
    w.time = nowStamp();
    m_waveforms.insert(id, w);
    m_wfOrder.removeOne(id);
    m_wfOrder.prepend(id);
    while (m_wfOrder.size() > 16)
        m_waveforms.remove(m_wfOrder.takeLast());
    return id;
}

// A static function whose values depend only on its arguments. It gives a sine at wfFreq with the
// set phase and DC offset, plus optional Gaussian noise from two hashed uniforms using the
// Box-Muller form.
QVector<qint32> KaSimModule::samples(const KaSimModuleOptions &o, double fs, int ch, quint32 first,
                                     int count, quint16 wfId)
{
    QVector<qint32> out(count);
    const double w = 2 * M_PI * o.wfFreq / fs;
    const double phase = o.wfPhaseDeg * M_PI / 180;
    for (int k = 0; k < count; ++k) {
        const quint32 i = first + quint32(k);
        double v = o.wfDc + o.wfAmplitude * std::sin(w * i + phase);
        if (o.wfNoise > 0) {
            // Deterministic noise: the same sample reads the same on every request.
            const quint32 h1 = mix(i * 2654435761u ^ (quint32(ch) << 24) ^ wfId);
            const quint32 h2 = mix(h1 + 0x9e3779b9u);
            // u1 lies strictly between 0 and 1, because (h1 + 1) / (2^32 + 1) is never 0, so the
            // log stays finite.
            const double u1 = (h1 + 1.0) / 4294967297.0, u2 = h2 / 4294967296.0;
            v += o.wfNoise * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
        }
        qint64 raw = qint64(std::llround(v / double(sampleScale)));
        // The value is clamped and its low 4 bits are cleared, leaving bit 0 free to carry the
        // mark.
        raw = std::max<qint64>(std::min<qint64>(raw, 0x7FFFFFF0), -0x7FFFFFF0) & ~qint64(0xF);
        // A sync mark at the first sample of every period.
        const bool mark
                = i == 0 || std::floor(o.wfFreq * i / fs) != std::floor(o.wfFreq * (i - 1) / fs);
        out[k] = qint32(raw | (mark ? 1 : 0));
    }
    return out;
}

// The four select registers give the id at byte 0, the channel at 2 and the u32 offset at 4.
// readReg picks info, channel header or samples. Any other register fails with errBoundary.
KaSimAccess KaSimModule::waveformWindow(const KaSimImage &select, int readReg, int readCount)
{
    KaSimAccess out;
    const quint16 id = select.u16(0);
    const quint16 ch = select.u16(2);
    const quint32 offset = select.u32(4);
    auto fail = [&out, this](quint16 code) {
        m_lastDevError = code;
        out.exception = exDeviceFailure;
        return out;
    };
    const auto it = m_waveforms.constFind(id);
    if (it == m_waveforms.cend())
        return fail(errNoWaveform);
    const Waveform &w = it.value();
    const quint32 announced
            = m_faults.wfSamplesOverride >= 0 ? quint32(m_faults.wfSamplesOverride) : w.samples;
    KaSimImage img;
    if (readReg == KaSimRegs::wfInfo) {
        if (m_faults.wfInfoFail > 0) {
            --m_faults.wfInfoFail;
            return fail(errNoWfData);
        }
        KaSimWfInfoData d;
        d.id = id;
        d.sourceNum = w.source;
        d.freq = m_hw.adcFreq;
        d.ext = m_fw13;
        d.time = w.time;
        d.chMask = w.chMask;
        d.samplesPerCh = announced;
        // For example, 4096 samples at 128000 Hz give 32 ms.
        d.stampToEndMs = quint32(w.samples / m_hw.adcFreq * 1000);
        img = KaSimImage(KaSimBlocks::wfInfo(d));
    } else if (readReg == KaSimRegs::wfChHeader) {
        if (ch >= 32 || !(w.chMask >> ch & 1))
            return fail(errNoWfData);
        KaSimWfChHeaderData h;
        h.wfId = id;
        h.channel = ch;
        h.scale1 = sampleScale;
        h.chState = channelData(ch);
        img = KaSimImage(KaSimBlocks::wfChHeader(h));
    } else if (readReg == KaSimRegs::wfSamples) {
        if (ch >= 32 || !(w.chMask >> ch & 1))
            return fail(errNoWfData);
        // Each sample takes two registers, so readCount must be even and within maxSamplesPerRead
        // samples.
        if (readCount % 2 || readCount / 2 > KaSimRegs::maxSamplesPerRead)
            return fail(errWfSize);
        const int n = readCount / 2;
        // Written as a subtraction so it cannot overflow. Offset 4090 with 8 samples out of 4096
        // fails because 8 > 6.
        if (offset > w.samples || quint32(n) > w.samples - offset)
            return fail(errOutOfWfData);
        const QVector<qint32> s = KaSimModule::samples(m_opts, m_hw.adcFreq, ch, offset, n, id);
        img = KaSimImage(2 * readCount);
        for (int k = 0; k < n; ++k)
            img.setU32(4 * k, quint32(s[k]));
    } else {
        return fail(errBoundary);
    }
    img.resize(2 * readCount);
    out.regs = img.toRegs();
    return out;
}
