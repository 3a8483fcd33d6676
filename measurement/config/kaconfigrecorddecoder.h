#pragma once

#include <QByteArray>
#include <QStringList>

class TkError;

namespace TkMeas {

class KaAcqChannelConfig;
class KaConfig;
class KaConfigRef;
class KaConfigRefAcqCh;
class KaConfigRefMeas;
class KaConfigRefNumbered;
class KaDinChannelConfig;
class KaDoutChannelConfig;
class KaDoutChannelType;
class KaLogicScheme;
class KaModuleConfig;

// Decodes the module's configuration record sequence into a configuration
// tree. Records are {u16 type, u16 payload length, payload padded to 4},
// little endian, ending with the end record; string records build a table
// that reference fields point into.
//
// The bytes come from the module and are checked as they are read: a record
// shorter than its type needs, a record that runs past the data, or data
// without an end record fails with KaErrors::invalidCfgBlockDataSize and the
// caller must not keep the tree. A non-finite float where a value or limit is
// expected leaves that field at its current value (a fresh tree's default).
class KaConfigRecordDecoder
{
public:
    enum RecordType : quint16 {
        ModuleName = 0x0001,
        AcqChannel = 0x0100,
        AcqChannelName = 0x0101,
        Sensor = 0x0102,
        PhaseTrig = 0x0103,
        Position = 0x0104,
        Measurement = 0x0200,
        MeasName = 0x0201,
        Setpoint = 0x0202,
        Event = 0x0300,
        EventName = 0x0301,
        String = 0x0400,
        Din = 0x0500,
        DinName = 0x0501,
        Relay = 0x0600,
        RelayName = 0x0601,
        WfSource = 0x0700,
        WfSourceName = 0x0701,
        DataExchange = 0x0800,
        End = 0xFFFF,
    };

    // err must hold success on entry, else nothing is decoded. Empty data
    // means the module holds no configuration: KaErrors::noValidConfig.
    static void parse(const QByteArray &data, KaModuleConfig *config, TkError *err);

private:
    class Payload;

    KaConfigRecordDecoder(KaConfig *root, TkError *err);
    void run(const QByteArray &data);
    void decode(quint16 type, const Payload &p);
    bool needs(const Payload &p, int minimum);

    // Null when the module type has no such channel.
    KaAcqChannelConfig *acqChannel(int ch) const;
    KaDinChannelConfig *dinChannel(int index) const;
    KaDoutChannelConfig *relayChannel(const KaDoutChannelType *type, int index) const;

    bool applyRef(KaConfigRef *ref, const Payload &p, int off);
    void applyNumberedRef(KaConfigRefNumbered *ref, const Payload &p, int off);
    void applyAcqChRef(KaConfigRefAcqCh *ref, const Payload &p, int off);
    void applyMeasRef(KaConfigRefMeas *ref, const Payload &p, int off);

    void moduleName(const Payload &p);
    void name(quint16 type, const Payload &p);
    void channel(const Payload &p);
    void sensor(const Payload &p);
    void phaseTrig(const Payload &p);
    void position(const Payload &p);
    void measurement(const Payload &p);
    void setpoint(const Payload &p);
    void event(const Payload &p);
    bool buildScheme(KaLogicScheme *scheme, const Payload &p, int count);
    void string(const Payload &p);
    void din(const Payload &p);
    void relay(const Payload &p);
    void wfSource(const Payload &p);
    void dataExchange(const Payload &p);

    KaConfig *m_root;
    TkError *m_err;
    QStringList m_strings;
};

} // namespace TkMeas
