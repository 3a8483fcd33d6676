/*
 * Defines the two families and the per-kind variant lists. Each family subclass fixes its system
 * row and its series. Each KaModuleKindTypeInfo instantiation builds one object per entry of its
 * kind's id table, once, and hands out raw pointers to them; defaultType and the visible list pick
 * from these pointers by index.
 */
#include "measurement/module/kamoduletypes.h"

#include "measurement/core/devicetypestdseries.h"
#include "measurement/module/kadiagnosticadcchinfo.h"
#include "measurement/module/kasysteminfo.h"

#include <memory>
#include <vector>

namespace TkMeas {

TessalSysModuleType::TessalSysModuleType(const QString &kindName, const KaModuleHwDescr *hw)
    : KaModuleTypeInfo(kindName, hw, KaSystemInfo::find(systemId))
{ }

const DeviceTypeSeries &TessalSysModuleType::deviceTypeSeries() const
{
    return DeviceTypeStdSeries::tessal();
}

NolaSysModuleType::NolaSysModuleType(const QString &kindName, const KaModuleHwDescr *hw)
    : KaModuleTypeInfo(kindName, hw, KaSystemInfo::find(systemId))
{ }

const DeviceTypeSeries &NolaSysModuleType::deviceTypeSeries() const
{
    return DeviceTypeStdSeries::nola();
}

template<class Family, class Kind>
KaModuleKindTypeInfo<Family, Kind>::KaModuleKindTypeInfo(const KaModuleHwDescr *hw)
    : Family(QString::fromLatin1(Kind::name), hw)
{ }

template<class Family, class Kind>
const QList<const DeviceTypeInfo *> &KaModuleKindTypeInfo<Family, Kind>::variants()
{
    // Built once on first use, kept until the program ends.
    static const std::vector<std::unique_ptr<const KaModuleKindTypeInfo>> objects = [] {
        std::vector<std::unique_ptr<const KaModuleKindTypeInfo>> v;
        for (const KaModuleLookupIds &ids : Kind::variants)
            v.emplace_back(new KaModuleKindTypeInfo(
                    KaModuleHwInfo::find(ids.devtypeId, ids.devmodId, ids.brdtypeId, ids.devrev)));
        return v;
    }();
    static const QList<const DeviceTypeInfo *> list = [] {
        QList<const DeviceTypeInfo *> l;
        for (const auto &object : objects)
            l.append(object.get());
        return l;
    }();
    return list;
}

template<class Family, class Kind>
const KaModuleKindTypeInfo<Family, Kind> *KaModuleKindTypeInfo<Family, Kind>::defaultType()
{
    // This is an index into the kind's id table. ACIN gives entry 1 in the first family and entry
    // 0 in the second; the other kinds give entry 0 in both.
    const int index = Family::systemId == TessalSysModuleType::systemId ? Kind::tessalDefault
                                                                        : Kind::nolaDefault;
    return static_cast<const KaModuleKindTypeInfo *>(variants().at(index));
}

template<class Family, class Kind>
QList<const DeviceTypeInfo *> KaModuleKindTypeInfo<Family, Kind>::modificationList() const
{
    return variants();
}

template<class Family, class Kind>
QList<const DeviceTypeInfo *> KaModuleKindTypeInfo<Family, Kind>::visibleModificationList() const
{
    // The first visibleCount variants, e.g. the first two of PXIN's four. The rest stay reachable
    // through modificationList and fromHwIds.
    static const QList<const DeviceTypeInfo *> list = variants().mid(0, Kind::visibleCount);
    return list;
}

template<class Family, class Kind>
QList<const KaDiagnosticAdcChInfo *>
KaModuleKindTypeInfo<Family, Kind>::diagnosticAdcChannels() const
{
    QList<const KaDiagnosticAdcChInfo *> list = KaModuleTypeInfo::diagnosticAdcChannels();
    // Only OUTK sets this flag; its list is then the three standard channels followed by relay
    // channels 0 to 3.
    if (Kind::relayDiagnostics) {
        for (int i = 0; i < 4; ++i)
            list.append(KaDiagnosticAdcHpRelChInfo::channel(i));
    }
    return list;
}

// These provide the code for the declarations marked extern in the header.
template class KaModuleKindTypeInfo<TessalSysModuleType, KaAcinKind>;
template class KaModuleKindTypeInfo<TessalSysModuleType, KaPxinKind>;
template class KaModuleKindTypeInfo<TessalSysModuleType, KaOutkKind>;
template class KaModuleKindTypeInfo<TessalSysModuleType, KaHubxKind>;
template class KaModuleKindTypeInfo<NolaSysModuleType, KaAcinKind>;
template class KaModuleKindTypeInfo<NolaSysModuleType, KaPxinKind>;
template class KaModuleKindTypeInfo<NolaSysModuleType, KaOutkKind>;
template class KaModuleKindTypeInfo<NolaSysModuleType, KaHubxKind>;

} // namespace TkMeas
