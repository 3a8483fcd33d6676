/*
 * Tests the instance-id machinery: a registry that records ids per object type, hands out fresh
 * ones and refuses duplicates and non-positive ids, the objects that register through it, and the
 * reference type they load and save. HLObjectInstance binds a reference to a registry: registering
 * with id 0 takes a fresh id, and a refused registration leaves the object unregistered without
 * touching the owner's id. HLConfigInstanceIDObject wraps this inside an HLConfig, saving its
 * reference under "InstanceRef" next to its own fields and emitting registerd and unregistered.
 * Most tests work on the "Device" type through deviceRef.
 */
#include "framework/config/hlconfig.h"
#include "framework/config/hlconfiginstanceidobject.h"
#include "framework/config/hlobjectinstance.h"
#include "framework/config/hlobjectinstanceregistry.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

const QString device = QStringLiteral("Device");

// Builds a Device reference with an empty scope, a fixed type (the third argument, as
// refCopiesEveryField shows through isTypeFixed) and the given id; id 0 lets registration pick a
// fresh id.
HLObjectInstanceRef deviceRef(qint64 id)
{
    return HLObjectInstanceRef(device, QString(), true, id);
}

// An instance-id object with one stored name.
class Named : public HLConfigInstanceIDObject
{
    Q_OBJECT

public:
    // Takes its ids from the configuration's device instance context under the Device type and is
    // parented to config, which then deletes the instances tests create with new.
    explicit Named(HLConfig *config)
        : HLConfigInstanceIDObject(config->deviceInstanceContext(), device, nullptr, 0)
    { }

    QString name;

protected:
    // A missing Name key reads as an empty string.
    void instLoad(const QJsonObject &obj, TkError &) override
    {
        name = obj.value(QStringLiteral("Name")).toString();
    }
    // Writes Name next to the InstanceRef object the base class saves, as instanceIdObject's
    // expected JSON shows.
    void instSave(QJsonObject &obj) override { obj.insert(QStringLiteral("Name"), name); }
};

} // namespace

class tst_HLObjectInstance : public QObject
{
    Q_OBJECT

private slots:
    void registrySequence();
    void freshIdsAreRecorded();
    void refCopiesEveryField();
    void refusedRegistrationReleasesNothing();
    void freshIdAtTheTop();
    void loadOnlyWhileUnregistered();
    void idFromInstanceNameKey();
    void instanceIdObject();
    void instanceIdObjectKeepsTypeAndScope();
};

void tst_HLObjectInstance::registrySequence()
{
    HLObjectInstanceRegistry registry;
    TkError err;
    // Registered out of order: lastId follows the largest id, 5, not the last one registered, and
    // the fresh id is one past it, 6.
    registry.registerInstance(deviceRef(5), err);
    registry.registerInstance(deviceRef(3), err);
    QVERIFY(err.isSuccess());
    QCOMPARE(registry.lastId(device), 5);
    QCOMPARE(registry.newInstanceId(device), 6);

    registry.registerInstance(deviceRef(5), err);
    // 5 is already registered, so the duplicate is refused with -27; the following call with id 0
    // would fail with -28 but leaves err as it is.
    QCOMPARE(err.code(), -27);
    // The first error stays.
    registry.registerInstance(deviceRef(0), err);
    QCOMPARE(err.code(), -27);
    TkError negative;
    registry.registerInstance(deviceRef(-4), negative);
    // Negative ids get their own code, -28, distinct from the duplicate code -27.
    QCOMPARE(negative.code(), -28);
    // Zero is the first id refused and one the first taken.
    TkError zero;
    registry.registerInstance(deviceRef(0), zero);
    QCOMPARE(zero.code(), -28);
    QCOMPARE(zero.type(), QStringLiteral("HL"));
    QVERIFY(!registry.ids(device).contains(0));
    HLObjectInstanceRegistry other;
    TkError one;
    other.registerInstance(deviceRef(1), one);
    QVERIFY(one.isSuccess());
    QCOMPARE(other.ids(device), QList<qint64>{1});
    QCOMPARE(other.lastId(device), 1);

    // Unregistering succeeds only while the id is held; the second call finds nothing and returns
    // false.
    QVERIFY(registry.unregisterInstance(deviceRef(3)));
    QVERIFY(!registry.unregisterInstance(deviceRef(3)));
    TkError again;
    registry.registerInstance(deviceRef(3), again);
    QVERIFY(again.isSuccess());
    // The 6 handed out earlier still counts for lastId, and registering 3 again does not lower it.
    QCOMPARE(registry.lastId(device), 6);

    // Types are apart; an unknown type releases nothing and gets no entry.
    QVERIFY(!registry.unregisterInstance(HLObjectInstanceRef(QStringLiteral("X"), {}, true, 3)));
    // A type with no ids yet starts its fresh ids at 1.
    QCOMPARE(registry.newInstanceId(QStringLiteral("Channel")), 1);
}

void tst_HLObjectInstance::freshIdsAreRecorded()
{
    HLObjectInstanceRegistry registry;
    // Id 0 makes the registry choose: on an empty registry that is 1, and the chosen id is written
    // back into the instance's reference.
    HLObjectInstance fresh(&registry, deviceRef(0));
    TkError err;
    fresh.registerInstance(err);
    QVERIFY(err.isSuccess());
    QCOMPARE(fresh.ref().instanceId(), 1);
    QCOMPARE(registry.ids(device), QList<qint64>{1});

    // A stored object carrying the id handed out is a duplicate.
    HLObjectInstance stored(&registry, deviceRef(1));
    // err is still success at this point, so the duplicate's -27 is what it records.
    stored.registerInstance(err);
    QCOMPARE(err.code(), -27);
    QVERIFY(!stored.isRegistered());

    // Releasing the fresh id frees it for the stored one.
    fresh.unregisterInstance();
    QVERIFY(!fresh.isRegistered());
    QVERIFY(registry.ids(device).isEmpty());
    TkError later;
    stored.registerInstance(later);
    QVERIFY(later.isSuccess());
    QVERIFY(stored.isRegistered());

    // Released, the fresh object asks the registry again, which now knows
    // its id as the stored one's.
    TkError again;
    fresh.registerInstance(again);
    QCOMPARE(again.code(), -27);
    QVERIFY(!fresh.isRegistered());
    QCOMPARE(registry.ids(device), QList<qint64>{1});
}

// A reference copied or assigned names the same object: type, scope, whether
// the type is fixed and the id, each from its own field.
void tst_HLObjectInstance::refCopiesEveryField()
{
    // Every field differs from the assigned object's starting values, so each check shows that the
    // field was copied.
    const HLObjectInstanceRef source(QStringLiteral("Channel"), QStringLiteral("Plant"), true, 42);
    const HLObjectInstanceRef copy(source);
    HLObjectInstanceRef assigned(QStringLiteral("Device"), QStringLiteral("Other"), false, 7);
    assigned = source;
    const HLObjectInstanceRef *const refs[] = {&copy, &assigned};
    for (const HLObjectInstanceRef *ref : refs) {
        QCOMPARE(ref->objType(), QStringLiteral("Channel"));
        QCOMPARE(ref->scope(), QStringLiteral("Plant"));
        QVERIFY(ref->isTypeFixed());
        QCOMPARE(ref->instanceId(), 42);
    }
    // And the other way: nothing of the assigned value is left over.
    const HLObjectInstanceRef plain(QStringLiteral("Device"), QString(), false, 0);
    // Assigning back to an untyped-flag, id-0 reference must clear the earlier values instead of
    // keeping any.
    assigned = plain;
    QCOMPARE(assigned.objType(), QStringLiteral("Device"));
    QCOMPARE(assigned.scope(), QString());
    QVERIFY(!assigned.isTypeFixed());
    QCOMPARE(assigned.instanceId(), 0);
    // Id 0 makes the reference invalid.
    QVERIFY(!assigned.isValid());
}

void tst_HLObjectInstance::refusedRegistrationReleasesNothing()
{
    HLObjectInstanceRegistry registry;
    // Two instances with the same id 7; only the one registered first holds it.
    HLObjectInstance owner(&registry, deviceRef(7));
    HLObjectInstance copy(&registry, deviceRef(7));
    TkError err;
    owner.registerInstance(err);
    copy.registerInstance(err);
    QCOMPARE(err.code(), -27);
    QVERIFY(owner.isRegistered());
    QVERIFY(!copy.isRegistered());
    // The refused copy leaving does not take the owner's id with it.
    copy.unregisterInstance();
    // The registry still holds 7 for the owner, so a third instance with that id is refused as
    // well.
    QCOMPARE(registry.ids(device), QList<qint64>{7});
    HLObjectInstance third(&registry, deviceRef(7));
    TkError dup;
    third.registerInstance(dup);
    QCOMPARE(dup.code(), -27);
}

void tst_HLObjectInstance::freshIdAtTheTop()
{
    // The largest qint64 value, so no id above it exists.
    const qint64 top = std::numeric_limits<qint64>::max();
    HLObjectInstanceRegistry registry;
    TkError err;
    registry.registerInstance(deviceRef(top), err);
    registry.registerInstance(deviceRef(1), err);
    QVERIFY(err.isSuccess());
    // No greater id exists: the lowest free one is taken, never a wrapped one.
    QCOMPARE(registry.newInstanceId(device), 2);
    QCOMPARE(registry.newInstanceId(device), 3);
    QCOMPARE(registry.lastId(device), top);
}

void tst_HLObjectInstance::loadOnlyWhileUnregistered()
{
    HLObjectInstanceRegistry registry;
    HLObjectInstance instance(&registry, deviceRef(0));
    TkError err;
    // The id is stored as decimal text under InstanceRef/InstanceID, not as a JSON number.
    instance.loadFrom(QJsonObject{{"InstanceRef", QJsonObject{{"InstanceID", "4"}}}}, err);
    QCOMPARE(instance.ref().instanceId(), 4);
    instance.registerInstance(err);
    QVERIFY(instance.isRegistered());
    // While registered, a load does not replace the id, which stays 4.
    instance.loadFrom(QJsonObject{{"InstanceRef", QJsonObject{{"InstanceID", "9"}}}}, err);
    QCOMPARE(instance.ref().instanceId(), 4);

    // Saved only while valid.
    QJsonObject json;
    instance.saveTo(json);
    QCOMPARE(json.value("InstanceRef").toObject().value("InstanceID").toString(),
             QStringLiteral("4"));
    HLObjectInstance none(&registry, deviceRef(0));
    json = QJsonObject();
    none.saveTo(json);
    QVERIFY(json.isEmpty());
    // Its id 5 is positive but the type is empty, so saveTo writes nothing.
    HLObjectInstance untyped(&registry, HLObjectInstanceRef(QString(), {}, true, 5));
    untyped.saveTo(json);
    QVERIFY(json.isEmpty());
    QVERIFY(err.isSuccess());
}

void tst_HLObjectInstance::idFromInstanceNameKey()
{
    HLObjectInstanceRegistry registry;
    HLObjectInstance instance(&registry, deviceRef(2));
    TkError err;
    // InstanceNameKey is read as an id too; a null or non-numeric value resets the id to 0 instead
    // of keeping the earlier 15.
    instance.loadFrom(QJsonObject{{"InstanceNameKey", "15"}}, err);
    QCOMPARE(instance.ref().instanceId(), 15);
    instance.loadFrom(QJsonObject{{"InstanceNameKey", QJsonValue::Null}}, err);
    QCOMPARE(instance.ref().instanceId(), 0);
    instance.loadFrom(QJsonObject{{"InstanceNameKey", "x"}}, err);
    QCOMPARE(instance.ref().instanceId(), 0);
}

void tst_HLObjectInstance::instanceIdObject()
{
    HLConfig config;
    auto *obj = new Named(&config);
    QCOMPARE(obj->parent(), &config);
    QSignalSpy registered(obj, &HLConfigInstanceIDObject::registerd);
    QSignalSpy unregistered(obj, &HLConfigInstanceIDObject::unregistered);
    TkError err;
    // Registering a second time emits registerd again but leaves a single id in the registry.
    obj->registerInstance(err);
    obj->registerInstance(err);
    QCOMPARE(registered.count(), 2);
    QCOMPARE(config.instanceRegistry().ids(device), QList<qint64>{1});
    // The text joins the type and the id: "Device" and 1 give "Device1".
    QCOMPARE(obj->instanceText(), QStringLiteral("Device1"));

    obj->name = QStringLiteral("n");
    QJsonObject json;
    obj->saveTo(json);
    // The reference is written as an object with ObjType and the id as text, and no Scope key,
    // next to the Name that instSave adds.
    QCOMPARE(json,
             (QJsonObject{{"InstanceRef", QJsonObject{{"ObjType", "Device"}, {"InstanceID", "1"}}},
                          {"Name", "n"}}));
    obj->unregisterInstance();
    QCOMPARE(unregistered.count(), 1);
    QVERIFY(config.instanceRegistry().ids(device).isEmpty());

    // A refused id leaves the object unregistered and announces nothing.
    auto *other = new Named(&config);
    // Both objects load id 1, which obj released; other registers first, so dup is refused.
    other->loadFrom(json, err);
    QCOMPARE(other->name, QStringLiteral("n"));
    auto *dup = new Named(&config);
    dup->loadFrom(json, err);
    QSignalSpy dupRegistered(dup, &HLConfigInstanceIDObject::registerd);
    other->registerInstance(err);
    dup->registerInstance(err);
    QCOMPARE(err.code(), -27);
    QVERIFY(!dup->isRegistered());
    // A refused registration emits no registerd signal.
    QCOMPARE(dupRegistered.count(), 0);
}

void tst_HLObjectInstance::instanceIdObjectKeepsTypeAndScope()
{
    HLConfig config;
    config.setScope(QStringLiteral("Plant"));
    Named obj(&config);
    TkError err;
    // The stored type and scope differ from the object's own; only the id is taken from them.
    obj.loadFrom(QJsonObject{{"InstanceRef",
                              QJsonObject{{"ObjType", "Channel"},
                                          {"Scope", "Other"},
                                          {"InstanceID", "12"}}}},
                 err);
    // The type stays Device and the scope stays the configuration's "Plant", and the save writes
    // that scope back out.
    QCOMPARE(obj.instance().ref().objType(), device);
    QCOMPARE(obj.instance().ref().scope(), QStringLiteral("Plant"));
    QCOMPARE(obj.instanceId(), 12);
    QJsonObject json;
    obj.saveTo(json);
    QCOMPARE(json.value("InstanceRef").toObject().value("Scope").toString(),
             QStringLiteral("Plant"));
}

QTEST_GUILESS_MAIN(tst_HLObjectInstance)
#include "tst_hlobjectinstance.moc"
