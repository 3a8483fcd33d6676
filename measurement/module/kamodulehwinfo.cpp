/*
 * Holds the constant hardware table: one row per module variant, matched by device type, model,
 * board type and a revision range, with a description of the ports, acquisition capability and
 * channel counts. find scans the rows in order and falls back to a description with zero counts
 * and no acquisition when no row matches, so callers always get a description. The max...
 * functions fold over every row once and keep the results in statics.
 */
#include "measurement/module/kamodulehwinfo.h"

#include <algorithm>

namespace TkMeas {

namespace {

// Fields in order: flags, input range bound, ADC frequency (128000 / 3, about 42666.7 Hz), 4
// channels, 2 connection codes, the codes {1, 2}.
constexpr KaAcqHwInfo acqA1{KaAcqHwInfo::AccelInput, 32.809734f, 128000.0 / 3, 4, 2, {1, 2}};
constexpr KaAcqHwInfo acqA2{KaAcqHwInfo::AccelInput, 32.89f, 128000.0 / 3, 4, 2, {1, 2}};
// Like acqA2 but with the extended measurement list and an ADC frequency of 128000 Hz.
constexpr KaAcqHwInfo acqA3{
        KaAcqHwInfo::AccelInput | KaAcqHwInfo::ExtMeasList, 32.89f, 128000.0, 4, 2, {1, 2}};
// No flags, so not an acceleration input; a negative range bound and one connection code, 3.
constexpr KaAcqHwInfo acqP1{0, -30.309734f, 128000.0 / 3, 4, 1, {3}};
constexpr KaAcqHwInfo acqP2{0, -30.3f, 128000.0 / 3, 4, 1, {3}};
constexpr KaAcqHwInfo acqP3{KaAcqHwInfo::ExtMeasList, -30.3f, 128000.0, 4, 1, {3}};

constexpr quint32 onePort = 1;
constexpr quint32 hubPorts = 6;
// Fills portsCount and ports of a description: one port {1, 0, 0}; the other five entries of ports
// are zero-initialised.
#define KA_ONE_PORT                                                                                \
    onePort,                                                                                       \
    {                                                                                              \
        {                                                                                          \
            1, 0, 0                                                                                \
        }                                                                                          \
    }
// Fills portsCount and ports with all six entries: four {1, 0, 5}, then two {3, 1, 30}.
#define KA_HUB_PORTS                                                                               \
    hubPorts,                                                                                      \
    {                                                                                              \
        {1, 0, 5}, {1, 0, 5}, {1, 0, 5}, {1, 0, 5}, {3, 1, 30},                                    \
        {                                                                                          \
            3, 1, 30                                                                               \
        }                                                                                          \
    }

// Search order matters: the first matching row wins. No two rows overlap.
constexpr KaModuleHwInfo rows[KaModuleHwInfo::rowCount] = {
        {2,
         0,
         0,
         0,
         2,
         {{"ACIN-4C42-A", "KA-ACIN-A", "ACIN4-42", "ACIN"},
          KA_ONE_PORT,
          &acqA1,
          1,
          1,
          30.25f,
          0,
          1,
          0}},
        {2,
         0,
         0,
         3,
         3,
         {{"ACIN-4C42-B", "KA-ACIN-B", "ACIN4-42", "ACIN"},
          KA_ONE_PORT,
          &acqA2,
          1,
          1,
          30.25f,
          1,
          2,
          0}},
        {2,
         0,
         0,
         4,
         255,
         {{"ACIN-4C42-C", "KA-ACIN-C", "ACIN4-42", "ACIN"},
          KA_ONE_PORT,
          &acqA2,
          1,
          1,
          33.3f,
          1,
          2,
          0}},
        {6,
         0,
         0,
         0,
         255,
         {{"ACIN-4C42-D", "KA-ACIN-D", "ACIN4-42", "ACIN"},
          KA_ONE_PORT,
          &acqA2,
          1,
          1,
          30.25f,
          1,
          2,
          0}},
        {6,
         0,
         1,
         1,
         255,
         {{"ACIN-4C42-E", "KA-ACIN-E", "ACIN4-42", "ACIN"},
          KA_ONE_PORT,
          &acqA2,
          1,
          1,
          33.3f,
          1,
          2,
          0}},
        {2,
         1,
         0,
         0,
         255,
         {{"ACIN-4C128-A", "KA-ACIN-HA", "ACIN4-128", "ACIN"},
          KA_ONE_PORT,
          &acqA3,
          1,
          1,
          30.25f,
          1,
          2,
          0}},
        {2,
         1,
         1,
         1,
         255,
         {{"ACIN-4C128-B", "KA-ACIN-HB", "ACIN4-128", "ACIN"},
          KA_ONE_PORT,
          &acqA3,
          1,
          1,
          33.3f,
          1,
          2,
          0}},
        {6,
         1,
         1,
         1,
         255,
         {{"ACIN-4C128-C", "KA-ACIN-HC", "ACIN4-128", "ACIN"},
          KA_ONE_PORT,
          &acqA3,
          1,
          1,
          33.3f,
          1,
          2,
          0}},
        {4,
         0,
         0,
         0,
         2,
         {{"PXIN-4C42-A", "KA-PXIN-A", "PXIN4-42", "PXIN"},
          KA_ONE_PORT,
          &acqP1,
          2,
          1,
          30.25f,
          0,
          1,
          0}},
        {4,
         0,
         0,
         3,
         3,
         {{"PXIN-4C42-B", "KA-PXIN-B", "PXIN4-42", "PXIN"},
          KA_ONE_PORT,
          &acqP2,
          2,
          1,
          30.25f,
          1,
          2,
          0}},
        {4,
         0,
         0,
         4,
         255,
         {{"PXIN-4C42-C", "KA-PXIN-C", "PXIN4-42", "PXIN"},
          KA_ONE_PORT,
          &acqP2,
          2,
          1,
          33.3f,
          1,
          2,
          0}},
        {4,
         1,
         0,
         0,
         255,
         {{"PXIN-4C128-A", "KA-PXIN-HA", "PXIN4-128", "PXIN"},
          KA_ONE_PORT,
          &acqP3,
          2,
          1,
          30.25f,
          1,
          2,
          0}},
        {4,
         1,
         1,
         1,
         255,
         {{"PXIN-4C128-B", "KA-PXIN-HB", "PXIN4-128", "PXIN"},
          KA_ONE_PORT,
          &acqP3,
          2,
          1,
          33.3f,
          1,
          2,
          0}},
        {3,
         0,
         0,
         0,
         3,
         {{"OUTK-4HP-A", "KA-OUTK-A", "OUTK4", "OUTK"},
          KA_ONE_PORT,
          nullptr,
          0,
          1,
          30.25f,
          0,
          1,
          4}},
        {3,
         0,
         0,
         4,
         255,
         {{"OUTK-4HP-B", "KA-OUTK-B", "OUTK4", "OUTK"},
          KA_ONE_PORT,
          nullptr,
          0,
          1,
          33.3f,
          0,
          1,
          4}},
        {5,
         0,
         0,
         0,
         4,
         {{"HUBX-6P-A", "KA-HUBX-A", "HUBX6", "HUBX"},
          KA_HUB_PORTS,
          nullptr,
          0,
          1,
          30.25f,
          1,
          2,
          0}},
        {5,
         0,
         0,
         5,
         255,
         {{"HUBX-6P-B", "KA-HUBX-B", "HUBX6", "HUBX"},
          KA_HUB_PORTS,
          nullptr,
          0,
          1,
          33.3f,
          1,
          2,
          0}},
};

// Returned when no row matches: one port, no acquisition, zero channel counts, so code driven by
// the counts treats an unknown module as having no channels.
constexpr KaModuleHwDescr fallbackDescr{
        {"UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"}, KA_ONE_PORT, nullptr, 0, 0, 0.0f, 0, 0, 0};

#undef KA_ONE_PORT
#undef KA_HUB_PORTS

} // namespace

// Returns a pointer into static storage, never null. Example: ids 2, 0, 0 with revision 3 skip the
// first row (revisions 0 to 2) and match ACIN-4C42-B (3 to 3); revision 4 matches ACIN-4C42-C. A
// devtypeId of 0x10002 is cut to 2 and matches the same rows.
const KaModuleHwDescr *KaModuleHwInfo::find(quint32 devtypeId, quint32 devmodId, quint32 brdtypeId,
                                            quint32 devrev)
{
    // Cutting to the row field widths first lets the comparisons below be plain equality.
    const quint16 type = quint16(devtypeId);
    const quint8 mod = quint8(devmodId);
    const quint8 brd = quint8(brdtypeId);
    const quint8 rev = quint8(devrev);
    // The rows array has exactly rowCount entries; with fewer initialisers the rest would be zero
    // rows answering to ids 0, 0, 0 at revision 0, so rowCount must change with the table.
    for (const KaModuleHwInfo &r : rows) {
        if (r.devtypeId == type && r.devmodId == mod && r.brdtypeId == brd && r.revMin <= rev
            && rev <= r.revMax)
            return &r.descr;
    }
    return &fallbackDescr;
}

const KaModuleHwDescr *KaModuleHwInfo::fallback()
{
    return &fallbackDescr;
}

namespace {

// Applies count to every row's description and keeps the largest result; the fallback description
// is left out, and its counts are all zero anyway.
template<typename Count>
int maxOverRows(Count count)
{
    int most = 0;
    for (const KaModuleHwInfo &r : rows)
        most = std::max(most, count(r.descr));
    return most;
}

} // namespace

int KaModuleHwInfo::maxAcqChannelsCount()
{
    // With the current table every acquisition variant has 4 channels, so this is 4; rows without
    // acquisition count 0.
    static const int most = maxOverRows(
            [](const KaModuleHwDescr &d) { return d.acq ? int(d.acq->channelsCount) : 0; });
    return most;
}

int KaModuleHwInfo::maxDinCount()
{
    // With the current table only the hub rows have one discrete input, so this is 1.
    static const int most = maxOverRows([](const KaModuleHwDescr &d) { return int(d.dinCount); });
    return most;
}

int KaModuleHwInfo::maxDoutLpCount()
{
    // The hub rows give 2, more than the 1 of the other rows.
    static const int most
            = maxOverRows([](const KaModuleHwDescr &d) { return int(d.doutLpCount); });
    return most;
}

int KaModuleHwInfo::maxDoutHpCount()
{
    // The OUTK rows give 4; every other row has 0.
    static const int most
            = maxOverRows([](const KaModuleHwDescr &d) { return int(d.doutHpCount); });
    return most;
}

const KaModuleHwInfo *KaModuleHwInfo::row(int i)
{
    // Out-of-range indices give null instead of reading past the array.
    return i >= 0 && i < rowCount ? &rows[i] : nullptr;
}

} // namespace TkMeas
