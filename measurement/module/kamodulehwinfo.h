#pragma once

#include <QtGlobal>

namespace TkMeas {

// One network port of a module: kind code, flag and a value.
struct KaNetPortHwInfo
{
    quint8 kind;
    quint8 flag;
    quint16 value;
};

// Acquisition capability of a hardware variant.
struct KaAcqHwInfo
{
    enum Flag : quint32 {
        AccelInput = 0x1,
        ExtMeasList = 0x2, // the extended measurement list is supported
    };
    static constexpr int maxConCodes = 4;

    quint32 flags;
    float inputRangeBound; // volts; positive for acceleration inputs, negative for probes
    double adcFreq; // Hz
    quint8 channelsCount;
    quint8 conCodesCount;
    quint32 conCodes[maxConCodes]; // sensor connection codes, see KaAcqSensorConTypes
};

// The description part of a hardware table row.
struct KaModuleHwDescr
{
    static constexpr int modelCount = 4;
    static constexpr int maxPorts = 6;

    const char *models[modelCount]; // the first is the model designation
    quint32 portsCount;
    KaNetPortHwInfo ports[maxPorts];
    const KaAcqHwInfo *acq; // null for modules without acquisition
    quint8 inputKind;
    quint8 flag;
    float param;
    quint8 dinCount;
    quint8 doutLpCount;
    quint8 doutHpCount;
};

// One row of the hardware table: the identity ids a variant answers to.
struct KaModuleHwInfo
{
    quint32 devtypeId;
    quint8 devmodId;
    quint8 brdtypeId;
    quint8 revMin;
    quint8 revMax;
    KaModuleHwDescr descr;

    static constexpr int rowCount = 17;

    // The description of the first row matching the ids, else the fallback
    // description. Only the low 16 bits of devtypeId and the low 8 bits of the
    // others count.
    static const KaModuleHwDescr *find(quint32 devtypeId, quint32 devmodId, quint32 brdtypeId,
                                       quint32 devrev);
    static const KaModuleHwDescr *fallback();
    // Row i (0 .. rowCount - 1) of the table.
    static const KaModuleHwInfo *row(int i);
    // The largest counts any row of the table has.
    static int maxAcqChannelsCount();
    static int maxDinCount();
    static int maxDoutLpCount();
    static int maxDoutHpCount();
};

} // namespace TkMeas
