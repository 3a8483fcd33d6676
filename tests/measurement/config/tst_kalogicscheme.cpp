#include "configfixture.h"

#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kalogicelementconfiggate.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kalogicscheme.h"
#include "measurement/config/kameascondtype.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <climits>

using namespace TkMeas;

namespace {

// The scheme as text: AND(M,NOT(E)) with leaves M (measurement condition),
// D (discrete input), E (event) and "_" for an empty slot.
QString shape(const KaLogicElementConfig *e)
{
    if (!e)
        return "_";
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

QJsonObject elem(const char *type, int id)
{
    return QJsonObject{{"Type", QString("ka_logelem_") + type}, {"ID", id}};
}

QJsonObject conn(int in, int slot, int out)
{
    return QJsonObject{{"InElement", in}, {"InNumber", slot}, {"OutElement", out}};
}

} // namespace

class tst_KaLogicScheme : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<KaModuleConfig> m_cfg;
    KaLogicScheme *m_scheme = nullptr;

private slots:
    void initTestCase() { qRegisterMetaType<KaLogicElementConfig *>(); }
    void init()
    {
        m_cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
        m_scheme = m_cfg->rootConfig()->eventsConfig()->addEvent()->scheme();
    }
    void cleanup()
    {
        m_cfg.reset();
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
};

void tst_KaLogicScheme::building()
{
    KaLogicElementConfig *m = m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type());
    KaLogicElementConfig *andGate = m_scheme->setBaseElement(&KaLogicElementConfigAnd::type());
    QCOMPARE(andGate->input(0), m);
    KaLogicElementConfig *e
            = m_scheme->insertElement(andGate, 1, &KaLogicElementConfigEvent::type());
    m_scheme->insertElement(andGate, 1, &KaLogicElementConfigNot::type());
    QCOMPARE(shape(m_scheme->baseElement()), QString("AND(M,NOT(E))"));
    QVERIFY(!m_scheme->insertElement(andGate, 2, &KaLogicElementConfigNot::type()));

    QSignalSpy removed(m_scheme, &KaLogicScheme::elementRemoved);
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
    int slot = -7;
    QVERIFY(!m_scheme->parentOf(orGate, &slot));
    QCOMPARE(slot, -7);
    QCOMPARE(m_scheme->parentOf(e, &slot), orGate);
    QCOMPARE(slot, 1);
    QCOMPARE(m_scheme->elements(true, false), (QList<KaLogicElementConfig *>{orGate, nullptr, e}));
    QCOMPARE(m_scheme->elements(false, true), (QList<KaLogicElementConfig *>{e, orGate}));
}

void tst_KaLogicScheme::roundTrip()
{
    QJsonObject empty;
    m_scheme->save(empty);
    QVERIFY(empty.isEmpty());

    KaLogicElementConfig *andGate = m_scheme->setBaseElement(&KaLogicElementConfigAnd::type());
    auto *m = static_cast<KaLogicElementConfigMeasCond *>(
            m_scheme->insertElement(andGate, 0, &KaLogicElementConfigMeasCond::type()));
    m->setCondType(&KaMeasCondTypes::danger());
    m->measRef()->setMeasNum(2);
    m_scheme->insertElement(andGate, 1, &KaLogicElementConfigDin::type());
    QJsonObject json;
    m_scheme->save(json);
    QCOMPARE(json.value("Connections").toArray().size(), 2);

    KaLogicScheme *other = m_cfg->rootConfig()->eventsConfig()->addEvent()->scheme();
    other->load(json);
    QCOMPARE(shape(other->baseElement()), QString("AND(M,D)"));
    auto *m2 = static_cast<KaLogicElementConfigMeasCond *>(other->baseElement()->input(0));
    QCOMPARE(m2->condType(), &KaMeasCondTypes::danger());
    QCOMPARE(m2->measRef()->measNum(), 2);
    QCOMPARE(other->nextId(), m_scheme->nextId());
    QJsonObject again;
    other->save(again);
    QCOMPARE(again, json);
}

void tst_KaLogicScheme::load_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("single leaf") << QJsonObject{{"BaseElement", 3},
                                                {"Elements", QJsonArray{elem("event", 3)}}}
                                 << "E";
    QTest::newRow("nested")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements",
                            QJsonArray{elem("or", 0), elem("not", 1), elem("meas_cond", 2),
                                       elem("din", 3)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(1, 0, 2), conn(0, 1, 3)}}}
            << "OR(NOT(M),D)";
    QTest::newRow("missing operand")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("and", 0), elem("event", 1)}},
                           {"Connections", QJsonArray{conn(0, 1, 1)}}}
            << "AND(_,E)";
    QTest::newRow("cycle")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("not", 0), elem("not", 1), elem("not", 2)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(1, 0, 2), conn(2, 0, 1)}}}
            << "NOT(NOT(NOT(_)))";
    QTest::newRow("base as input")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("not", 0), elem("not", 1)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(1, 0, 0)}}}
            << "NOT(NOT(_))";
    QTest::newRow("shared element")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("and", 0), elem("event", 1)}},
                           {"Connections", QJsonArray{conn(0, 0, 1), conn(0, 1, 1)}}}
            << "AND(E,_)";
    QTest::newRow("self, bad slot, unknown id")
            << QJsonObject{{"BaseElement", 0},
                           {"Elements", QJsonArray{elem("and", 0), elem("event", 1)}},
                           {"Connections",
                            QJsonArray{conn(0, 0, 0), conn(0, 2, 1), conn(0, -1, 1),
                                       conn(9, 0, 1)}}}
            << "AND(_,_)";
    QTest::newRow("unknown kind skipped")
            << QJsonObject{{"BaseElement", 1},
                           {"Elements", QJsonArray{elem("xor", 0), elem("din", 1)}}}
            << "D";
    QTest::newRow("no base") << QJsonObject{{"BaseElement", 5},
                                            {"Elements", QJsonArray{elem("din", 1)}}}
                             << "_";
    QTest::newRow("not an object") << QJsonObject{{"Elements", 5}} << "_";
}

void tst_KaLogicScheme::load()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, expected);
    const int otherRefs = m_cfg->rootConfig()->refCtl()->refs().size();
    m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type());
    m_scheme->load(json);
    QCOMPARE(shape(m_scheme->baseElement()), expected);
    // Only the tree's leaves stay registered.
    int leaves = 0;
    for (const KaLogicElementConfig *e : m_scheme->elements(false, false))
        leaves += e->inputsCount() == 0 ? 1 : 0;
    QCOMPARE(m_cfg->rootConfig()->refCtl()->refs().size(), otherRefs + leaves);
    // A saved and reloaded scheme has the same shape.
    QJsonObject saved;
    m_scheme->save(saved);
    m_scheme->load(saved);
    QCOMPARE(shape(m_scheme->baseElement()), expected);
}

void tst_KaLogicScheme::idsNearIntMax()
{
    m_scheme->load(QJsonObject{{"BaseElement", INT_MAX},
                               {"Elements", QJsonArray{elem("or", INT_MAX), elem("din", 0)}},
                               {"Connections", QJsonArray{conn(INT_MAX, 0, 0)}}});
    QCOMPARE(m_scheme->nextId(), INT_MAX);
    KaLogicElementConfig *e = m_scheme->insertElement(m_scheme->baseElement(), 1,
                                                      &KaLogicElementConfigEvent::type());
    QCOMPARE(e->id(), 1); // the lowest free id
    QCOMPARE(m_scheme->nextId(), INT_MAX);
}

void tst_KaLogicScheme::referencesFollowElements()
{
    KaConfigRefCtl *refs = m_cfg->rootConfig()->refCtl();
    const int before = refs->refs().size();
    KaLogicElementConfig *orGate = m_scheme->setBaseElement(&KaLogicElementConfigOr::type());
    m_scheme->insertElement(orGate, 0, &KaLogicElementConfigEvent::type());
    m_scheme->insertElement(orGate, 1, &KaLogicElementConfigDin::type());
    QCOMPARE(refs->refs().size(), before + 2);
    m_scheme->clear();
    QCOMPARE(refs->refs().size(), before);
    QVERIFY(!m_scheme->baseElement());
    QCOMPARE(m_scheme->nextId(), 3);
}

void tst_KaLogicScheme::measurementPlaceText_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("measNum");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of the first") << 0 << 0 << "1/1";
    QTest::newRow("channel and number apart") << 2 << 5 << "3/6";
}

// A condition names its measurement as the user counts: channel, then
// measurement, each from 1.
void tst_KaLogicScheme::measurementPlaceText()
{
    QFETCH(int, channel);
    QFETCH(int, measNum);
    QFETCH(QString, text);
    auto *cond = qobject_cast<KaLogicElementConfigMeasCond *>(
            m_scheme->setBaseElement(&KaLogicElementConfigMeasCond::type()));
    QVERIFY(cond);
    cond->measRef()->setChannel(channel);
    cond->measRef()->setMeasNum(measNum);
    QCOMPARE(cond->measRef()->measPosText(), text);
}

QTEST_GUILESS_MAIN(tst_KaLogicScheme)
#include "tst_kalogicscheme.moc"
