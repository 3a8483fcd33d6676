#include "controls/switchbutton.h"

#include "tests/controls/paintcounter.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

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
    void defaultsAndTextOffsets();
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
    const QFontMetrics metrics(button.font());
    const int w = std::max(metrics.boundingRect(QStringLiteral("On")).width(),
                           metrics.boundingRect(QStringLiteral("Off")).width());
    const int W = w + h + 20;
    QCOMPARE(button.size(), QSize(W, h + 4));
    QCOMPARE(button.offFace()->size(), QSize(W - 4, h));
    QCOMPARE(button.knobPosition(Qt::Checked), QPoint(W - h - 2, 2));
    QCOMPARE(button.knobPosition(Qt::PartiallyChecked), QPoint((W - h) / 2, 2));
    QCOMPARE(button.onFaceSize(Qt::PartiallyChecked), QSize((W + h - 4) / 2, h));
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
    QTRY_COMPARE_WITH_TIMEOUT(button.knob()->pos(), button.knobPosition(Qt::Checked), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(button.onFace()->size(), button.onFaceSize(Qt::Checked), 2000);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.checkState(), Qt::Unchecked);
    QCOMPARE(values.last().at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(button.knob()->pos(), QPoint(2, 2), 2000);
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

void tst_SwitchButton::longerTextsRelayout()
{
    SwitchButton button;
    button.setChecked(true);
    const int oldWidth = button.width();
    button.setOnText(QStringLiteral("Switched on for good"));
    button.setOffText(QStringLiteral("Off"));
    button.updateLayout();
    const int h = lineHeight(button);
    const int W = QFontMetrics(button.font())
                          .boundingRect(QStringLiteral("Switched on for good"))
                          .width()
            + h + 20;
    QVERIFY(button.width() > oldWidth);
    QCOMPARE(button.width(), W);
    QCOMPARE(button.knob()->pos(), QPoint(W - h - 2, 2));
    QCOMPARE(button.onFace()->size(), QSize(W - 4, h));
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

// The texts, the window's look and where each face's text starts.
void tst_SwitchButton::defaultsAndTextOffsets()
{
    SwitchButton button;
    QCOMPARE(button.onFace()->text(), QStringLiteral("On"));
    QCOMPARE(button.offFace()->text(), QStringLiteral("Off"));
    QVERIFY(button.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(button.windowFlags() & Qt::FramelessWindowHint);
    const int h = lineHeight(button);
    const QFontMetrics metrics(button.font());
    const int wOn = metrics.boundingRect(QStringLiteral("On")).width();
    const int wOff = metrics.boundingRect(QStringLiteral("Off")).width();
    const int w = std::max(wOn, wOff);
    QCOMPARE(button.onFace()->textOffset(), (w - wOn) / 2 + 10);
    QCOMPARE(button.offFace()->textOffset(), h + 6 + (w - wOff) / 2);
    QCOMPARE(button.onFace()->pos(), QPoint(2, 2));
    QCOMPARE(button.offFace()->pos(), QPoint(2, 2));
    // The resting places of the three states, the middle one half way.
    const int W = button.width();
    QCOMPARE(button.knobPosition(Qt::Unchecked), QPoint(2, 2));
    QCOMPARE(button.knobPosition(Qt::Checked), QPoint(W - h - 2, 2));
    QCOMPARE(button.knobPosition(Qt::PartiallyChecked), QPoint((W - h) / 2, 2));
    QCOMPARE(button.onFaceSize(Qt::Unchecked), QSize(h, h));
    QCOMPARE(button.onFaceSize(Qt::Checked), QSize(W - 4, h));
    QCOMPARE(button.onFaceSize(Qt::PartiallyChecked), QSize((W + h - 4) / 2, h));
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
    QTRY_VERIFY_WITH_TIMEOUT(painted->count() > before, 2000);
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
