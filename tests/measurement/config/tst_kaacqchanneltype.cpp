/*
 * Checks the acquisition channel type table. Each row of table_data pairs one channel type object
 * with the id, name, code, flags, secondary types and sensor type it should report, and with the
 * measurement groups it should offer on two module types. table() compares every accessor against
 * its row. The helpers turn lists of type objects into id lists, so a failing QCOMPARE prints
 * readable ids. list() checks the order of all() and the fallback of fromCode for unused codes.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameastype.h"

#include <QtTest>

using namespace TkMeas;

// Registers the pointer type so that it can serve as a QTest column and a QFETCH target.
Q_DECLARE_METATYPE(const TkMeas::KaAcqChannelType *)

namespace {

// The measurement types of a list of single-measurement group types.
QStringList measIds(const QList<const KaMeasGroupType *> &groups)
{
    QStringList ids;
    for (const KaMeasGroupType *g : groups) {
        const QList<const KaMeasType *> types = g->measTypes();
        // A group holding anything other than exactly one measurement type shows as "?", so the
        // row comparison fails on that group.
        ids << (types.size() == 1 ? types.first()->id() : QStringLiteral("?"));
    }
    return ids;
}

QStringList idsOf(const QList<const KaAcqChannelType *> &types)
{
    QStringList ids;
    for (const KaAcqChannelType *t : types)
        ids << t->id();
    return ids;
}

QStringList idsOf(const QList<const KaAcqSensorType *> &types)
{
    QStringList ids;
    for (const KaAcqSensorType *t : types)
        ids << t->id();
    return ids;
}

// Prefixes each short name, so {"rot_speed"} gives "ka_meas_rot_speed". This keeps the rows short.
QStringList meas(std::initializer_list<const char *> names)
{
    QStringList ids;
    for (const char *n : names)
        ids << QStringLiteral("ka_meas_") + QLatin1String(n);
    return ids;
}

} // namespace

// The channel type table, row by row.
class tst_KaAcqChannelType : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void list();
};

void tst_KaAcqChannelType::table_data()
{
    QTest::addColumn<const KaAcqChannelType *>("type");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("phaseTrig");
    QTest::addColumn<bool>("position");
    QTest::addColumn<QStringList>("secondary");
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QStringList>("groups"); // on a module without extended measurements
    QTest::addColumn<QStringList>("groupsExt"); // on one with them
    QTest::addColumn<QStringList>("defaults");

    const QStringList plainVa
            = meas({"vibro_accel", "vibro_vel", "vibro_disp", "volt_dc", "vibro_accel_nx_amp",
                    "vibro_accel_nx_pha", "vibro_vel_nx_amp", "vibro_vel_nx_pha",
                    "vibro_disp_nx_amp", "vibro_disp_nx_pha"});
    // Differs from plainVa only by ka_meas_vibro_accel_hf in second place, which only the module
    // with extended measurements offers.
    const QStringList extVa
            = meas({"vibro_accel", "vibro_accel_hf", "vibro_vel", "vibro_disp", "volt_dc",
                    "vibro_accel_nx_amp", "vibro_accel_nx_pha", "vibro_vel_nx_amp",
                    "vibro_vel_nx_pha", "vibro_disp_nx_amp", "vibro_disp_nx_pha"});
    // The same list fills both group columns: a radial vibration channel offers the same groups on
    // both modules.
    const QStringList radial = meas(
            {"vibro_disp", "volt_gap", "vibro_disp_nx_amp", "vibro_disp_nx_pha", "vibro_smax"});
    // Code 0 belongs to the unknown row. table() skips the fromCode check for it, because list()
    // shows that 0 reaches unknown only as a fallback.
    QTest::newRow("unknown") << &KaAcqChannelTypes::unknown() << "ka_chtype_unknown"
                             << "Unknown" << 0 << false << false << QStringList()
                             << "ka_sensor_type_unknown" << QStringList() << QStringList()
                             << QStringList();
    QTest::newRow("vibroAccel") << &KaAcqChannelTypes::vibroAccel() << "ka_chtype_vibro_accel"
                                << "Vibroacceleration" << 1 << false << false << QStringList()
                                << "ka_sensor_type_accel" << plainVa << extVa
                                << meas({"vibro_accel", "vibro_vel"});
    // The radial vibration type names itself as its one secondary channel type.
    QTest::newRow("radialVibration")
            << &KaAcqChannelTypes::radialVibration() << "ka_chtype_radial_vibr"
            << "Radial vibration" << 2 << false << false << QStringList{"ka_chtype_radial_vibr"}
            << "ka_sensor_type_proximeter" << radial << radial << meas({"vibro_disp", "volt_gap"});
    // The only row with phaseTrig set, so it is the only one whose isNotPhaseTrigger is false.
    QTest::newRow("phaseTrigger") << &KaAcqChannelTypes::phaseTrigger() << "ka_chtype_phase_trig"
                                  << "Phase trigger" << 3 << true << false << QStringList()
                                  << "ka_sensor_type_proximeter" << meas({"rot_speed"})
                                  << meas({"rot_speed"}) << meas({"rot_speed"});
    QTest::newRow("axialPosition")
            << &KaAcqChannelTypes::axialPosition() << "ka_chtype_axial_pos"
            << "Axial Position" << 4 << false << true << QStringList()
            << "ka_sensor_type_proximeter" << meas({"position", "volt_gap"})
            << meas({"position", "volt_gap"}) << meas({"position", "volt_gap"});
}

void tst_KaAcqChannelType::table()
{
    QFETCH(const KaAcqChannelType *, type);
    QFETCH(int, code);
    QFETCH(bool, phaseTrig);
    QFETCH(QString, sensor);
    QTEST(type->id(), "id");
    QTEST(type->displayName(), "name");
    // Rows with code 0 skip this check; a nonzero code must lead back to the very same object.
    if (code)
        QCOMPARE(&KaAcqChannelTypes::fromCode(code), type);
    QCOMPARE(type->hasPhaseTrig(), phaseTrig);
    // The two flags must always be each other's negation.
    QCOMPARE(type->isNotPhaseTrigger(), !phaseTrig);
    QTEST(type->hasPosition(), "position");
    QTEST(idsOf(type->secondaryChTypes()), "secondary");

    const KaModuleTypeInfo *plain = ConfigFixture::acin();
    const KaModuleTypeInfo *ext = ConfigFixture::acin128();
    // On the plain module each channel type offers exactly one sensor type, the row's, and the
    // extended module defaults to that same type.
    QCOMPARE(idsOf(type->sensorTypes(plain)), QStringList{sensor});
    QCOMPARE(type->defaultSensorType(ext)->id(), sensor);
    QTEST(measIds(type->measGroupTypes(plain)), "groups");
    QTEST(measIds(type->measGroupTypes(ext)), "groupsExt");
    QTEST(measIds(type->defaultMeasGroupTypes(plain)), "defaults");
    // The defaults are the same on both modules, so one column serves both checks.
    QTEST(measIds(type->defaultMeasGroupTypes(ext)), "defaults");
    // Each default group type is the very object of the allowed list.
    for (const KaMeasGroupType *g : type->defaultMeasGroupTypes(plain))
        QVERIFY(type->measGroupTypes(plain).contains(g));
    // On the extended module each group id is "measgroup_single_" followed by its one measurement
    // id, e.g. measgroup_single_ka_meas_rot_speed.
    for (const KaMeasGroupType *g : type->measGroupTypes(ext))
        QCOMPARE(g->id(), "measgroup_single_" + g->measTypes().first()->id());
}

void tst_KaAcqChannelType::list()
{
    // all() leaves out unknown and lists the four real types in code order 1 to 4.
    QCOMPARE(KaAcqChannelTypes::all(),
             (QList<const KaAcqChannelType *>{
                     &KaAcqChannelTypes::vibroAccel(), &KaAcqChannelTypes::radialVibration(),
                     &KaAcqChannelTypes::phaseTrigger(), &KaAcqChannelTypes::axialPosition()}));
    // Zero, codes past the table, negative codes and large codes all fall back to the unknown type
    // rather than failing.
    for (int code : {0, 5, -1, 65535})
        QCOMPARE(&KaAcqChannelTypes::fromCode(code), &KaAcqChannelTypes::unknown());
}

QTEST_GUILESS_MAIN(tst_KaAcqChannelType)
#include "tst_kaacqchanneltype.moc"
