#pragma once

#include <QByteArray>
#include <QStringList>

class TkError;

namespace TkMeas {

class KaAcqChannelConfig;
class KaByteReader;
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

    // Nothing is decoded once err holds an error; the first error found goes
    // into err. Empty data means the module holds no configuration:
    // KaErrors::noValidConfig.
    static void parse(const QByteArray &data, KaModuleConfig *config, TkError &err);

private:
    KaConfigRecordDecoder(KaConfig *root, TkError &err);
    void run(const QByteArray &data);
    void decode(quint16 type, const KaByteReader &p);
    bool needs(const KaByteReader &p, int minimum);

    // Null when the module type has no such channel.
    KaAcqChannelConfig *acqChannel(int ch) const;
    KaDinChannelConfig *dinChannel(int index) const;
    KaDoutChannelConfig *relayChannel(const KaDoutChannelType *type, int index) const;

    bool applyRef(KaConfigRef *ref, const KaByteReader &p, int off);
    void applyNumberedRef(KaConfigRefNumbered *ref, const KaByteReader &p, int off);
    void applyAcqChRef(KaConfigRefAcqCh *ref, const KaByteReader &p, int off);
    void applyMeasRef(KaConfigRefMeas *ref, const KaByteReader &p, int off);

    void moduleName(const KaByteReader &p);
    void name(quint16 type, const KaByteReader &p);
    void channel(const KaByteReader &p);
    void sensor(const KaByteReader &p);
    void phaseTrig(const KaByteReader &p);
    void position(const KaByteReader &p);
    void measurement(const KaByteReader &p);
    void setpoint(const KaByteReader &p);
    void event(const KaByteReader &p);
    bool buildScheme(KaLogicScheme *scheme, const KaByteReader &p, int count);
    void string(const KaByteReader &p);
    void din(const KaByteReader &p);
    void relay(const KaByteReader &p);
    void wfSource(const KaByteReader &p);
    void dataExchange(const KaByteReader &p);

    KaConfig *m_root;
    TkError &m_err;
    QStringList m_strings;
};

} // namespace TkMeas
