/*
 * Tests a configuration object that holds one math window type chosen from a fixed catalogue of
 * eight singleton types, together with the helpers and widget built around it. Each test creates
 * an HLConfig and an HLConfigMathWindow parented to it, then calls setTypes before setType or
 * loadFrom, because only listed types are accepted. The tests cover JSON load and save, the
 * modified signal and flag, copy and assignment, and the combo box helpers that map rows to types.
 * The last two tests drive the configuration widget both with and without a change sink.
 */
#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigchangesink.h"
#include "framework/config/hlconfigmathwindow.h"
#include "framework/config/hlconfigmathwindowtypes.h"
#include "framework/config/hlmathwindowconfigwidget.h"
#include "framework/widgets/hlcombobox.h"

#include <QComboBox>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using Types = QList<const HLConfigMathWindowType *>;

// Records the pairs a configuration widget hands over.
class RecordingSink : public HLConfigChangeSink
{
public:
    QList<QPair<const HLConfigMathWindowType *, const HLConfigMathWindowType *>> changes;

    // The static casts rely on the widget passing only HLConfigMathWindow objects to the sink;
    // each call appends one (current, changed) pair in call order.
    void applyConfigChange(const HLConfigObject &current, const HLConfigObject &changed) override
    {
        changes.append(qMakePair(static_cast<const HLConfigMathWindow &>(current).type(),
                                 static_cast<const HLConfigMathWindow &>(changed).type()));
    }
};

class tst_HLConfigMathWindow : public QObject
{
    Q_OBJECT

private slots:
    void catalogue();
    void load_data();
    void load();
    void save();
    void setType();
    void copyAndAssign();
    void comboHandsOverTypeNotRow();
    void widgetWithoutSink();
    void widgetWithSink();
};

void tst_HLConfigMathWindow::catalogue()
{
    const Types all = HLConfigMathWindowTypes::all();
    QCOMPARE(all.size(), 8);
    QList<int> codes;
    QSet<QString> ids;
    for (const HLConfigMathWindowType *type : all) {
        codes.append(type->windowCode());
        ids.insert(type->id());
    }
    // List order is not code order: after code 4 come 11 and then 5, so from row 4 on a combo row
    // index no longer equals the window code.
    QCOMPARE(codes, (QList<int>{0, 1, 2, 4, 11, 5, 7, 8}));
    // A set of size eight proves that no two types share an id.
    QCOMPARE(ids.size(), 8);
    QCOMPARE(all.at(0)->id(), QStringLiteral("win_rect"));
    QCOMPARE(all.at(0)->displayName(), QStringLiteral("Ractangle"));
    QCOMPARE(all.at(4)->id(), QStringLiteral("win_blkmn_nuttal"));
    QCOMPARE(all.at(4)->displayName(), QStringLiteral("Blackman-Nuttall"));
    QCOMPARE(HLConfigMathWindowTypes::bh4term().displayName(),
             QString::fromUtf8("4-Term Blackman\u2013Harris"));
    QCOMPARE(HLConfigMathWindowTypes::bh7term().id(), QStringLiteral("win_bh7term"));
    QCOMPARE(HLConfigMathWindowTypes::exact_blackman().id(), QStringLiteral("win_exact_blkmn"));
    // Accessors hand out the one singleton each time.
    QCOMPARE(&HLConfigMathWindowTypes::hamming(), all.at(2));
    // With nullptr as the second argument, a known id yields its singleton and an unknown id
    // yields nullptr.
    QCOMPARE(HLConfigMathWindowTypes::findById(QStringLiteral("win_hanning"), nullptr),
             &HLConfigMathWindowTypes::hanning());
    QCOMPARE(HLConfigMathWindowTypes::findById(QStringLiteral("nope"), nullptr), nullptr);
    // The pointer type must be known to Qt's meta-type system under exactly this name.
    QVERIFY(QMetaType::type("const HLConfigMathWindowType *") != QMetaType::UnknownType);
}

void tst_HLConfigMathWindow::load_data()
{
    QTest::addColumn<Types>("types");
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("expected");
    const Types all = HLConfigMathWindowTypes::all();
    QTest::newRow("known id among the types")
            << all << QJsonObject{{"Type", "win_blkmn"}} << QStringLiteral("win_blkmn");
    // Whenever the id cannot be matched, the load falls back to the default type, win_bh4term.
    QTest::newRow("unknown id gives the default")
            << all << QJsonObject{{"Type", "win_nothing"}} << QStringLiteral("win_bh4term");
    QTest::newRow("missing key gives the default")
            << all << QJsonObject{} << QStringLiteral("win_bh4term");
    QTest::newRow("no allowed types gives the default")
            << Types() << QJsonObject{{"Type", "win_blkmn"}} << QStringLiteral("win_bh4term");
    // Hamming is the only allowed type here, so win_rect is refused even though the catalogue
    // knows it.
    QTest::newRow("known id outside the types gives the default")
            << Types{&HLConfigMathWindowTypes::hamming()} << QJsonObject{{"Type", "win_rect"}}
            << QStringLiteral("win_bh4term");
    // A number under "Type" is not read as a window code; 5 gives the default rather than
    // Blackman.
    QTest::newRow("id of another type")
            << all << QJsonObject{{"Type", 5}} << QStringLiteral("win_bh4term");
}

void tst_HLConfigMathWindow::load()
{
    QFETCH(Types, types);
    QFETCH(QJsonObject, json);
    QFETCH(QString, expected);
    HLConfig config;
    HLConfigMathWindow window(&config);
    // With no owner given, the config itself becomes the QObject parent.
    QCOMPARE(window.parent(), &config);
    window.setTypes(types);
    window.setType(&HLConfigMathWindowTypes::hamming());
    // The spy is created after setType, so it counts only signals from loadFrom.
    QSignalSpy modified(&window, &HLConfigMathWindow::modified);
    TkError err;
    window.loadFrom(json, err);
    QCOMPARE(window.type()->id(), expected);
    // A load announces itself once, but leaves the object unmodified.
    QCOMPARE(modified.count(), 1);
    QVERIFY(!window.isModified());
    QVERIFY(err.isSuccess());
}

void tst_HLConfigMathWindow::save()
{
    HLConfig config;
    HLConfigMathWindow window(&config);
    window.setTypes(HLConfigMathWindowTypes::all());
    QJsonObject json;
    // With no setType call the object holds bh4term, and saveTo writes its id under "Type".
    window.saveTo(json);
    QCOMPARE(json, (QJsonObject{{"Type", "win_bh4term"}}));
    window.setType(&HLConfigMathWindowTypes::blackman_nuttal());
    // Saving again into the same JSON object overwrites the key rather than adding a second one.
    window.saveTo(json);
    QCOMPARE(json.value("Type").toString(), QStringLiteral("win_blkmn_nuttal"));
}

void tst_HLConfigMathWindow::setType()
{
    HLConfig config;
    HLConfigMathWindow window(&config);
    window.setTypes({&HLConfigMathWindowTypes::hanning(), &HLConfigMathWindowTypes::bh4term()});
    QSignalSpy modified(&window, &HLConfigMathWindow::modified);
    // Rectangle is not among the two allowed types, so the value stays at the default bh4term and
    // nothing is emitted.
    window.setType(&HLConfigMathWindowTypes::rectangle());
    QCOMPARE(window.type(), &HLConfigMathWindowTypes::bh4term());
    QCOMPARE(modified.count(), 0);
    window.setType(&HLConfigMathWindowTypes::bh4term());
    QCOMPARE(modified.count(), 0);
    // Neither the current value nor nullptr counts as a change; only a move to a different allowed
    // type emits once and sets the flag.
    window.setType(nullptr);
    QCOMPARE(modified.count(), 0);
    window.setType(&HLConfigMathWindowTypes::hanning());
    QCOMPARE(window.type(), &HLConfigMathWindowTypes::hanning());
    QCOMPARE(modified.count(), 1);
    QVERIFY(window.isModified());
}

void tst_HLConfigMathWindow::copyAndAssign()
{
    HLConfig config;
    QObject owner;
    HLConfigMathWindow window(&config, &owner);
    QCOMPARE(window.parent(), &owner);
    window.setTypes(HLConfigMathWindowTypes::all());
    window.setDefaultType(&HLConfigMathWindowTypes::rectangle());
    window.setType(&HLConfigMathWindowTypes::blackman());

    // The copy takes the config as parent instead of the original's owner, but it keeps the type,
    // the default, the list and the modified flag.
    const HLConfigMathWindow copy(window);
    QCOMPARE(copy.parent(), &config);
    QCOMPARE(copy.config(), &config);
    QCOMPARE(copy.type(), &HLConfigMathWindowTypes::blackman());
    QCOMPARE(copy.defaultType(), &HLConfigMathWindowTypes::rectangle());
    QCOMPARE(copy.types(), window.types());
    QVERIFY(copy.isModified());

    HLConfigMathWindow other(&config);
    QSignalSpy modified(&other, &HLConfigMathWindow::modified);
    // Assigning a different value emits modified once; assigning the object to itself emits
    // nothing more.
    other = window;
    QCOMPARE(other.type(), &HLConfigMathWindowTypes::blackman());
    QCOMPARE(modified.count(), 1);
    const HLConfigMathWindow &self = other;
    other = self;
    QCOMPARE(modified.count(), 1);
}

void tst_HLConfigMathWindow::comboHandsOverTypeNotRow()
{
    QComboBox combo;
    // fillComboBox adds one row per type in the order of all(), and typeAt reads the type stored
    // in a row rather than using the row number as a code.
    HLConfigMathWindowTypes::fillComboBox(&combo);
    QCOMPARE(combo.count(), 8);
    // Row 4 is Blackman-Nuttall, whose code is 11; row 5 is Blackman, code 5.
    QCOMPARE(combo.itemText(4), QStringLiteral("Blackman-Nuttall"));
    QCOMPARE(HLConfigMathWindowTypes::typeAt(&combo, 4)->windowCode(), 11);
    QCOMPARE(HLConfigMathWindowTypes::typeAt(&combo, 5)->windowCode(), 5);
    QCOMPARE(HLConfigMathWindowTypes::typeAt(&combo, 7)->windowCode(), 8);
    // One past the last row gives nullptr, and so does a row whose data is a plain int (42) rather
    // than a type.
    QCOMPARE(HLConfigMathWindowTypes::typeAt(&combo, 8), nullptr);
    QCOMPARE(HLConfigMathWindowTypes::indexOf(&combo, &HLConfigMathWindowTypes::bh7term()), 7);
    // A null type maps to row 0.
    QCOMPARE(HLConfigMathWindowTypes::indexOf(&combo, nullptr), 0);
    combo.addItem(QStringLiteral("other"), 42);
    QCOMPARE(HLConfigMathWindowTypes::typeAt(&combo, 8), nullptr);
}

void tst_HLConfigMathWindow::widgetWithoutSink()
{
    HLConfig config;
    HLConfigMathWindow window(&config);
    window.setTypes(HLConfigMathWindowTypes::all());
    HLMathWindowConfigWidget widget;
    widget.setConfig(&window);
    QCOMPARE(widget.comboBox()->currentIndex(), 6); // bh4term in list order
    // Without a sink, choosing row 4 writes Blackman-Nuttall straight into the window object.
    widget.comboBox()->setCurrentIndex(4);
    QCOMPARE(window.type(), &HLConfigMathWindowTypes::blackman_nuttal());
    QCOMPARE(window.type()->windowCode(), 11);
    // A change of the object shows in the combo.
    window.setType(&HLConfigMathWindowTypes::hamming());
    // Hamming sits at row 2 in list order.
    QCOMPARE(widget.comboBox()->currentIndex(), 2);
}

void tst_HLConfigMathWindow::widgetWithSink()
{
    HLConfig config;
    HLConfigMathWindow window(&config);
    window.setTypes(HLConfigMathWindowTypes::all());
    RecordingSink sink;
    HLMathWindowConfigWidget widget;
    // The sink is set before the config so that edits are routed to it from the first change.
    widget.setChangeSink(&sink);
    widget.setConfig(&window);
    // Counting children first shows whether temporary copies parented to the config outlive the
    // edit.
    const int childrenBefore = config.children().size();
    // Row 0 is rectangle, so the sink receives (bh4term, rectangle) while the window keeps its old
    // value.
    widget.comboBox()->setCurrentIndex(0);
    QCOMPARE(sink.changes.size(), 1);
    QCOMPARE(sink.changes.first().first, &HLConfigMathWindowTypes::bh4term());
    QCOMPARE(sink.changes.first().second, &HLConfigMathWindowTypes::rectangle());
    // The edited object itself is left to the sink, and the copies are gone.
    QCOMPARE(window.type(), &HLConfigMathWindowTypes::bh4term());
    QCOMPARE(config.children().size(), childrenBefore);
}

// QTEST_MAIN creates the application object that the widget and combo box tests need.
QTEST_MAIN(tst_HLConfigMathWindow)
#include "tst_hlconfigmathwindow.moc"
