#include "controls/switchbutton.h"

#include "tests/controls/paintcounter.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// A widget as painted, with its children, on a transparent ground.
QImage painted(QWidget &widget, QWidget::RenderFlags flags = QWidget::DrawChildren)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Where the user sees the knob: the knob painted alone, looked for in the
// switch as painted. Its inside is compared, not its rim, which blends with
// what lies behind it. An invalid rect when it is nowhere in sight.
QRect seenKnob(SwitchButton &button)
{
    const QImage whole = painted(button);
    const QImage knob = painted(*button.knob(), QWidget::RenderFlags());
    const double radius = knob.width() / 2.0 - 2;
    QVector<QPoint> inside;
    for (int y = 0; y < knob.height(); ++y) {
        for (int x = 0; x < knob.width(); ++x) {
            if (std::hypot(x + 0.5 - knob.width() / 2.0, y + 0.5 - knob.height() / 2.0) < radius)
                inside.append(QPoint(x, y));
        }
    }
    constexpr int tolerance = 6;
    int best = tolerance + 1;
    QRect found;
    for (int top = 0; top + knob.height() <= whole.height(); ++top) {
        for (int left = 0; left + knob.width() <= whole.width(); ++left) {
            int worst = 0;
            for (const QPoint &p : qAsConst(inside)) {
                worst = std::max(
                        worst,
                        channelDifference(knob.pixel(p), whole.pixel(p + QPoint(left, top))));
                if (worst >= best)
                    break;
            }
            if (worst < best) {
                best = worst;
                found = QRect(QPoint(left, top), knob.size());
            }
        }
    }
    return found;
}

bool isGreen(const QColor &c)
{
    return c.green() > c.red() + 20 && c.green() > c.blue() + 80;
}

// The knob's slide and the on face's growth have both come to their end.
bool slideEnded(const SwitchButton &button)
{
    QList<QPropertyAnimation *> slides = button.knob()->findChildren<QPropertyAnimation *>();
    slides += button.onFace()->findChildren<QPropertyAnimation *>();
    return std::all_of(slides.cbegin(), slides.cend(), [](const QPropertyAnimation *slide) {
        return slide->state() == QAbstractAnimation::Stopped;
    });
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class tst_SwitchButton : public QObject
{
    Q_OBJECT

private slots:
    void initialLayout();
    void clickAnimates();
    void slidesIn100Ms();
    void setCheckedOnceOnly();
    void partiallyChecked();
    void disabledAndDoubleClick();
    void longerTextsRelayout();
    void textsCentredBesideTheKnob_data();
    void textsCentredBesideTheKnob();
    void rendersBothStates();
    void hiddenTextWhenNoRoom();
    void defaults();
    void knobRestsInsideTheFace_data();
    void knobRestsInsideTheFace();
    void knobTravelsAcrossWithTheOnFace();
    void clickOnTheKnobOrTheFaceToggles_data();
    void clickOnTheKnobOrTheFaceToggles();
    void otherButtonsLeaveItAsItIs_data();
    void otherButtonsLeaveItAsItIs();
    void knobShowsItsRimAllRound();
    void everyStepTellsItsState_data();
    void everyStepTellsItsState();
    void relayoutRepaintsTheShownFaces();
    void disabledFacesTurnGrey();

private:
    static int lineHeight(const SwitchButton &button)
    {
        return QFontMetrics(button.font()).height() + 2;
    }
};

void tst_SwitchButton::initialLayout()
{
    SwitchButton button;
    const int h = lineHeight(button);
    QCOMPARE(button.checkState(), Qt::Unchecked);
    QCOMPARE(button.knob()->pos(), QPoint(2, 2));
    QCOMPARE(button.knob()->size(), QSize(h, h));
    QCOMPARE(button.onFace()->size(), QSize(h, h));
    QCOMPARE(button.font().weight(), 75);
    // As tall as a line of its bold text with the frame around it, and as
    // wide as the longer text beside the knob.
    QVERIFY(button.height() > QFontMetrics(button.font()).height());
    QVERIFY(button.width()
            > h + QFontMetrics(button.font()).horizontalAdvance(QStringLiteral("Off")));
}

void tst_SwitchButton::clickAnimates()
{
    SwitchButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy states(&button, &SwitchButton::stateChanged);
    QSignalSpy values(&button, &SwitchButton::valueChanged);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.first().at(0).toInt(), int(Qt::Checked));
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.first().at(0).toBool(), true);
    // The knob is still on its way.
    QVERIFY(button.knob()->pos() != button.knobPosition(Qt::Checked));
    // Where the slide ends, once it has.
    QTRY_VERIFY_WITH_TIMEOUT(slideEnded(button), 2000);
    QCOMPARE(button.knob()->pos(), button.knobPosition(Qt::Checked));
    QCOMPARE(button.onFace()->size(), button.onFaceSize(Qt::Checked));

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.checkState(), Qt::Unchecked);
    QCOMPARE(values.last().at(0).toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(slideEnded(button), 2000);
    QCOMPARE(button.knob()->pos(), QPoint(2, 2));
    // A right click does nothing.
    QTest::mouseClick(&button, Qt::RightButton);
    QCOMPARE(states.count(), 2);
}

// The knob's slide and the on face's growth each last 100 ms.
void tst_SwitchButton::slidesIn100Ms()
{
    SwitchButton button;
    const auto knob = button.knob()->findChildren<QPropertyAnimation *>();
    QCOMPARE(knob.size(), 1);
    QCOMPARE(knob.first()->propertyName(), QByteArray("pos"));
    QCOMPARE(knob.first()->duration(), 100);
    const auto face = button.onFace()->findChildren<QPropertyAnimation *>();
    QCOMPARE(face.size(), 1);
    QCOMPARE(face.first()->propertyName(), QByteArray("size"));
    QCOMPARE(face.first()->duration(), 100);
}

void tst_SwitchButton::setCheckedOnceOnly()
{
    SwitchButton button;
    QSignalSpy states(&button, &SwitchButton::stateChanged);
    QSignalSpy values(&button, &SwitchButton::valueChanged);
    button.setChecked(true);
    button.setChecked(true);
    QCOMPARE(states.count(), 1);
    QCOMPARE(values.count(), 1);
    QVERIFY(button.isChecked());
    // Without animation: the knob is there at once.
    QCOMPARE(button.knob()->pos(), button.knobPosition(Qt::Checked));
}

void tst_SwitchButton::partiallyChecked()
{
    SwitchButton button;
    QSignalSpy states(&button, &SwitchButton::stateChanged);
    QSignalSpy values(&button, &SwitchButton::valueChanged);
    button.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(states.count(), 1);
    QCOMPARE(values.count(), 0);
    QCOMPARE(button.knob()->pos(), button.knobPosition(Qt::PartiallyChecked));
    QCOMPARE(button.onFace()->size(), button.onFaceSize(Qt::PartiallyChecked));
    // A click from the middle goes to checked.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.checkState(), Qt::Checked);
}

void tst_SwitchButton::disabledAndDoubleClick()
{
    SwitchButton button;
    QSignalSpy states(&button, &SwitchButton::stateChanged);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(states.count(), 0);
    button.setEnabled(true);
    // A double click arrives as press, release, double click, release.
    const QPoint centre = button.rect().center();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &dbl);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(states.count(), 1);
    QCOMPARE(button.checkState(), Qt::Checked);
}

// Longer texts widen the switch; a checked knob is at once at the new
// right-hand end, without a slide, as far from it as from the top.
void tst_SwitchButton::longerTextsRelayout()
{
    SwitchButton button;
    button.setChecked(true);
    const int oldWidth = button.width();
    const QString longer = QStringLiteral("Switched on for good");
    button.setOnText(longer);
    button.setOffText(QStringLiteral("Off"));
    button.updateLayout();
    QVERIFY(button.width() > oldWidth);
    QVERIFY(button.width()
            > QFontMetrics(button.font()).horizontalAdvance(longer) + button.height());
    const QRect knob = seenKnob(button);
    QVERIFY2(knob.isValid(), "no knob in sight");
    QCOMPARE(button.width() - 1 - knob.right(), knob.top());
    // The green face fills the switch up to the knob.
    const QImage image = painted(button);
    const int y = button.height() / 2;
    QVERIFY2(isGreen(image.pixelColor(knob.left() - 1, y)), qPrintable(rectText(knob)));
    QVERIFY(isGreen(image.pixelColor(knob.top() + 2, y)));
}

// The columns of a face where its text is painted: darker than the face's
// light background, or lighter than its green.
static std::pair<int, int> textColumns(const QImage &image, bool onFace)
{
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const bool text = onFace ? c.red() > 220 && c.blue() > 220 : c.red() < 190;
            if (text && c.alpha() == 255) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

void tst_SwitchButton::textsCentredBesideTheKnob_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("longer on text") << "Switched on for good"
                                    << "Off";
    QTest::newRow("longer off text") << "On"
                                     << "Switched off for good";
}

// Each face's text sits in the middle of the room the knob leaves it, and
// is shown whole, whichever of the two texts is the longer.
void tst_SwitchButton::textsCentredBesideTheKnob()
{
    QFETCH(QString, on);
    QFETCH(QString, off);
    SwitchButton button;
    button.setOnText(on);
    button.setOffText(off);
    button.updateLayout();
    const int h = lineHeight(button);
    const QFontMetrics metrics(button.font());
    for (bool checked : {false, true}) {
        button.setChecked(checked);
        QWidget *face = checked ? button.onFace() : button.offFace();
        QImage image(face->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The face alone, without the window background behind it.
        face->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const auto columns = textColumns(image, checked);
        const QString name = checked ? on : off;
        QVERIFY2(columns.first >= 0, qPrintable(name));
        // The knob covers the face's first h pixels when off, its last h
        // (and the 2 of the frame) when on.
        const int roomLeft = checked ? 0 : h;
        const int roomRight = checked ? face->width() - h : face->width();
        const double centre = (columns.first + columns.second) / 2.0;
        QVERIFY2(std::abs(centre - (roomLeft + roomRight) / 2.0) <= 4,
                 qPrintable(QStringLiteral("%1: text %2..%3, room %4..%5")
                                    .arg(name)
                                    .arg(columns.first)
                                    .arg(columns.second)
                                    .arg(roomLeft)
                                    .arg(roomRight)));
        QVERIFY2(columns.second - columns.first + 1 >= metrics.horizontalAdvance(name) - 4,
                 qPrintable(name));
    }
}

void tst_SwitchButton::rendersBothStates()
{
    SwitchButton button;
    const int h = lineHeight(button);
    QImage image(button.size(), QImage::Format_ARGB32);
    // Off: the area right of the knob is the light off face.
    image.fill(Qt::transparent);
    button.render(&image);
    const QColor off = image.pixelColor(button.width() - 6, button.height() / 2);
    QVERIFY2(off.red() > 180 && qAbs(off.red() - off.green()) < 20, qPrintable(off.name()));
    // The frame's corner is left transparent by the rounded frame.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

    // On: the area left of the knob is the green on face.
    button.setChecked(true);
    image.fill(Qt::transparent);
    button.render(&image);
    const QColor on = image.pixelColor(h / 2 + 2, 3);
    QVERIFY2(on.green() > on.red() + 20 && on.green() > on.blue() + 80, qPrintable(on.name()));
    // The knob sits right, whitish.
    const QColor knob = image.pixelColor(button.width() - 2 - h / 2, button.height() / 2);
    QVERIFY2(knob.red() > 190 && knob.green() > 190 && knob.blue() > 190, qPrintable(knob.name()));
}

void tst_SwitchButton::hiddenTextWhenNoRoom()
{
    // The on face starts h wide behind the knob: its text width is h - (offset + 8),
    // which for these texts is not positive, so nothing is drawn; painting must
    // simply cope.
    SwitchButton button;
    QImage image(button.onFace()->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    button.onFace()->render(&image);
    QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).alpha() > 0);
}

// The texts and the window's look.
void tst_SwitchButton::defaults()
{
    SwitchButton button;
    QCOMPARE(button.onFace()->text(), QStringLiteral("On"));
    QCOMPARE(button.offFace()->text(), QStringLiteral("Off"));
    QVERIFY(button.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(button.windowFlags() & Qt::FramelessWindowHint);
}

void tst_SwitchButton::knobRestsInsideTheFace_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("pointSize");
    for (int pt : {9, 12}) {
        const QByteArray size = QByteArray::number(pt) + " pt";
        QTest::newRow("off, " + size) << int(Qt::Unchecked) << pt;
        QTest::newRow("on, " + size) << int(Qt::Checked) << pt;
        QTest::newRow("partly, " + size) << int(Qt::PartiallyChecked) << pt;
    }
}

// Where the knob rests, as painted: off at the left end and on at the right
// one, as far from that end as from the top and the bottom, the frame's
// outline whole beside it; partly checked, in the middle. Its size fills
// the face's height.
void tst_SwitchButton::knobRestsInsideTheFace()
{
    QFETCH(int, state);
    QFETCH(int, pointSize);
    SwitchButton button;
    QFont font = button.font();
    font.setPointSize(pointSize);
    button.setFont(font);
    button.updateLayout();
    button.setCheckState(Qt::CheckState(state));
    const QRect knob = seenKnob(button);
    QVERIFY2(knob.isValid(), "no knob in sight");
    const int rim = knob.top();
    const int width = button.width();
    const QString where
            = rectText(knob) + QStringLiteral(" in %1x%2").arg(width).arg(button.height());
    QVERIFY2(button.height() - 1 - knob.bottom() == rim, qPrintable(where));
    // Inside the frame's outline and clear of it.
    QVERIFY2(rim >= 2 && rim <= 3, qPrintable(where));
    const QImage image = painted(button);
    const int y = knob.center().y();
    switch (state) {
    case Qt::Unchecked:
        QVERIFY2(knob.left() == rim, qPrintable(where));
        break;
    case Qt::Checked:
        QVERIFY2(width - 1 - knob.right() == rim, qPrintable(where));
        break;
    default:
        QVERIFY2(std::abs(knob.left() - (width - 1 - knob.right())) <= 1, qPrintable(where));
        break;
    }
    // Beside the knob's round, at its upper left, the green face shows: the
    // face runs on under the knob and never ends short of it.
    if (state != Qt::Unchecked) {
        const QColor beside = image.pixelColor(knob.left() + 1, knob.top() + 2);
        QVERIFY2(isGreen(beside), qPrintable(beside.name() + QLatin1Char(' ') + where));
    }
    // The outline: the frame's colour at the edge, lighter within.
    for (int x : {0, width - 1}) {
        const QColor edge = image.pixelColor(x, y);
        const QColor within = image.pixelColor(x == 0 ? 1 : width - 2, y);
        QVERIFY2(
                edge.alpha() > 200 && edge.red() < 150 && within.red() > 190,
                qPrintable(
                        QStringLiteral("x %1: %2 then %3").arg(x).arg(edge.name(), within.name())));
    }
}

// A click slides the knob from one end to the other, never back, and the
// green face grows behind it: green up to the knob, none beyond it. Half
// way through the slide the knob is half way.
void tst_SwitchButton::knobTravelsAcrossWithTheOnFace()
{
    SwitchButton button;
    button.setChecked(true);
    const QRect end = seenKnob(button);
    button.setChecked(false);
    const QRect start = seenKnob(button);
    QVERIFY(start.isValid() && end.isValid());
    QVERIFY2(end.left() - start.left() > button.width() / 3,
             qPrintable(rectText(start) + QLatin1String(" to ") + rectText(end)));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.checkState(), Qt::Checked);
    // The slide and the growth, held and stepped through.
    QList<QPropertyAnimation *> steps = button.knob()->findChildren<QPropertyAnimation *>();
    steps += button.onFace()->findChildren<QPropertyAnimation *>();
    QCOMPARE(steps.size(), 2);
    for (QPropertyAnimation *step : qAsConst(steps)) {
        QCOMPARE(step->state(), QAbstractAnimation::Running);
        step->pause();
    }
    const int duration = steps.first()->duration();
    int previous = start.left();
    for (int percent : {0, 10, 25, 50, 75, 90, 100}) {
        for (QPropertyAnimation *step : qAsConst(steps))
            step->setCurrentTime(duration * percent / 100);
        const QRect knob = seenKnob(button);
        const QString at = QStringLiteral("%1 %: knob %2").arg(percent).arg(rectText(knob));
        QVERIFY2(knob.isValid(), qPrintable(at));
        QVERIFY2(knob.top() == start.top() && knob.left() >= previous, qPrintable(at));
        previous = knob.left();
        const QImage image = painted(button);
        for (int y : {knob.top() + 2, knob.center().y()}) {
            for (int x = knob.right() + 1; x < button.width(); ++x)
                QVERIFY2(!isGreen(image.pixelColor(x, y)),
                         qPrintable(at + QStringLiteral(", green at %1,%2").arg(x).arg(y)));
        }
        // Behind it, where the face's white text leaves it to be seen.
        bool green = knob.left() == start.left();
        for (int x = start.left(); x < knob.left() && !green; ++x)
            green = isGreen(image.pixelColor(x, knob.center().y()));
        QVERIFY2(green, qPrintable(at + QStringLiteral(", no green behind it")));
        if (percent == 50)
            QVERIFY2(std::abs(knob.left() - (start.left() + end.left()) / 2) <= 1, qPrintable(at));
    }
    QCOMPARE(seenKnob(button), end);
}

void tst_SwitchButton::clickOnTheKnobOrTheFaceToggles_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("onKnob");
    QTest::newRow("off, on the knob") << false << true;
    QTest::newRow("off, on the face") << false << false;
    QTest::newRow("on, on the knob") << true << true;
    QTest::newRow("on, on the face") << true << false;
}

// A click where the user sees the knob, or on the face away from it,
// reaches the switch through whatever lies there, and toggles it; the knob
// comes to rest at the other end.
void tst_SwitchButton::clickOnTheKnobOrTheFaceToggles()
{
    QFETCH(bool, checked);
    QFETCH(bool, onKnob);
    SwitchButton button;
    button.setChecked(checked);
    const QRect knob = seenKnob(button);
    QVERIFY(knob.isValid());
    button.setChecked(!checked);
    const QRect other = seenKnob(button);
    button.setChecked(checked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy values(&button, &SwitchButton::valueChanged);
    // On the face: the middle of the room the knob leaves it.
    const QPoint at = onKnob
            ? knob.center()
            : QPoint(checked ? knob.left() / 2 : (knob.right() + button.width()) / 2,
                     knob.center().y());
    QVERIFY2(button.childAt(at), "nothing painted there takes the click");
    // Through the window, as the mouse does: the widget under the pointer first.
    QTest::mouseClick(button.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.first().at(0).toBool(), !checked);
    QTRY_VERIFY_WITH_TIMEOUT(slideEnded(button), 2000);
    QCOMPARE(seenKnob(button), other);
}

void tst_SwitchButton::otherButtonsLeaveItAsItIs_data()
{
    QTest::addColumn<int>("mouseButton");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

// Only the left button toggles; another, on the knob or on the face, does
// nothing the user could take for a change.
void tst_SwitchButton::otherButtonsLeaveItAsItIs()
{
    QFETCH(int, mouseButton);
    SwitchButton button;
    const QRect knob = seenKnob(button);
    QVERIFY(knob.isValid());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy states(&button, &SwitchButton::stateChanged);
    for (const QPoint &at :
         {knob.center(), QPoint((knob.right() + button.width()) / 2, knob.center().y())})
        QTest::mouseClick(button.windowHandle(), Qt::MouseButton(mouseButton), Qt::NoModifier, at);
    QCOMPARE(states.count(), 0);
    QCOMPARE(button.checkState(), Qt::Unchecked);
    QCOMPARE(seenKnob(button), knob);
    // Where the left button is heard: the clicks above reached the switch.
    QTest::mouseClick(button.windowHandle(), Qt::LeftButton, Qt::NoModifier, knob.center());
    QCOMPARE(states.count(), 1);
}

// The knob, as painted, is ringed by its dark outline on every side.
void tst_SwitchButton::knobShowsItsRimAllRound()
{
    SwitchButton button;
    const QImage knob = painted(*button.knob(), QWidget::RenderFlags());
    const int last = knob.width() - 1;
    const int middle = knob.width() / 2;
    const QColor centre = knob.pixelColor(middle, middle);
    QVERIFY2(centre.red() > 200, qPrintable(centre.name()));
    for (const QPoint &edge :
         {QPoint(0, middle), QPoint(last, middle), QPoint(middle, 0), QPoint(middle, last)}) {
        const QColor rim = knob.pixelColor(edge);
        QVERIFY2(rim.alpha() > 150 && rim.red() < 170,
                 qPrintable(QStringLiteral("%1,%2: %3 alpha %4")
                                    .arg(edge.x())
                                    .arg(edge.y())
                                    .arg(rim.name())
                                    .arg(rim.alpha())));
    }
}

void tst_SwitchButton::everyStepTellsItsState_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("values");
    QTest::addColumn<bool>("value");
    QTest::newRow("unchecked to partially") << 0 << 1 << 0 << false;
    QTest::newRow("partially to unchecked") << 1 << 0 << 1 << false;
    QTest::newRow("partially to checked") << 1 << 2 << 1 << true;
    QTest::newRow("checked to partially") << 2 << 1 << 0 << false;
    QTest::newRow("checked to unchecked") << 2 << 0 << 1 << false;
    QTest::newRow("unchecked to checked") << 0 << 2 << 1 << true;
}

// One state notice with the new state, and a value notice for every state
// but the middle one.
void tst_SwitchButton::everyStepTellsItsState()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, values);
    QFETCH(bool, value);
    SwitchButton button;
    button.setCheckState(Qt::CheckState(from));
    QSignalSpy states(&button, &SwitchButton::stateChanged);
    QSignalSpy valueSpy(&button, &SwitchButton::valueChanged);
    button.setCheckState(Qt::CheckState(to));
    QCOMPARE(button.checkState(), Qt::CheckState(to));
    QCOMPARE(button.isChecked(), to == Qt::Checked);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.first().at(0).value<Qt::CheckState>(), Qt::CheckState(to));
    QCOMPARE(valueSpy.count(), values);
    if (values)
        QCOMPARE(valueSpy.first().at(0).toBool(), value);
    QCOMPARE(button.knob()->pos(), button.knobPosition(Qt::CheckState(to)));
    QCOMPARE(button.onFace()->size(), button.onFaceSize(Qt::CheckState(to)));
}

// New texts of the same width move nothing: only the relayout's own
// repaint request shows them.
void tst_SwitchButton::relayoutRepaintsTheShownFaces()
{
    SwitchButton button;
    button.setOnText(QStringLiteral("Switched on for good"));
    button.setOffText(QStringLiteral("Off"));
    button.updateLayout();
    const QSize size = button.size();
    const PaintCounter *painted = new PaintCounter(button.offFace());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTRY_VERIFY(painted->count() > 0);
    QCoreApplication::processEvents();
    const int before = painted->count();
    button.setOffText(QStringLiteral("Out"));
    button.updateLayout();
    QCOMPARE(button.size(), size);
    // The repaint asked for comes with the next turn of the event loop.
    QCoreApplication::processEvents();
    QVERIFY(painted->count() > before);
}

// A disabled switch shows its on face grey instead of green.
void tst_SwitchButton::disabledFacesTurnGrey()
{
    SwitchButton button;
    button.setChecked(true);
    const int h = lineHeight(button);
    QImage image(button.size(), QImage::Format_ARGB32);
    const QPoint onFace(h / 2 + 2, 3);
    image.fill(Qt::transparent);
    button.render(&image);
    const QColor enabled = image.pixelColor(onFace);
    QVERIFY2(enabled.green() > enabled.blue() + 80, qPrintable(enabled.name()));
    button.setEnabled(false);
    image.fill(Qt::transparent);
    button.render(&image);
    const QColor disabled = image.pixelColor(onFace);
    QVERIFY2(qAbs(disabled.green() - disabled.blue()) < 12 && disabled.red() > 170,
             qPrintable(disabled.name()));
}

QTEST_MAIN(tst_SwitchButton)
#include "tst_switchbutton.moc"
