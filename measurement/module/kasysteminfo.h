#pragma once

#include <QtGlobal>

namespace TkMeas {

// One module family of the system table.
struct KaSystemInfo
{
    quint16 systemId;
    const char *familyName;
    const char *displayName;
    const char *separator; // between the display name and a kind or model name
    const char *hostNamePrefix;
    const char *serviceType; // the mDNS service type the family announces
    const char *makerName;
    const char *makerDomain;

    static constexpr int rowCount = 2;

    // The row with the id (16 bits count), else the first row.
    static const KaSystemInfo *find(quint32 systemId);
    // The row with exactly this id, or null.
    static const KaSystemInfo *findExact(quint32 systemId);
    static const KaSystemInfo *defaultInfo();
};

} // namespace TkMeas
