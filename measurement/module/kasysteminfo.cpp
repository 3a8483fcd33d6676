/*
 * Holds the system-family table and looks rows up by system id.
 */
#include "measurement/module/kasysteminfo.h"

namespace TkMeas {

namespace {

constexpr KaSystemInfo systems[KaSystemInfo::rowCount] = {
        {0, "Tessal", "Tessal", "-", "tessal-", "_orbeta-tessal-mb._tcp", "Orbeta",
         "orbeta.example"},
        {1, "NOLA", "NOLA", " ", "nola-", "_vm-nola-mb._tcp", "Velmora", "velmora.example"},
};

} // namespace

const KaSystemInfo *KaSystemInfo::find(quint32 systemId)
{
    const KaSystemInfo *row = findExact(quint16(systemId));
    // Only the low 16 bits are kept, and an id with no row falls back to the first row. So 0x10001
    // finds the row with id 1, and 7 finds the first row.
    return row ? row : &systems[0];
}

const KaSystemInfo *KaSystemInfo::findExact(quint32 systemId)
{
    for (const KaSystemInfo &row : systems) {
        if (row.systemId == systemId)
            return &row;
    }
    return nullptr;
}

const KaSystemInfo *KaSystemInfo::defaultInfo()
{
    return &systems[0];
}

} // namespace TkMeas
