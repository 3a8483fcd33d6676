#pragma once

#include "measurement/discovery/netautodiscoveryrecordinfo.h"

#include <QSet>

namespace TkMeas {

// A module's identity as its TXT record announces it.
class KaNetAutodiscoveryRecordInfo : public NetAutodiscoveryRecordInfo
{
public:
    KaNetAutodiscoveryRecordInfo();
    KaNetAutodiscoveryRecordInfo(const KaNetAutodiscoveryRecordInfo &other);
    ~KaNetAutodiscoveryRecordInfo() override;

    // clone() as a module record: every subclass of this one is.
    std::unique_ptr<KaNetAutodiscoveryRecordInfo> moduleClone() const;

    // Known keys fill their fields; numbers must be plain decimal within 32
    // bits, else the field is 0. A key missing from the map keeps its field.
    void parseAttributes(const Mdns::Attributes &attributes) override;

    QString serial;
    QString devName;
    QString devType;
    quint32 devRev = 0;
    quint32 brdTypeId = 0;
    QString brdType;
    QString fwVer;
    QString hwType;
    quint32 hwRev = 0;
    QString sysType;
    QString clkId;
    quint32 devTypeId = 0;
    quint32 devModId = 0;
    quint32 systemId = 0;

private:
    // Keys met in earlier updates, to tell when one goes missing.
    QSet<QString> m_seenKeys;
};

} // namespace TkMeas
