/*
 * Tests the framework's combo box, spin box, dialog and transparent scroll area from outside,
 * through Qt events and signals. Wheel turns are sent up the widget chain until a receiver accepts
 * one, so the area's scroll bar shows where each turn ended. Key clicks come from QTest. Language
 * changes are sent as events and counted by subclasses that override retranslateUi. The
 * transparent area is grabbed over a parent painted red, in one row with its contents set before
 * the window is shown and in another after.
 */
#include "framework/widgets/hlcombobox.h"
#include "framework/widgets/hldialog.h"
#include "framework/widgets/hlspinbox.h"
#include "framework/widgets/hlvscrolltransparentarea.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

// The framework's combo and spin boxes inside a real scroll area.
class tst_HLWheelWidgets : public QObject
{
    Q_OBJECT

private slots:
    void wheelScrollsAreaNotValue();
    void forwardedSignals();
    void spinBoxReturnStaysInDialog();
    void languageChangeCallsRetranslate();
    void transparentArea_data();
    void transparentArea();
};

// Turns the wheel over the widget and passes the event up the parents for
// as long as it is left unaccepted, as Qt does with the window system's events.
static void turnWheel(QWidget *widget)
{
    const QPoint pos = widget->rect().center();
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        // A new event is built for each receiver, so the acceptance checked below belongs to that
        // receiver alone.
        QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        // The first receiver to accept ends the walk. In the test below that is the scroll area's
        // side of the chain, and its bar moves.
        if (event.isAccepted())
            break;
    }
}

void tst_HLWheelWidgets::wheelScrollsAreaNotValue()
{
    HLVScrollTransparentArea area;
    area.setObjectName(QStringLiteral("form"));
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("formWidgetContents"));
    auto *layout = new QVBoxLayout(contents);
    auto *combo = new HLComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo->setCurrentIndex(1);
    auto *spin = new HLSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    layout->addWidget(combo);
    layout->addWidget(spin);
    // The 2000 px spacing makes the contents far taller than the 150 px area, so the vertical bar
    // has a range to move through.
    layout->addSpacing(2000);
    area.setWidget(contents);
    area.resize(200, 150);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    // A plain event sent to the boxes is left unaccepted and changes nothing.
    QWheelEvent direct(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent only to the combo box, so no parent gets the chance to take it.
    QApplication::sendEvent(combo, &direct);
    QVERIFY(!direct.isAccepted());
    QCOMPARE(combo->currentIndex(), 1);
    // Whereas a plain combo box takes it and changes its value.
    QComboBox plain;
    plain.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QWheelEvent taken(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plain, &taken);
    // One notch down (-120) moves a plain box from index 0 to 1.
    QCOMPARE(plain.currentIndex(), 1);

    QScrollBar *bar = area.verticalScrollBar();
    // Without a range, the bar checks below could not tell a scroll from no scroll.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    turnWheel(combo);
    QCOMPARE(combo->currentIndex(), 1);
    const int afterCombo = bar->value();
    // The turn over the combo box kept its index and moved the area instead.
    QVERIFY(afterCombo > 0);
    turnWheel(spin);
    QCOMPARE(spin->value(), 50);
    // A second turn, this time over the spin box, moves the bar further.
    QVERIFY(bar->value() > afterCombo);
}

void tst_HLWheelWidgets::forwardedSignals()
{
    HLComboBox combo;
    // The box sizes itself to its items from construction.
    QCOMPARE(combo.sizeAdjustPolicy(), QComboBox::AdjustToContents);
    QSignalSpy items(&combo, &HLComboBox::currentItemChanged);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.setCurrentIndex(1);
    // Adding items to an empty box may already emit for index 0, so only the last emission is
    // checked.
    QCOMPARE(items.last().at(0).toInt(), 1);

    HLSpinBox spin;
    QSignalSpy numbers(&spin, &HLSpinBox::currentNumberChanged);
    spin.setValue(7);
    // One setValue gives exactly one emission, carrying the new number.
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.first().at(0).toInt(), 7);
}

void tst_HLWheelWidgets::spinBoxReturnStaysInDialog()
{
    HLDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *spin = new HLSpinBox;
    spin->setRange(0, 100);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(spin);
    layout->addWidget(ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    spin->setFocus();
    // Selecting everything first makes the typed "42" replace the text instead of being appended
    // to it.
    spin->selectAll();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy numbers(spin, &HLSpinBox::currentNumberChanged);
    QTest::keyClicks(spin, QStringLiteral("42"));
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(spin->value(), 42);
    // Return commits 42 but leaves the dialog open, although its OK button is the default.
    QVERIFY(dialog.isVisible());
    QCOMPARE(accepted.count(), 0);
    // Keypad Enter is not held back: the default button closes the dialog.
    QTest::keyClick(spin, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(accepted.count(), 1);
}

class CountingCombo : public HLComboBox
{
public:
    int calls = 0;
    // Counts calls instead of translating, so the test sees only whether the event reached
    // retranslateUi.
    void retranslateUi() override { ++calls; }
};

class CountingSpin : public HLSpinBox
{
public:
    int calls = 0;
    void retranslateUi() override { ++calls; }
};

void tst_HLWheelWidgets::languageChangeCallsRetranslate()
{
    CountingCombo combo;
    CountingSpin spin;
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&combo, &change);
    QApplication::sendEvent(&spin, &change);
    QCOMPARE(combo.calls, 1);
    QCOMPARE(spin.calls, 1);
    QEvent other(QEvent::FontChange);
    QApplication::sendEvent(&combo, &other);
    // Only LanguageChange reaches retranslateUi; the FontChange leaves the count at 1.
    QCOMPARE(combo.calls, 1);
}

namespace {

// Paints itself red by hand, not through its palette: what shows red
// inside it is its own background showing through.
class RedBackground : public QWidget
{
public:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

} // namespace

void tst_HLWheelWidgets::transparentArea_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("contents set before the area is shown") << false;
    // Setting contents on an area that is already visible must give the same transparency.
    QTest::newRow("contents set while it is shown") << true;
}

void tst_HLWheelWidgets::transparentArea()
{
    QFETCH(bool, shownFirst);
    RedBackground parent;
    parent.resize(300, 200);
    auto *area = new HLVScrollTransparentArea(&parent);
    area->setGeometry(10, 10, 280, 180);
    // These are the settings the area has as soon as it is constructed, before any contents are
    // set.
    QCOMPARE(area->frameShape(), QFrame::NoFrame);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(area->widgetResizable());
    area->setObjectName(QStringLiteral("moduleArea"));
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("moduleAreaWidgetContents"));
    auto *layout = new QVBoxLayout(contents);
    auto *button = new QPushButton(QStringLiteral("Inside"));
    layout->addWidget(button);
    layout->addStretch();
    if (shownFirst) {
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
    area->setWidget(contents);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Lets pending layout and polish events run before the grab.
    QApplication::processEvents();
    // Below the button, inside the contents and the view port.
    const QPoint inside
            = contents->mapTo(&parent, QPoint(contents->width() / 2, contents->height() - 5));
    // Keeps the sampled point off the button, on bare contents.
    QVERIFY(button->geometry().bottom() < contents->height() - 5);
    // Red here means neither the contents nor the viewport painted a background over the parent.
    QCOMPARE(parent.grab().toImage().pixelColor(inside), QColor(Qt::red));
    // Without a style sheet, whose style would make every widget inside
    // several times dearer to polish and paint.
    QVERIFY(area->styleSheet().isEmpty());
    QCOMPARE(button->style(), QApplication::style());
}

QTEST_MAIN(tst_HLWheelWidgets)
#include "tst_hlwheelwidgets.moc"
