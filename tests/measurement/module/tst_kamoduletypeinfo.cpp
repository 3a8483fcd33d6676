/*
 * Checks how KaModuleTypeInfo::fromHwIds maps a set of hardware ids (device type, modification,
 * board, revision, system) to one shared type description built on a row of the KaModuleHwInfo
 * table, and what that description then reports. fromHwIds_data lists every table row in both
 * system families, plus id sets that match no row or carry bits above a field's width. fromHwIds
 * checks the row, the family, the series and the names. The other slots check the unknown type,
 * each family's default types, the order and visibility of modification lists, type identity
 * across families, per-row capabilities and diagnostic ADC channels. Tests number table rows from
 * 1, and row 0 stands for the unknown type.
 */
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicetypeseries.h"
#include "measurement/core/devicetypestdseries.h"
#include "measurement/module/kadiagnosticadcchinfo.h"
#include "measurement/module/kamoduletypes.h"
#include "measurement/module/kasysteminfo.h"

#include <QtTest>

using namespace TkMeas;

namespace {

// A type description of another device family.
class OtherType : public DeviceTypeInfo
{
public:
    // The name equals that of the Tessal ACIN type, so isSameType must tell the two apart by
    // something other than the name.
    QString deviceTypeName() const override { return QStringLiteral("Tessal-ACIN"); }
    const DeviceTypeSeries &deviceTypeSeries() const override
    {
        return DeviceTypeStdSeries::unknown();
    }
    // The list holds only this object, the same shape the unknown type reports.
    QList<const DeviceTypeInfo *> modificationList() const override { return {this}; }
    QList<const DeviceInterface *> supportedInterfaces() const override { return {}; }
};

// Turns a 1-based test row number into the table's 0-based index, so row(1) is
// KaModuleHwInfo::row(0); the pointer into the table is compared by address with hwInfo().
const KaModuleHwDescr *row(int n)
{
    return &KaModuleHwInfo::row(n - 1)->descr;
}

} // namespace

class tst_KaModuleTypeInfo : public QObject
{
    Q_OBJECT
private slots:
    void fromHwIds_data();
    void fromHwIds();
    void unknownType();
    void defaults();
    void modificationLists();
    void isSameType();
    void capabilities_data();
    void capabilities();
    void diagnosticChannels();
};

void tst_KaModuleTypeInfo::fromHwIds_data()
{
    QTest::addColumn<quint32>("devtype");
    QTest::addColumn<quint32>("devmod");
    QTest::addColumn<quint32>("brd");
    QTest::addColumn<quint32>("rev");
    QTest::addColumn<quint32>("sys");
    // 0 means that no table row matches and fromHwIds must return the unknownType() singleton.
    QTest::addColumn<int>("row"); // 0: the unknown type
    // The systemId expected on the row found: 0 for the Tessal family and 1 for NOLA, matching the
    // name prefixes chosen below.
    QTest::addColumn<quint16>("family"); // the system row found
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("modName");

    // Every row of the table, in both families where it carries a variant.
    const struct
    {
        // t, m, b and r are the device type, modification, board and revision ids; row is the
        // expected 1-based row; kind is the type-name suffix, or nullptr where these ids must give
        // the unknown type.
        quint32 t, m, b, r;
        int row;
        const char *kind;
    } rows[] = {
            {2, 0, 0, 1, 0, nullptr}, {2, 0, 0, 3, 2, "ACIN"},   {2, 0, 0, 7, 3, "ACIN"},
            {6, 0, 0, 0, 4, "ACIN"},  {6, 0, 1, 1, 5, "ACIN"},   {2, 1, 0, 200, 6, "ACIN"},
            {2, 1, 1, 1, 7, "ACIN"},  {6, 1, 1, 255, 8, "ACIN"}, {4, 0, 0, 2, 0, nullptr},
            {4, 0, 0, 3, 10, "PXIN"}, {4, 0, 0, 4, 11, "PXIN"},  {4, 1, 0, 0, 12, "PXIN"},
            {4, 1, 1, 1, 13, "PXIN"}, {3, 0, 0, 3, 14, "OUTK"},  {3, 0, 0, 4, 15, "OUTK"},
            {5, 0, 0, 4, 16, "HUBX"}, {5, 0, 0, 5, 17, "HUBX"},
    };
    for (const auto &r : rows) {
        // Each entry yields two data rows; for example, {2,0,0,3,2,"ACIN"} gives "2,0,0,3 sys 0",
        // expecting "Tessal-ACIN", and "2,0,0,3 sys 1", expecting "NOLA ACIN".
        for (quint32 sys : {0u, 1u}) {
            const QString family = sys ? QStringLiteral("NOLA ") : QStringLiteral("Tessal-");
            const QString name = QStringLiteral("%1,%2,%3,%4 sys %5")
                                         .arg(r.t)
                                         .arg(r.m)
                                         .arg(r.b)
                                         .arg(r.r)
                                         .arg(sys);
            // The unknown type keeps family 0 and the Tessal-prefixed names whatever the system
            // id.
            if (!r.kind) {
                QTest::newRow(qPrintable(name))
                        << r.t << r.m << r.b << r.r << sys << 0 << quint16(0) << "Tessal-Unknown"
                        << "Tessal-UNKNOWN";
                continue;
            }
            // The modification name is the family prefix followed by the first model string of the
            // matched row.
            QTest::newRow(qPrintable(name))
                    << r.t << r.m << r.b << r.r << sys << r.row << quint16(sys)
                    << family + QLatin1String(r.kind)
                    << family + QString::fromUtf8(KaModuleHwInfo::row(r.row - 1)->descr.models[0]);
        }
    }
    // No row: the unknown type.
    const QString unk = QStringLiteral("Tessal-Unknown");
    const QString unkMod = QStringLiteral("Tessal-UNKNOWN");
    const quint16 tessal = 0, nola = 1;
    QTest::newRow("unknown devtype") << 9u << 0u << 0u << 0u << 0u << 0 << tessal << unk << unkMod;
    QTest::newRow("all zero") << 0u << 0u << 0u << 0u << 0u << 0 << tessal << unk << unkMod;
    // These ids match no row under either system id, so both cases expect the unknown Tessal
    // names.
    QTest::newRow("6 1 0 3 no row") << 6u << 1u << 0u << 3u << 0u << 0 << tessal << unk << unkMod;
    QTest::newRow("6 1 0 3 no row sys 1")
            << 6u << 1u << 0u << 3u << 1u << 0 << tessal << unk << unkMod;
    // The ids of row 7, listed above with revision 1, match nothing at revision 0.
    QTest::newRow("rev 0 misses row 7")
            << 2u << 1u << 1u << 0u << 0u << 0 << tessal << unk << unkMod;
    // Each id counts within its field; a system that names no family is the first.
    const QString acin = QStringLiteral("Tessal-ACIN");
    // The first model string of 1-based row n, used to build the expected modification names.
    const auto model = [](int row) {
        return QString::fromUtf8(KaModuleHwInfo::row(row - 1)->descr.models[0]);
    };
    // Only the bits within each id's field count: devmod 0x0101 acts as 1, so with revision 3 it
    // reaches row 6; the board and revision fields act the same way, and devtype and the system id
    // are cut to 16 bits.
    QTest::newRow("devmod 0x0101 is 1")
            << 2u << 0x0101u << 0u << 3u << 0u << 6 << tessal << acin << "Tessal-" + model(6);
    QTest::newRow("devtype 0x10002 is 2")
            << 0x10002u << 0u << 0u << 3u << 0u << 2 << tessal << acin << "Tessal-" + model(2);
    QTest::newRow("brdtype 0x101 is 1")
            << 2u << 1u << 0x101u << 1u << 0u << 7 << tessal << acin << "Tessal-" + model(7);
    QTest::newRow("devrev 0x103 is 3")
            << 2u << 0u << 0u << 0x103u << 0u << 2 << tessal << acin << "Tessal-" + model(2);
    // System ids 2 and 0xFFFF name no family, so the type falls back to the Tessal family with
    // systemId 0.
    QTest::newRow("system id 2 is the first family")
            << 2u << 0u << 0u << 3u << 2u << 2 << tessal << acin << "Tessal-" + model(2);
    QTest::newRow("system id 0xFFFF is the first family")
            << 4u << 0u << 0u << 4u << 0xFFFFu << 11 << tessal << "Tessal-PXIN"
            << "Tessal-" + model(11);
    // 0x10000 cuts to 0 (Tessal) and 0x10001 cuts to 1, which picks the NOLA series and names.
    QTest::newRow("system id 0x10000 is 0")
            << 2u << 0u << 0u << 3u << 0x10000u << 2 << tessal << acin << "Tessal-" + model(2);
    QTest::newRow("system id 0x10001 is 1")
            << 2u << 0u << 0u << 3u << 0x10001u << 2 << nola << "NOLA ACIN"
            << "NOLA " + model(2);
}

void tst_KaModuleTypeInfo::fromHwIds()
{
    QFETCH(quint32, devtype);
    QFETCH(quint32, devmod);
    QFETCH(quint32, brd);
    QFETCH(quint32, rev);
    QFETCH(quint32, sys);
    QFETCH(int, row);
    QFETCH(quint16, family);
    QFETCH(QString, typeName);
    QFETCH(QString, modName);
    // Never null: ids that match no row still give the unknown type.
    const KaModuleTypeInfo *type = KaModuleTypeInfo::fromHwIds(devtype, devmod, brd, rev, sys);
    QVERIFY(type);
    if (row == 0) {
        QCOMPARE(type, KaModuleTypeInfo::unknownType());
    } else {
        // hwInfo() must point at the matched row's descr inside the table, not at a copy.
        QCOMPARE(type->hwInfo(), ::row(row));
        QCOMPARE(type->systemInfo()->systemId, family);
        // The series follows the family: nola() for systemId 1, tessal() otherwise.
        QVERIFY(type->deviceTypeSeries()
                == (family ? DeviceTypeStdSeries::nola() : DeviceTypeStdSeries::tessal()));
    }
    QCOMPARE(type->deviceTypeName(), typeName);
    // The display name is expected to equal the type name.
    QCOMPARE(type->deviceTypeDisplayName(), typeName);
    QCOMPARE(type->deviceModificationName(), modName);
    // clone() hands back the same pointer, so these descriptions are shared and not dynamic.
    QCOMPARE(type->clone(), type);
    QVERIFY(!type->isDynamic());
}

void tst_KaModuleTypeInfo::unknownType()
{
    const KaModuleTypeInfo *unknown = KaModuleTypeInfo::unknownType();
    // Repeated calls give the same singleton.
    QCOMPARE(unknown, KaModuleTypeInfo::unknownType());
    QVERIFY(unknown->isUnknown());
    QCOMPARE(unknown->kindName(), QStringLiteral("Unknown"));
    QVERIFY(unknown->deviceTypeSeries() == DeviceTypeStdSeries::unknown());
    QCOMPARE(unknown->modificationList(), QList<const DeviceTypeInfo *>{unknown});
    QCOMPARE(unknown->visibleModificationList(), QList<const DeviceTypeInfo *>{unknown});
    // The unknown type uses the fallback descr, which is not one of the numbered table rows.
    QCOMPARE(unknown->hwInfo(), KaModuleHwInfo::fallback());
    QCOMPARE(unknown->acqChannelsCount(), 0);
    // The unknown type has no acquisition channels and no digital I/O, and it supports only
    // ethernet.
    QCOMPARE(unknown->doutLpCount() + unknown->doutHpCount() + unknown->dinCount(), 0);
    QCOMPARE(unknown->supportedInterfaces(),
             QList<const DeviceInterface *>{&DeviceInterfaces::ethernet()});
}

void tst_KaModuleTypeInfo::defaults()
{
    // The default row of a kind can differ between families (ACIN: row 7 for Tessal, row 3 for
    // NOLA) or be shared (PXIN, OUTK, HUBX).
    QCOMPARE(Tessal_ACIN_TypeInfo::defaultType()->hwInfo(), row(7));
    QCOMPARE(Nola_ACIN_TypeInfo::defaultType()->hwInfo(), row(3));
    QCOMPARE(Tessal_PXIN_TypeInfo::defaultType()->hwInfo(), row(11));
    QCOMPARE(Nola_PXIN_TypeInfo::defaultType()->hwInfo(), row(11));
    QCOMPARE(Tessal_OUTK_TypeInfo::defaultType()->hwInfo(), row(15));
    QCOMPARE(Nola_OUTK_TypeInfo::defaultType()->hwInfo(), row(15));
    QCOMPARE(Tessal_HUBX_TypeInfo::defaultType()->hwInfo(), row(17));
    QCOMPARE(Nola_HUBX_TypeInfo::defaultType()->hwInfo(), row(17));
    QCOMPARE(Nola_PXIN_TypeInfo::defaultType()->deviceTypeName(), QStringLiteral("NOLA PXIN"));
    QCOMPARE(Tessal_HUBX_TypeInfo::defaultType()->deviceTypeName(), QStringLiteral("Tessal-HUBX"));
    // defaultType() returns the same object on every call.
    QCOMPARE(Tessal_ACIN_TypeInfo::defaultType(), Tessal_ACIN_TypeInfo::defaultType());
}

void tst_KaModuleTypeInfo::modificationLists()
{
    // Maps each type in a list back to its 1-based row by comparing hwInfo pointers with every
    // table row; a type with no matching row adds nothing.
    const auto rows = [](const QList<const DeviceTypeInfo *> &list) {
        QList<int> result;
        for (const DeviceTypeInfo *t : list) {
            const auto *m = static_cast<const KaModuleTypeInfo *>(t);
            for (int i = 0; i < KaModuleHwInfo::rowCount; ++i) {
                if (m->hwInfo() == row(i + 1))
                    result.append(i + 1);
            }
        }
        return result;
    };
    const DeviceTypeInfo *acin = Nola_ACIN_TypeInfo::defaultType();
    // The full list starts with the default row. In every list checked here the visible list is a
    // leading part of the full one.
    QCOMPARE(rows(acin->modificationList()), (QList<int>{3, 7, 5, 8, 2, 6, 4}));
    QCOMPARE(rows(acin->visibleModificationList()), (QList<int>{3, 7, 5, 8}));
    const DeviceTypeInfo *pxin = Tessal_PXIN_TypeInfo::defaultType();
    QCOMPARE(rows(pxin->modificationList()), (QList<int>{11, 13, 10, 12}));
    QCOMPARE(rows(pxin->visibleModificationList()), (QList<int>{11, 13}));
    QCOMPARE(rows(Tessal_OUTK_TypeInfo::defaultType()->modificationList()), (QList<int>{15, 14}));
    QCOMPARE(rows(Tessal_OUTK_TypeInfo::defaultType()->visibleModificationList()), QList<int>{15});
    QCOMPARE(rows(Nola_HUBX_TypeInfo::defaultType()->modificationList()), (QList<int>{17, 16}));
    // Each family has its own objects for the same rows.
    QVERIFY(Tessal_ACIN_TypeInfo::defaultType()->modificationList()
            != Nola_ACIN_TypeInfo::defaultType()->modificationList());
}

void tst_KaModuleTypeInfo::isSameType()
{
    const KaModuleTypeInfo *tessalAcin = Tessal_ACIN_TypeInfo::defaultType();
    // The same kind counts as the same type across families and across modifications; another
    // kind, the unknown type, a foreign DeviceTypeInfo with an equal name and nullptr all do not.
    QVERIFY(tessalAcin->isSameType(Nola_ACIN_TypeInfo::defaultType()));
    QVERIFY(tessalAcin->isSameType(Tessal_ACIN_TypeInfo::defaultType()->modificationList().last()));
    QVERIFY(!tessalAcin->isSameType(Tessal_PXIN_TypeInfo::defaultType()));
    QVERIFY(!tessalAcin->isSameType(KaModuleTypeInfo::unknownType()));
    const OtherType other;
    QVERIFY(!tessalAcin->isSameType(&other));
    QVERIFY(!tessalAcin->isSameType(nullptr));
}

void tst_KaModuleTypeInfo::capabilities_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("adcFreq");
    QTest::addColumn<bool>("extMeas");
    QTest::addColumn<float>("rangeMin");
    QTest::addColumn<float>("rangeMax");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QStringList>("conTypes");
    QTest::addColumn<int>("din");
    QTest::addColumn<int>("lp");
    QTest::addColumn<int>("hp");
    const QStringList acin{"ka_sensor_contype_icp", "ka_sensor_contype_vout_pos_sup"};
    const QStringList pxin{"ka_sensor_contype_vout_neg_sup"};
    // Rows 3 and 11 expect a third of 128000 Hz (about 42666.67) and no external measurement; rows
    // 7 and 13 expect the full rate with external measurement.
    QTest::newRow("ACIN row 3") << 3 << 128000.0 / 3 << false << 0.f << 32.89f << 4 << acin << 1
                                << 2 << 0;
    QTest::newRow("ACIN row 7") << 7 << 128000.0 << true << 0.f << 32.89f << 4 << acin << 1 << 2
                                << 0;
    QTest::newRow("PXIN row 11") << 11 << 128000.0 / 3 << false << -30.3f << 0.f << 4 << pxin << 1
                                 << 2 << 0;
    QTest::newRow("PXIN row 13") << 13 << 128000.0 << true << -30.3f << 0.f << 4 << pxin << 1 << 2
                                 << 0;
    // OUTK expects no acquisition, no digital inputs, 1 low-power and 4 high-power outputs; HUBX
    // expects only 1 input and 2 low-power outputs.
    QTest::newRow("OUTK row 15") << 15 << 0.0 << false << 0.f << 0.f << 0 << QStringList() << 0 << 1
                                 << 4;
    QTest::newRow("HUBX row 17") << 17 << 0.0 << false << 0.f << 0.f << 0 << QStringList() << 1 << 2
                                 << 0;
}

void tst_KaModuleTypeInfo::capabilities()
{
    QFETCH(int, row);
    QFETCH(double, adcFreq);
    QFETCH(bool, extMeas);
    QFETCH(float, rangeMin);
    QFETCH(float, rangeMax);
    QFETCH(int, channels);
    QFETCH(QStringList, conTypes);
    QFETCH(int, din);
    QFETCH(int, lp);
    QFETCH(int, hp);
    const KaModuleHwInfo *r = KaModuleHwInfo::row(row - 1);
    // The type is built from the row's own ids at its minimum revision under system 1, so revMin
    // itself must still select that row.
    const KaModuleTypeInfo *type
            = KaModuleTypeInfo::fromHwIds(r->devtypeId, r->devmodId, r->brdtypeId, r->revMin, 1);
    QCOMPARE(type->hwInfo(), &r->descr);
    // QCOMPARE on doubles and floats compares fuzzily, so 128000.0 / 3 need not match to the last
    // bit.
    QCOMPARE(type->adcFreq(), adcFreq);
    QCOMPARE(type->acqExtMeasSupported(), extMeas);
    QCOMPARE(type->acqInputRangeMin(), rangeMin);
    QCOMPARE(type->acqInputRangeMax(), rangeMax);
    QCOMPARE(type->acqChannelsCount(), channels);
    QStringList ids;
    // Sensor connection types are compared by id and in order.
    for (const KaAcqSensorConType *t : type->sensorConTypes())
        ids << t->id();
    QCOMPARE(ids, conTypes);
    QCOMPARE(type->dinCount(), din);
    QCOMPARE(type->doutLpCount(), lp);
    QCOMPARE(type->doutHpCount(), hp);
}

void tst_KaModuleTypeInfo::diagnosticChannels()
{
    const auto numbers = [](const KaModuleTypeInfo *type) {
        QList<int> n;
        for (const KaDiagnosticAdcChInfo *ch : type->diagnosticAdcChannels())
            n << ch->number();
        return n;
    };
    // OUTK lists channels 0 to 2 and 8 to 11 in both families; the last is the fourth high-power
    // relay, while the other kinds and the unknown type list only 0 to 2.
    QCOMPARE(numbers(Tessal_OUTK_TypeInfo::defaultType()), (QList<int>{0, 1, 2, 8, 9, 10, 11}));
    QCOMPARE(numbers(Nola_OUTK_TypeInfo::defaultType()), (QList<int>{0, 1, 2, 8, 9, 10, 11}));
    QCOMPARE(Tessal_OUTK_TypeInfo::defaultType()->diagnosticAdcChannels().last()->displayName(),
             QStringLiteral("High Power Relay 4"));
    QCOMPARE(numbers(Tessal_ACIN_TypeInfo::defaultType()), (QList<int>{0, 1, 2}));
    QCOMPARE(numbers(Nola_HUBX_TypeInfo::defaultType()), (QList<int>{0, 1, 2}));
    QCOMPARE(numbers(KaModuleTypeInfo::unknownType()), (QList<int>{0, 1, 2}));
}

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_KaModuleTypeInfo)
#include "tst_kamoduletypeinfo.moc"
