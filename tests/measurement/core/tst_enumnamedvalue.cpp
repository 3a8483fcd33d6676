/*
 * Checks the lookup and comparison helpers of EnumNamedValue, whose values each supply an id and a
 * display name through virtual methods. Each value is a function-local static object of a local
 * final class, and lists of pointers to these values serve as catalogues. findEnumValueById
 * searches an iterator range by exact id and returns the end iterator on a miss. findEnumValue
 * searches a whole list and returns a given fallback instead. The == operator compares values by
 * id, not by address.
 */
#include "measurement/core/enumnamedvalue.h"

#include <QList>
#include <QtTest>

#include <vector>

namespace {

// A small family in the shape every catalogue follows.
class Colour : public TkMeas::EnumNamedValue<QString>
{
};

class Colours
{
public:
    static const Colour &red()
    {
        class Value final : public Colour
        {
        public:
            QString id() const override { return QStringLiteral("red"); }
            QString displayName() const override { return QStringLiteral("Red"); }
        };
        // A function-local static is built on the first call, and every later call returns the
        // same address, which equalityById relies on.
        static const Value value;
        return value;
    }
    static const Colour &green()
    {
        class Value final : public Colour
        {
        public:
            QString id() const override { return QStringLiteral("green"); }
            QString displayName() const override { return QStringLiteral("Green"); }
        };
        static const Value value;
        return value;
    }
    // Same id as red, another object: must still compare equal by id.
    static const Colour &redAlias()
    {
        class Value final : public Colour
        {
        public:
            QString id() const override { return QStringLiteral("red"); }
            QString displayName() const override { return QStringLiteral("Also red"); }
        };
        static const Value value;
        return value;
    }
    static const QList<const Colour *> &all()
    {
        // redAlias comes after red, so a lookup for "red" must return index 0, the first match,
        // and never the alias.
        static const QList<const Colour *> list{&red(), &green(), &redAlias()};
        return list;
    }
};

// The unsigned char ids show that the helpers also work with id types other than strings.
class Code : public TkMeas::EnumNamedValue<unsigned char>
{
};

const Code &code7()
{
    class Value final : public Code
    {
    public:
        unsigned char id() const override { return 7; }
        QString displayName() const override { return QStringLiteral("Seven"); }
    };
    static const Value value;
    return value;
}

} // namespace

class tst_EnumNamedValue : public QObject
{
    Q_OBJECT
private slots:
    void findById_data();
    void findById();
    void findOnEmptyRange();
    void findIntegerIds();
    void findWithFallback();
    void equalityById();
};

void tst_EnumNamedValue::findById_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "red" << 0;
    QTest::newRow("second") << "green" << 1;
    // Matching is exact, so a difference in letter case alone, or a trailing blank, is already a
    // miss.
    QTest::newRow("letter case") << "Red" << -1;
    QTest::newRow("unknown") << "blue" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("trailing blank") << "red " << -1;
}

void tst_EnumNamedValue::findById()
{
    QFETCH(QString, id);
    QFETCH(int, index);
    const QList<const Colour *> &all = Colours::all();
    const auto it = TkMeas::findEnumValueById(all.cbegin(), all.cend(), id);
    // A negative index marks the rows that must return the end iterator.
    if (index < 0)
        QVERIFY(it == all.cend());
    else
        QCOMPARE(*it, all.at(index));
}

void tst_EnumNamedValue::findOnEmptyRange()
{
    const QList<const Colour *> none;
    QVERIFY(TkMeas::findEnumValueById(none.cbegin(), none.cend(), QStringLiteral("red"))
            == none.cend());
    // Using a std::vector shows that findEnumValueById takes any iterator pair, not only a QList.
    const std::vector<const Colour *> vec;
    QVERIFY(TkMeas::findEnumValueById(vec.begin(), vec.end(), QStringLiteral("red")) == vec.end());
}

void tst_EnumNamedValue::findIntegerIds()
{
    const QList<const Code *> codes{&code7()};
    QCOMPARE(*TkMeas::findEnumValueById(codes.cbegin(), codes.cend(), 7), &code7());
    QVERIFY(TkMeas::findEnumValueById(codes.cbegin(), codes.cend(), 8) == codes.cend());
}

void tst_EnumNamedValue::findWithFallback()
{
    QCOMPARE(TkMeas::findEnumValue(Colours::all(), QStringLiteral("green"), &Colours::red()),
             &Colours::green());
    // When the id is missing, the function returns the fallback pointer itself. A null fallback,
    // as below, is returned unchanged.
    QCOMPARE(TkMeas::findEnumValue(Colours::all(), QStringLiteral("blue"), &Colours::red()),
             &Colours::red());
    const QList<const Code *> codes{&code7()};
    QCOMPARE(TkMeas::findEnumValue(codes, 7, &code7()), &code7());
    QCOMPARE(TkMeas::findEnumValue(codes, 8, static_cast<const Code *>(nullptr)),
             static_cast<const Code *>(nullptr));
}

void tst_EnumNamedValue::equalityById()
{
    QCOMPARE(&Colours::red(), &Colours::red());
    QVERIFY(Colours::red() == Colours::red());
    // redAlias is a different object with a different display name, yet it compares equal because
    // the ids match.
    QVERIFY(Colours::red() == Colours::redAlias());
    QVERIFY(Colours::red() != Colours::green());
}

QTEST_GUILESS_MAIN(tst_EnumNamedValue)
#include "tst_enumnamedvalue.moc"
