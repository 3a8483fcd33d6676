/*
 * Tests the logic scheme that holds an event's condition tree. Gates (AND, OR, NOT) have numbered
 * input slots, and leaves (measurement condition, discrete input, event) have none. Trees are
 * built with setBaseElement and insertElement and saved to and loaded from JSON under the
 * BaseElement, Elements and Connections keys. Each test gets a fresh module config with one added
 * event whose scheme is under test, and cleanup drops that config before the next test starts.
 * Alongside the tree, the tests check the root config's reference registry, where the scheme's
 * leaves keep their references, and they check the setters, signals and load defaults of the
 * reference classes.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kalogicelementconfiggate.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kalogicscheme.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameastype.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

using namespace TkMeas;

namespace {

// The scheme as text: AND(M,NOT(E)) with leaves M (measurement condition),
// D (discrete input), E (event) and "_" for an empty slot.
QString shape(const KaLogicElementConfig *e)
{
    // A null input is an empty slot of a gate.
    if (!e)
        return "_";
    // Leaves are told apart by type id. Anything else is printed as a gate: its display name, then
    // its inputs in slot order, each rendered recursively.
    const QString id = e->type()->id();
    if (id == "ka_logelem_meas_cond")
        return "M";
    if (id == "ka_logelem_din")
        return "D";
    if (id == "ka_logelem_event")
        return "E";
    QStringList inputs;
    for (const KaLogicElementConfig *in : e->inputs())
        inputs << shape(in);
    return e->type()->displayName() + "(" + inputs.join(',') + ")";
}

// Builds one entry of the Elements array by putting the ka_logelem_ prefix before the short kind,
// so elem("or", 0) gives {"Type": "ka_logelem_or", "ID": 0}.
QJsonObject elem(const char *type, int id)
{
    return QJsonObject{{"Type", QString("ka_logelem_") + type}, {"ID", id}};
}

// Builds one entry of Connections, where the output of element out fills slot of element in. In
// the nested row of load_data, conn(0, 1, 3) puts the Din with id 3 into slot 1 of the OR with id
// 0.
QJsonObject conn(int in, int slot, int out)
{
    return QJsonObject{{"InElement", in}, {"InNumber", slot}, {"OutElement", out}};
}

} // namespace

class tst_KaLogicScheme : public QObject
{
    Q_OBJECT
private:
    // Owns all configuration for one test. The scheme pointer below points into it and is valid
    // only until this is reset.
    std::unique_ptr<KaModuleConfig> m_cfg;
    KaLogicScheme *m_scheme = nullptr;

private slots:
    void initTestCase()
    {
        // Registering these pointer types lets QSignalSpy keep signal arguments as QVariant, which
        // the tests read back with value<T *>().
        qRegisterMetaType<KaLogicElementConfig *>();
        qRegisterMetaType<KaConfigRef *>();
    }
    void init()
    {
        // A fresh config per test keeps element ids, the id counter and registry contents from
        // leaking between tests.
        m_cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
        m_scheme = m_cfg->rootConfig()->eventsConfig()->addEvent()->scheme();
    }
    void cleanup()
    {
        m_cfg.reset();
        // Deferred deletions are run here so they finish before the next test builds its config.
        ConfigFixture::flushDeferredDeletes();
    }

    void building();
    void parentOfAndLists();
    void roundTrip();
    void load_data();
    void load();
    void idsNearIntMax();
    void referencesFollowElements();
    void measurementPlaceText_data();
    void measurementPlaceText();
    void elementsAreTold();
    void loadTellsReachableElements();
    void singleLeafSavesNoConnections();
    void elementTypeTable();
    void elementTypeCodes_data();
    void elementTypeCodes();
    void registryKeepsEntriesInOrder();
    void registryRemovesWhatItemsHold();
    void referenceSetters_data();
    void referenceSetters();
    void referencesLoadDefaults();
};

void tst_KaLogicScheme::building()
{
    KaLogicElementConfig *m = m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type());
    // Setting a gate as base while a base exists puts the old base into the gate's slot 0, as the
    // next check shows; the old base is not removed.
    KaLogicElementConfig *andGate = m_scheme->setBaseElement(&KaLogicElementConfigAnd::type());
    QCOMPARE(andGate->input(0), m);
    KaLogicElementConfig *e
            = m_scheme->insertElement(andGate, 1, &KaLogicElementConfigEvent::type());
    // Inserting into an occupied slot pushes the element already there into the new gate's input,
    // so the event ends up under the NOT.
    m_scheme->insertElement(andGate, 1, &KaLogicElementConfigNot::type());
    QCOMPARE(shape(m_scheme->baseElement()), QString("AND(M,NOT(E))"));
    // An AND has slots 0 and 1 only, so slot 2 is refused with null.
    QVERIFY(!m_scheme->insertElement(andGate, 2, &KaLogicElementConfigNot::type()));

    QSignalSpy removed(m_scheme, &KaLogicScheme::elementRemoved);
    // Replacing the base drops the whole old tree. Each removed element is told, with inputs
    // before their gate, so the AND comes last. Ids 0 to 3 went to M, AND, E and NOT, so the Din
    // gets 4.
    m_scheme->setBaseElement(&KaLogicElementConfigDin::type());
    QCOMPARE(removed.count(), 4);
    QCOMPARE(removed.last().at(0).value<KaLogicElementConfig *>(), andGate);
    QCOMPARE(removed.at(0).at(0).value<KaLogicElementConfig *>(), m);
    QCOMPARE(removed.at(1).at(0).value<KaLogicElementConfig *>(), e);
    QCOMPARE(shape(m_scheme->baseElement()), QString("D"));
    // The refused insert above took no id.
    QCOMPARE(m_scheme->baseElement()->id(), 4);
}

void tst_KaLogicScheme::parentOfAndLists()
{
    KaLogicElementConfig *orGate = m_scheme->setBaseElement(&KaLogicElementConfigOr::type());
    KaLogicElementConfig *e
            = m_scheme->insertElement(orGate, 1, &KaLogicElementConfigEvent::type());
    // -7 is a marker that shows parentOf leaves the slot untouched when it finds no parent.
    int slot = -7;
    QVERIFY(!m_scheme->parentOf(orGate, &slot));
    QCOMPARE(slot, -7);
    QCOMPARE(m_scheme->parentOf(e, &slot), orGate);
    QCOMPARE(slot, 1);
    // As these two calls show, with the first flag an empty slot appears as null and a gate comes
    // before its inputs. With only the second flag, empty slots are dropped and inputs come before
    // their gate.
    QCOMPARE(m_scheme->elements(true, false), (QList<KaLogicElementConfig *>{orGate, nullptr, e}));
    QCOMPARE(m_scheme->elements(false, true), (QList<KaLogicElementConfig *>{e, orGate}));
}

void tst_KaLogicScheme::roundTrip()
{
    QJsonObject empty;
    m_scheme->save(empty);
    // An empty scheme writes no keys at all.
    QVERIFY(empty.isEmpty());

    KaLogicElementConfig *andGate = m_scheme->setBaseElement(&KaLogicElementConfigAnd::type());
    auto *m = static_cast<KaLogicElementConfigMeasCond *>(
            m_scheme->insertElement(andGate, 0, &KaLogicElementConfigMeasCond::type()));
    m->setCondType(&KaMeasCondTypes::danger());
    m->measRef()->setMeasNum(2);
    m_scheme->insertElement(andGate, 1, &KaLogicElementConfigDin::type());
    QJsonObject json;
    m_scheme->save(json);
    // There is one connection per filled slot, and the base itself needs none.
    QCOMPARE(json.value("Connections").toArray().size(), 2);

    // The second scheme lives in the same config, so its loaded leaves register in the same
    // registry.
    KaLogicScheme *other = m_cfg->rootConfig()->eventsConfig()->addEvent()->scheme();
    other->load(json);
    QCOMPARE(shape(other->baseElement()), QString("AND(M,D)"));
    auto *m2 = static_cast<KaLogicElementConfigMeasCond *>(other->baseElement()->input(0));
    QCOMPARE(m2->condType(), &KaMeasCondTypes::danger());
    QCOMPARE(m2->measRef()->measNum(), 2);
    // Both counters are 3 here, one past the highest id 2 (AND 0, M 1, Din 2).
    QCOMPARE(other->nextId(), m_scheme->nextId());
    QJsonObject again;
    other->save(again);
    // Saving the loaded scheme gives back the same JSON, so load keeps everything save writes.
    QCOMPARE(again, json);
}

void tst_KaLogicScheme::load_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("expected");
    // A lone leaf can be the base with no connections, and its id need not be 0.
    QTest::newRow("single leaf") << QJsonObject{{"BaseElement", 3},
                                                {"Elements", QJsonArray{elem("event", 3)}}}
                                 << "E";
    // Traced: OR 0 takes NOT 1 in slot 0, NOT 1 takes M 2, and OR 0 takes D 3 in slot 1.
    QTest::newRow("nested")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements",
                            QJsonArray{elem("or", 0), elem("not", 1), elem("meas_cond", 2),
                                       elem("din", 3)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(1, 0, 2), conn(0, 1, 3)}}}
            << "OR(NOT(M),D)";
    // Only slot 1 is connected, so slot 0 stays empty.
    QTest::newRow("missing operand")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("and", 0), elem("event", 1)}},
                           {"Connections", QJsonArray{conn(0, 1, 1)}}}
            << "AND(_,E)";
    // Elements 0, 1 and 2 chain up, and the link that would make element 1 an input of element 2
    // is refused because element 1 is already in the tree, so the last slot stays empty.
    QTest::newRow("cycle")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("not", 0), elem("not", 1), elem("not", 2)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(1, 0, 2), conn(2, 0, 1)}}}
            << "NOT(NOT(NOT(_)))";
    // The base cannot also be an input, so the inner NOT's slot stays empty.
    QTest::newRow("base as input")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("not", 0), elem("not", 1)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(1, 0, 0)}}}
            << "NOT(NOT(_))";
    // An element fills one slot only, so the second link from event 1 is refused and slot 1 stays
    // empty.
    QTest::newRow("shared element")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("and", 0), elem("event", 1)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(0, 1, 1)}}}
            << "AND(E,_)";
    // All four links are refused: a self-link, slot 2 past the two inputs, a negative slot and id
    // 9, which is not in Elements. The event then joins nothing.
    QTest::newRow("self, bad slot, unknown id")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("and", 0), elem("event", 1)}},
                           {"Connections",
                            QJsonArray{conn(0, 0, 0), conn(0, 2, 1), conn(0, -1, 1),
                                       conn(9, 0, 1)}}}
            << "AND(_,_)";
    // The entry of unknown type is skipped and the rest still loads.
    QTest::newRow("unknown kind skipped")
            << QJsonObject{{"BaseElement", 1},
                           {"Elements", QJsonArray{elem("xor", 0), elem("din", 1)}}}
            << "D";
    // A BaseElement id that names no listed element leaves the scheme without a base.
    QTest::newRow("no base") << QJsonObject{{"BaseElement", 5},
                                            {"Elements", QJsonArray{elem("din", 1)}}}
                             << "_";
    // When Elements is not an array, nothing loads.
    QTest::newRow("not an object") << QJsonObject{{"Elements", 5}} << "_";
}

void tst_KaLogicScheme::load()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, expected);
    // These are the references held by the rest of the config, so only the scheme's own share is
    // counted below.
    const int otherRefs = m_cfg->rootConfig()->refCtl()->refs().size();
    // The scheme starts with a leaf, so load has to replace it and release its reference rather
    // than add to it.
    m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type());
    m_scheme->load(json);
    QCOMPARE(shape(m_scheme->baseElement()), expected);
    // Only the tree's leaves stay registered.
    int leaves = 0;
    // Leaves are elements with no inputs. In the rows where an event joins nothing it is not
    // counted, so the references of dropped elements must not stay registered.
    for (const KaLogicElementConfig *e : m_scheme->elements(false, false))
        leaves += e->inputsCount() == 0 ? 1 : 0;
    QCOMPARE(m_cfg->rootConfig()->refCtl()->refs().size(), otherRefs + leaves);
    // A saved and reloaded scheme has the same shape.
    QJsonObject saved;
    m_scheme->save(saved);
    // Loading what was saved must give the same shape, so refused links and dropped elements are
    // not written back out.
    m_scheme->load(saved);
    QCOMPARE(shape(m_scheme->baseElement()), expected);
}

void tst_KaLogicScheme::idsNearIntMax()
{
    // Ids INT_MAX and 0 leave no id one past the highest.
    m_scheme->load(QJsonObject{{"BaseElement", INT_MAX},
                               {"Elements", QJsonArray{elem("or", INT_MAX), elem("din", 0)}},
                               {"Connections", QJsonArray{conn(INT_MAX, 0, 0)}}});
    // The counter stays at INT_MAX instead of going past it.
    QCOMPARE(m_scheme->nextId(), INT_MAX);
    // With the counter at its top, id 0 is already taken by the Din, so the new event receives 1.
    KaLogicElementConfig *e = m_scheme->insertElement(m_scheme->baseElement(), 1,
                                                      &KaLogicElementConfigEvent::type());
    QCOMPARE(e->id(), 1); // the lowest free id
    // Taking a free lower id does not move the counter.
    QCOMPARE(m_scheme->nextId(), INT_MAX);
}

void tst_KaLogicScheme::referencesFollowElements()
{
    KaConfigRefCtl *refs = m_cfg->rootConfig()->refCtl();
    const int before = refs->refs().size();
    KaLogicElementConfig *orGate = m_scheme->setBaseElement(&KaLogicElementConfigOr::type());
    m_scheme->insertElement(orGate, 0, &KaLogicElementConfigEvent::type());
    m_scheme->insertElement(orGate, 1, &KaLogicElementConfigDin::type());
    // The event and the Din add one reference each. The load test shows that only leaves count.
    QCOMPARE(refs->refs().size(), before + 2);
    m_scheme->clear();
    QCOMPARE(refs->refs().size(), before);
    QVERIFY(!m_scheme->baseElement());
    // clear empties the tree and the registry share but keeps the counter at 3, one past the ids 0
    // to 2 given out.
    QCOMPARE(m_scheme->nextId(), 3);
}

void tst_KaLogicScheme::measurementPlaceText_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("measNum");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of the first") << 0 << 0 << "1/1";
    // Channel 2 and number 5 are stored counting from 0 and shown as 3/6.
    QTest::newRow("channel and number apart") << 2 << 5 << "3/6";
}

// A condition names its measurement as the user counts: channel, then
// measurement, each from 1.
void tst_KaLogicScheme::measurementPlaceText()
{
    QFETCH(int, channel);
    QFETCH(int, measNum);
    QFETCH(QString, text);
    // qobject_cast confirms that the base really is a measurement condition before its reference
    // is used.
    auto *cond = qobject_cast<KaLogicElementConfigMeasCond *>(
            m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type()));
    QVERIFY(cond);
    cond->measRef()->setChannel(channel);
    cond->measRef()->setMeasNum(measNum);
    QCOMPARE(cond->measRef()->measPosText(), text);
}

void tst_KaLogicScheme::elementsAreTold()
{
    // elementAppend is told once for each element added.
    QSignalSpy appended(m_scheme, &KaLogicScheme::elementAppend);
    KaLogicElementConfig *notGate = m_scheme->setBaseElement(&KaLogicElementConfigNot::type());
    QCOMPARE(appended.count(), 1);
    QCOMPARE(appended.at(0).at(0).value<KaLogicElementConfig *>(), notGate);
    KaLogicElementConfig *e
            = m_scheme->insertElement(notGate, 0, &KaLogicElementConfigEvent::type());
    QCOMPARE(appended.count(), 2);
    QCOMPARE(appended.at(1).at(0).value<KaLogicElementConfig *>(), e);
    // NOT has one slot, so slot 1 fails. A negative slot and a null parent also fail, and none of
    // the three tells an append.
    QVERIFY(!m_scheme->insertElement(notGate, 1, &KaLogicElementConfigEvent::type()));
    QVERIFY(!m_scheme->insertElement(notGate, -1, &KaLogicElementConfigEvent::type()));
    QVERIFY(!m_scheme->insertElement(nullptr, 0, &KaLogicElementConfigEvent::type()));
    QCOMPARE(appended.count(), 2);
}

// A load tells the elements of the tree, the base first and each element
// before its inputs, and none that no connection joins to the base.
void tst_KaLogicScheme::loadTellsReachableElements()
{
    QSignalSpy appended(m_scheme, &KaLogicScheme::elementAppend);
    // Elements are listed out of tree order, and id 14 has no connection.
    m_scheme->load(QJsonObject{
            {"BaseElement", 10},
            {"Elements",
             QJsonArray{elem("din", 13), elem("and", 10), elem("event", 11), elem("not", 12),
                        elem("meas_cond", 14)}},
            {"Connections", QJsonArray{conn(10, 0, 12), conn(12, 0, 11), conn(10, 1, 13)}}});
    QCOMPARE(shape(m_scheme->baseElement()), QString("AND(NOT(E),D)"));
    QList<int> ids;
    for (const QList<QVariant> &args : qAsConst(appended))
        ids << args.at(0).value<KaLogicElementConfig *>()->id();
    // The order follows the tree, not the array: AND 10, NOT 12, E 11, D 13.
    QCOMPARE(ids, (QList<int>{10, 12, 11, 13}));
    // Here the counter is 15, one past 14, although 14 is not in the tree.
    QCOMPARE(m_scheme->nextId(), 15); // the unjoined element's id counts
}

void tst_KaLogicScheme::singleLeafSavesNoConnections()
{
    KaLogicElementConfig *leaf = m_scheme->setBaseElement(&KaLogicElementConfigDin::type());
    QJsonObject json;
    m_scheme->save(json);
    // QJsonObject keys come sorted, and a lone leaf writes no Connections key at all.
    QCOMPARE(json.keys(), (QStringList{"BaseElement", "Elements"}));
    QCOMPARE(json.value("BaseElement").toInt(), leaf->id());
    QCOMPARE(json.value("Elements").toArray().size(), 1);
}

void tst_KaLogicScheme::elementTypeTable()
{
    // One row per element type, listed in the order the type registry must give.
    struct Row
    {
        const KaLogicElementType *type;
        const char *id;
        const char *name;
        int inputs;
    };
    const Row rows[] = {
            {&KaLogicElementConfigAnd::type(), "ka_logelem_and", "AND", 2},
            {&KaLogicElementConfigOr::type(), "ka_logelem_or", "OR", 2},
            {&KaLogicElementConfigNot::type(), "ka_logelem_not", "NOT", 1},
            {&KaLogicElementConfigMeasCond::type(), "ka_logelem_meas_cond", "Measurement Condition",
             0},
            {&KaLogicElementConfigDin::type(), "ka_logelem_din", "Discrete input state", 0},
            {&KaLogicElementConfigEvent::type(), "ka_logelem_event", "Event state", 0},
    };
    QList<const KaLogicElementType *> order;
    for (const Row &row : rows) {
        QCOMPARE(row.type->id(), QString(row.id));
        QCOMPARE(row.type->displayName(), QString(row.name));
        QCOMPARE(row.type->inputsCount(), row.inputs);
        // The element is made apart from the tree and owned by the unique_ptr; 7 is just some id.
        std::unique_ptr<KaLogicElementConfig> e(row.type->create(m_scheme, 7));
        QCOMPARE(e->type(), row.type);
        QCOMPARE(e->id(), 7);
        QCOMPARE(e->inputsCount(), row.inputs);
        // The element's references are released before the unique_ptr deletes it at the end of the
        // loop body.
        e->releaseRefs();
        order << row.type;
    }
    // elementTypes lists exactly these six types in table order.
    QCOMPARE(KaLogicScheme::elementTypes(), order);
}

void tst_KaLogicScheme::elementTypeCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("id");
    // Codes 1 to 4 all map to the measurement condition type and 5 to 9 map to one type each.
    // Codes 0, 10 and -1 have no type, so they expect the empty id.
    QTest::newRow("0") << 0 << "";
    for (int code = 1; code <= 4; ++code)
        QTest::newRow(qPrintable(QString::number(code))) << code << "ka_logelem_meas_cond";
    QTest::newRow("5") << 5 << "ka_logelem_and";
    QTest::newRow("6") << 6 << "ka_logelem_or";
    QTest::newRow("7") << 7 << "ka_logelem_not";
    QTest::newRow("8") << 8 << "ka_logelem_event";
    QTest::newRow("9") << 9 << "ka_logelem_din";
    QTest::newRow("10") << 10 << "";
    QTest::newRow("-1") << -1 << "";
}

void tst_KaLogicScheme::elementTypeCodes()
{
    QFETCH(int, code);
    QFETCH(QString, id);
    const KaLogicElementType *type = KaLogicScheme::elementTypeFromCode(code);
    // A null type is compared as an empty QString, which matches the rows that expect no type.
    QCOMPARE(type ? type->id() : QString(), id);
}

// The registry lists a reference as often as it was registered, in the
// order of registration, and a removal takes its first entry.
void tst_KaLogicScheme::registryKeepsEntriesInOrder()
{
    KaConfigRefCtl *refs = m_cfg->rootConfig()->refCtl();
    const int before = refs->refs().size();
    KaConfigRefEvent a(false, QString(), 1);
    KaConfigRefEvent b(false, QString(), 2);
    // Kept on the heap so it can be destroyed in the middle of the test.
    auto c = std::make_unique<KaConfigRefEvent>(false, QString(), 3);
    QSignalSpy appended(refs, &KaConfigRefCtl::refAppend);
    QSignalSpy removed(refs, &KaConfigRefCtl::refRemoved);
    refs->append(&a);
    refs->append(&b);
    // The same reference registered twice gets two entries.
    refs->append(&a);
    refs->append(c.get());
    QCOMPARE(appended.count(), 4);
    QCOMPARE(appended.at(1).at(0).value<KaConfigRef *>(), static_cast<KaConfigRef *>(&b));
    QCOMPARE(refs->refs().mid(before), (QList<KaConfigRef *>{&a, &b, &a, c.get()}));

    // Only the first entry of a goes.
    refs->remove(&a);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).value<KaConfigRef *>(), static_cast<KaConfigRef *>(&a));
    QVERIFY(refs->contains(&a)); // its second entry stays
    QCOMPARE(refs->refs().mid(before), (QList<KaConfigRef *>{&b, &a, c.get()}));

    KaConfigRefEvent stranger(false, QString(), 4);
    // Removing a reference that was never registered is a no-op and tells nothing.
    refs->remove(&stranger);
    QCOMPARE(removed.count(), 1);
    QVERIFY(!refs->contains(&stranger));

    c.reset(); // a reference destroyed leaves the registry
    QCOMPARE(removed.count(), 2);
    QCOMPARE(refs->refs().mid(before), (QList<KaConfigRef *>{&b, &a}));
    // The stack objects are removed before they go out of scope, leaving the registry at its
    // starting size.
    refs->remove(&a);
    refs->remove(&b);
    QVERIFY(!refs->contains(&a) && !refs->contains(&b));
    QCOMPARE(refs->refs().size(), before);
}

// Every entry of every reference held below an item leaves, and nothing
// else.
void tst_KaLogicScheme::registryRemovesWhatItemsHold()
{
    KaConfigRefCtl *refs = m_cfg->rootConfig()->refCtl();
    const int before = refs->refs().size();
    // The holder owns a directly and b through inner, while outside is not under holder at all.
    QObject holder;
    QObject inner(&holder);
    auto *a = new KaConfigRefEvent(false, QString(), 1, &holder);
    auto *b = new KaConfigRefDin(false, QString(), 2, &inner);
    KaConfigRefEvent outside(false, QString(), 3);
    refs->append(a);
    refs->append(&outside);
    refs->append(b);
    refs->append(a);
    QSignalSpy removed(refs, &KaConfigRefCtl::refRemoved);
    // This drops a's two entries and b's one, so three signals are told and outside stays.
    refs->removeRefsOf(&holder);
    QCOMPARE(removed.count(), 3);
    QVERIFY(!refs->contains(a));
    QVERIFY(!refs->contains(b));
    QCOMPARE(refs->refs().mid(before), (QList<KaConfigRef *>{&outside}));
    // This returns the registry to its starting size before the test ends.
    refs->remove(&outside);
}

void tst_KaLogicScheme::referenceSetters_data()
{
    QTest::addColumn<QString>("setter");
    for (const char *name : {"valid", "device id", "meas channel", "meas number", "meas type",
                             "acq channel", "acq channel type", "allowed types"})
        QTest::newRow(name) << QString(name);
}

// Each setter tells a change once and the same value again not at all.
void tst_KaLogicScheme::referenceSetters()
{
    QFETCH(QString, setter);
    KaConfigRefMeas meas(true, QString(), 0, 0);
    KaConfigRefAcqCh acq(0, false, {}, true, QString(), 0);
    // Each row pairs the reference whose configChanged is watched with a setter that moves it away
    // from its start value.
    const QMap<QString, std::pair<KaConfigRef *, std::function<void()>>> setters{
            {"valid",
             {&meas,
              [&] {
                  meas.setValid(false);
              }}},
            {"device id",
             {&meas,
              [&] {
                  meas.setDeviceID("pump-4");
              }}},
            {"meas channel",
             {&meas,
              [&] {
                  meas.setChannel(3);
              }}},
            {"meas number",
             {&meas,
              [&] {
                  meas.setMeasNum(5);
              }}},
            {"meas type",
             {&meas,
              [&] {
                  meas.setMeasType(&KaMeasTypes::vibroVelocity());
              }}},
            {"acq channel",
             {&acq,
              [&] {
                  acq.setChannel(2);
              }}},
            {"acq channel type",
             {&acq,
              [&] {
                  acq.setChannelType(&KaAcqChannelTypes::phaseTrigger());
              }}},
            {"allowed types",
             {&acq,
              [&] {
                  acq.setAllowedTypes({&KaAcqChannelTypes::radialVibration()});
              }}},
    };
    // Each row name in referenceSetters_data has an entry in this map.
    const auto &[ref, set] = setters.value(setter);
    QSignalSpy changes(ref, &KaConfigItem::configChanged);
    set();
    // The first call changes the value, so there is one signal.
    QCOMPARE(changes.count(), 1);
    set();
    // Setting the same value again tells nothing.
    QCOMPARE(changes.count(), 1);
    // Only the channel and number setters move the place text. The start 0/0 shows as 1/1, channel
    // 3 gives 4/1 and number 5 gives 1/6. Rows that set acq must leave meas unchanged.
    QCOMPARE(meas.measPosText(),
             setter == "meas channel"          ? QString("4/1")
                     : setter == "meas number" ? QString("1/6")
                                               : QString("1/1"));
}

// A reference the document leaves bare takes its defaults, not what it held:
// a measurement condition's reference is valid unless the document says not.
void tst_KaLogicScheme::referencesLoadDefaults()
{
    auto *cond = static_cast<KaLogicElementConfigMeasCond *>(
            m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type()));
    KaConfigRefMeas *meas = cond->measRef();
    // The starting values are the defaults that the empty load below must bring back.
    QVERIFY(meas->defaultValid());
    QCOMPARE(meas->measType(), &KaMeasTypes::unknown());
    // Every field is moved away from its default first, so the load has something to undo.
    meas->setValid(false);
    meas->setDeviceID("pump-4");
    meas->setChannel(3);
    meas->setMeasNum(5);
    meas->setMeasType(&KaMeasTypes::vibroVelocity());
    // The empty object names no field, so each field falls back to its default.
    meas->load(QJsonObject{});
    QVERIFY(meas->isValid());
    QCOMPARE(meas->deviceId(), QString());
    QCOMPARE(meas->channel(), 0);
    QCOMPARE(meas->measNum(), 0);
    QCOMPARE(meas->measType(), &KaMeasTypes::unknown());

    // The allowed types given here are set at construction, not through a setter.
    KaConfigRefAcqCh acq(1, false, {&KaAcqChannelTypes::phaseTrigger()}, true, QString(), 0);
    acq.setValid(true);
    acq.setChannel(2);
    acq.setChannelType(&KaAcqChannelTypes::phaseTrigger());
    acq.load(QJsonObject{});
    // Unlike the measurement reference, this reference defaults to invalid.
    QVERIFY(!acq.isValid());
    QCOMPARE(acq.channel(), 0);
    QCOMPARE(acq.channelType(), &KaAcqChannelTypes::unknown());
    // The allowed types set at construction survive a document that does not name them.
    QCOMPARE(acq.allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::phaseTrigger()}));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(tst_KaLogicScheme)
#include "tst_kalogicscheme.moc"
