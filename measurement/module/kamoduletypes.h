/*
 * Declares the two module families and the four module kinds, and combines them in a template that
 * makes one type object per hardware variant. A kind is a set of compile-time constants: its name,
 * the ordered id table its variants are built from, how many of them are offered for choice, and
 * its default index in each family. The template reads these constants, and the family base
 * supplies the system row and the series.
 */
#pragma once

#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

// The module types of the first family (system id 0).
class TessalSysModuleType : public KaModuleTypeInfo
{
public:
    // defaultType compares this id to pick a kind's default for this family, and the constructor
    // uses it to look up the system row.
    static constexpr quint16 systemId = 0;

    TessalSysModuleType(const QString &kindName, const KaModuleHwDescr *hw);
    const DeviceTypeSeries &deviceTypeSeries() const override;
};

// The module types of the second family (system id 1).
class NolaSysModuleType : public KaModuleTypeInfo
{
public:
    static constexpr quint16 systemId = 1;

    NolaSysModuleType(const QString &kindName, const KaModuleHwDescr *hw);
    const DeviceTypeSeries &deviceTypeSeries() const override;
};

// The ids a variant is looked up by in the hardware table.
struct KaModuleLookupIds
{
    // The widths match the bits fromHwIds counts: 16 for the device type and 8 for the others.
    quint16 devtypeId;
    quint8 devmodId;
    quint8 brdtypeId;
    quint8 devrev;
};

// What distinguishes the module kinds: name, variants in list order, how many
// of them users may choose, and each family's default variant.
struct KaAcinKind
{
    static constexpr const char *name = "ACIN";
    // Order matters here. A position in this table is the index into variants(), and both the
    // defaults and visibleCount refer to it. For ACIN the first four entries are offered, while
    // the last three are only matched by ids.
    static constexpr KaModuleLookupIds variants[]
            = {{2, 0, 0, 4}, {2, 1, 1, 1}, {6, 0, 1, 1}, {6, 1, 1, 1},
               {2, 0, 0, 3}, {2, 1, 0, 3}, {6, 0, 0, 3}};
    static constexpr int visibleCount = 4;
    // These index into the table above: the first family defaults to {2, 1, 1, 1} and the second
    // to {2, 0, 0, 4}.
    static constexpr int tessalDefault = 1;
    static constexpr int nolaDefault = 0;
    // When true, the kind adds four relay diagnostic channels after the three standard ones.
    static constexpr bool relayDiagnostics = false;
};

struct KaPxinKind
{
    static constexpr const char *name = "PXIN";
    static constexpr KaModuleLookupIds variants[]
            = {{4, 0, 0, 4}, {4, 1, 1, 1}, {4, 0, 0, 3}, {4, 1, 0, 3}};
    static constexpr int visibleCount = 2;
    static constexpr int tessalDefault = 0;
    static constexpr int nolaDefault = 0;
    static constexpr bool relayDiagnostics = false;
};

struct KaOutkKind
{
    static constexpr const char *name = "OUTK";
    static constexpr KaModuleLookupIds variants[] = {{3, 0, 0, 4}, {3, 0, 0, 3}};
    static constexpr int visibleCount = 1;
    static constexpr int tessalDefault = 0;
    static constexpr int nolaDefault = 0;
    static constexpr bool relayDiagnostics = true;
};

struct KaHubxKind
{
    static constexpr const char *name = "HUBX";
    static constexpr KaModuleLookupIds variants[] = {{5, 0, 0, 5}, {5, 0, 0, 3}};
    static constexpr int visibleCount = 1;
    static constexpr int tessalDefault = 0;
    static constexpr int nolaDefault = 0;
    static constexpr bool relayDiagnostics = false;
};

// One module kind of one family; each hardware variant is one static object.
template<class Family, class Kind>
class KaModuleKindTypeInfo : public Family
{
public:
    // Uses Kind::name as the kind name, read as Latin-1, and takes the system row from Family.
    explicit KaModuleKindTypeInfo(const KaModuleHwDescr *hw);

    static const KaModuleKindTypeInfo *defaultType();

    QList<const DeviceTypeInfo *> modificationList() const override;
    QList<const DeviceTypeInfo *> visibleModificationList() const override;
    QList<const KaDiagnosticAdcChInfo *> diagnosticAdcChannels() const override;

private:
    // All objects of an instantiation live in this function's static table; defaultType and the
    // list overrides read through it.
    static const QList<const DeviceTypeInfo *> &variants();
};

using Tessal_ACIN_TypeInfo = KaModuleKindTypeInfo<TessalSysModuleType, KaAcinKind>;
using Tessal_PXIN_TypeInfo = KaModuleKindTypeInfo<TessalSysModuleType, KaPxinKind>;
using Tessal_OUTK_TypeInfo = KaModuleKindTypeInfo<TessalSysModuleType, KaOutkKind>;
using Tessal_HUBX_TypeInfo = KaModuleKindTypeInfo<TessalSysModuleType, KaHubxKind>;
using Nola_ACIN_TypeInfo = KaModuleKindTypeInfo<NolaSysModuleType, KaAcinKind>;
using Nola_PXIN_TypeInfo = KaModuleKindTypeInfo<NolaSysModuleType, KaPxinKind>;
using Nola_OUTK_TypeInfo = KaModuleKindTypeInfo<NolaSysModuleType, KaOutkKind>;
using Nola_HUBX_TypeInfo = KaModuleKindTypeInfo<NolaSysModuleType, KaHubxKind>;

// Marked extern so that files including this header use the instantiations compiled in
// kamoduletypes.cpp.
extern template class KaModuleKindTypeInfo<TessalSysModuleType, KaAcinKind>;
extern template class KaModuleKindTypeInfo<TessalSysModuleType, KaPxinKind>;
extern template class KaModuleKindTypeInfo<TessalSysModuleType, KaOutkKind>;
extern template class KaModuleKindTypeInfo<TessalSysModuleType, KaHubxKind>;
extern template class KaModuleKindTypeInfo<NolaSysModuleType, KaAcinKind>;
extern template class KaModuleKindTypeInfo<NolaSysModuleType, KaPxinKind>;
extern template class KaModuleKindTypeInfo<NolaSysModuleType, KaOutkKind>;
extern template class KaModuleKindTypeInfo<NolaSysModuleType, KaHubxKind>;

} // namespace TkMeas
