#include "controls/ledindicator.h"
#include "controls/ledpainter.h"
#include "tests/controls/paintcounter.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// Offscreen renders of the lamp, sampled pixel by pixel.
class tst_LedIndicator : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void circleByNarrowSide_data();
    void circleByNarrowSide();
    void litAndDarkColours();
    void shadingRunsAcrossTheLamp();
    void blinkRequestsCoalesce();
    void blinkLastsTheInterval();
    void bezelShadedAgainstTheLight();
    void colourInSightRepaints_data();
    void colourInSightRepaints();
};

void tst_LedIndicator::defaults()
{
    LedIndicator led(nullptr, 22);
    QVERIFY(led.isCheckable());
    QCOMPARE(led.minimumSize(), QSize(22, 22));
    QCOMPARE(led.maximumHeight(), 22);
    QCOMPARE(led.onColor1(), QColor(0, 255, 0));
    QCOMPARE(led.offColor1(), QColor(0, 28, 0));
    QCOMPARE(led.onColor2(), QColor(0, 192, 0));
    QCOMPARE(led.offColor2(), QColor(0, 128, 0));
    QCOMPARE(led.blinkInterval(), 200);
    QCOMPARE(led.property("onColor2").value<QColor>(), QColor(0, 192, 0));
}

void tst_LedIndicator::circleByNarrowSide_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("40 x 20") << QSize(40, 20);
    QTest::newRow("20 x 40") << QSize(20, 40);
}

void tst_LedIndicator::circleByNarrowSide()
{
    QFETCH(QSize, size);
    LedIndicator led(nullptr, 10);
    led.setMaximumHeight(QWIDGETSIZE_MAX);
    led.setFixedSize(size);
    led.setOnColor1(QColor(255, 0, 0));
    led.setOnColor2(QColor(255, 0, 0));
    led.setChecked(true);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    led.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QPoint centre(size.width() / 2, size.height() / 2);
    QCOMPARE(image.pixelColor(centre), QColor(255, 0, 0));
    // Diameter 20 in the middle: the long axis is empty beyond radius 10.
    const bool wide = size.width() > size.height();
    const QPoint step = wide ? QPoint(1, 0) : QPoint(0, 1);
    QCOMPARE(image.pixelColor(centre + step * 12).alpha(), 0);
    QCOMPARE(image.pixelColor(centre - step * 12).alpha(), 0);
    QVERIFY(image.pixelColor(centre + step * 9).alpha() > 0);
    QVERIFY(image.pixelColor(centre - step * 9).alpha() > 0);
}

void tst_LedIndicator::litAndDarkColours()
{
    LedIndicator led(nullptr, 40);
    led.resize(40, 40);
    QImage image(40, 40, QImage::Format_ARGB32);
    led.setChecked(true);
    led.render(&image);
    const QColor lit = image.pixelColor(20, 20);
    QVERIFY(lit.green() > 150 && lit.red() < 30 && lit.blue() < 30);
    led.setChecked(false);
    led.render(&image);
    const QColor dark = image.pixelColor(20, 20);
    QVERIFY(dark.green() < 130 && dark.green() > 10 && dark.red() < 10);
}

// Lit, the lamp's first colour sits at the upper left and its second towards
// the lower right; dark, the first dark colour sits at the lower right. Four
// distinct colours, so that one taken for another shows.
void tst_LedIndicator::shadingRunsAcrossTheLamp()
{
    LedIndicator led(nullptr, 40);
    led.resize(40, 40);
    led.setOnColor1(QColor(250, 0, 0));
    led.setOnColor2(QColor(0, 0, 250));
    led.setOffColor1(QColor(0, 250, 0));
    led.setOffColor2(QColor(250, 250, 250));
    QImage image(40, 40, QImage::Format_ARGB32);
    // A quarter of the side from the centre, diagonally: inside the lamp.
    const QPoint upperLeft(10, 10);
    const QPoint lowerRight(30, 30);

    led.setChecked(true);
    image.fill(Qt::transparent);
    led.render(&image);
    const QColor litUl = image.pixelColor(upperLeft);
    const QColor litLr = image.pixelColor(lowerRight);
    QVERIFY2(litUl.red() > 150 && litUl.blue() < 100, qPrintable(litUl.name()));
    QVERIFY2(litLr.blue() > 150 && litLr.red() < 100, qPrintable(litLr.name()));

    led.setChecked(false);
    image.fill(Qt::transparent);
    led.render(&image);
    const QColor darkUl = image.pixelColor(upperLeft);
    const QColor darkLr = image.pixelColor(lowerRight);
    QVERIFY2(darkLr.green() > 200 && darkLr.red() < 100, qPrintable(darkLr.name()));
    QVERIFY2(darkUl.red() > 150 && darkUl.blue() > 150, qPrintable(darkUl.name()));
}

void tst_LedIndicator::blinkRequestsCoalesce()
{
    LedIndicator led(nullptr, 10);
    led.setBlinkInterval(20);
    QSignalSpy toggles(&led, &QAbstractButton::toggled);
    led.blink();
    led.blink();
    led.blink();
    QVERIFY(led.isChecked());
    // Until the flashing ends, or a third flash shows that it does not.
    QTRY_VERIFY_WITH_TIMEOUT(!led.isBlinking() || toggles.count() > 4, 2000);
    // Two flashes: on, off, on, off.
    QCOMPARE(toggles.count(), 4);
    QVERIFY(!led.isBlinking());
    QCOMPARE(toggles.at(0).at(0).toBool(), true);
    QCOMPARE(toggles.at(1).at(0).toBool(), false);
    QCOMPARE(toggles.at(2).at(0).toBool(), true);
    QCOMPARE(toggles.at(3).at(0).toBool(), false);
    QVERIFY(!led.isChecked());
}

// Each half of a flash lasts at least the interval set: a timer may come
// late on a busy machine, never early.
void tst_LedIndicator::blinkLastsTheInterval()
{
    LedIndicator led(nullptr, 10);
    led.setBlinkInterval(150);
    QCOMPARE(led.blinkInterval(), 150);
    QElapsedTimer clock;
    QList<qint64> toggledAt;
    connect(&led, &QAbstractButton::toggled, this, [&] { toggledAt << clock.elapsed(); });
    clock.start();
    led.blink();
    QVERIFY(led.isBlinking());
    QTRY_VERIFY_WITH_TIMEOUT(!led.isBlinking(), 5000);
    QCOMPARE(toggledAt.size(), 2);
    // Lit from the start to the first toggle back, then dark for as long.
    QVERIFY2(toggledAt.at(1) - toggledAt.at(0) >= 150,
             qPrintable(QString::number(toggledAt.at(1))));
    const qint64 end = clock.elapsed();
    QVERIFY2(end - toggledAt.at(1) >= 140, qPrintable(QString::number(end - toggledAt.at(1))));
}

static bool greyish(const QColor &c)
{
    return qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12;
}

// The bezel around the lamp: its outer ring lit from the upper left, its
// inner ring from the lower right, and nothing beyond the outer ring.
void tst_LedIndicator::bezelShadedAgainstTheLight()
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(50, 50);
        painter.scale(0.1, 0.1);
        LedPainter::drawLamp(&painter, QColor(250, 0, 0), QColor(0, 0, 250), QPointF(-500, -500));
    }
    // Outer ring: radius 45..50 pixels; inner ring: 40..45; the lamp within 40.
    const QColor outerUl = image.pixelColor(16, 16);
    const QColor outerLr = image.pixelColor(83, 83);
    const QColor innerUl = image.pixelColor(20, 20);
    const QColor innerLr = image.pixelColor(79, 79);
    for (const QColor &c : {outerUl, outerLr, innerUl, innerLr})
        QVERIFY2(greyish(c) && c.alpha() == 255, qPrintable(c.name(QColor::HexArgb)));
    QVERIFY2(outerUl.red() > 150 && outerLr.red() < 110,
             qPrintable(outerUl.name() + QLatin1Char(' ') + outerLr.name()));
    QVERIFY2(innerUl.red() < 110 && innerLr.red() > 150,
             qPrintable(innerUl.name() + QLatin1Char(' ') + innerLr.name()));
    // The lamp just inside the inner ring, beyond the bezel nothing.
    const QColor lamp = image.pixelColor(50, 12);
    QVERIFY2(!greyish(lamp), qPrintable(lamp.name()));
    QCOMPARE(image.pixelColor(8, 8).alpha(), 0);
    QCOMPARE(image.pixelColor(3, 3).alpha(), 0);
}

void tst_LedIndicator::colourInSightRepaints_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("lit");
    QTest::newRow("centre, lit") << QByteArray("onColor1") << true;
    QTest::newRow("edge, lit") << QByteArray("onColor2") << true;
    QTest::newRow("centre, dark") << QByteArray("offColor1") << false;
    QTest::newRow("edge, dark") << QByteArray("offColor2") << false;
}

// A new colour of the lamp's state is painted at once, with no other change
// to ask for it; the same colour again asks for nothing. The lamp shows
// it: the centre colour at the lit (upper left) or dark (lower right)
// focus, the edge colour at the opposite side of the lamp.
void tst_LedIndicator::colourInSightRepaints()
{
    QFETCH(QByteArray, property);
    QFETCH(bool, lit);
    LedIndicator led(nullptr, 40);
    led.resize(40, 40);
    led.setChecked(lit);
    const auto *painted = new PaintCounter(&led);
    led.show();
    QVERIFY(QTest::qWaitForWindowExposed(&led));
    QTRY_VERIFY(painted->count() > 0);
    QCoreApplication::processEvents();
    int before = painted->count();
    const QColor colour(250, 0, 250);
    QVERIFY(led.setProperty(property.constData(), colour));
    // The repaint asked for comes with the next turn of the event loop.
    QCoreApplication::processEvents();
    QVERIFY2(painted->count() > before, property.constData());
    QCoreApplication::processEvents();
    before = painted->count();
    led.setProperty(property.constData(), colour);
    QCoreApplication::processEvents();
    QCOMPARE(painted->count(), before);

    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    led.render(&image);
    const bool centre = property.endsWith('1');
    // The lit lamp's centre colour lies upper left, the dark lamp's lower right.
    const bool upperLeft = centre == lit;
    const QColor seen = image.pixelColor(upperLeft ? QPoint(10, 10) : QPoint(30, 30));
    QVERIFY2(seen.red() > 150 && seen.blue() > 150 && seen.green() < 100, qPrintable(seen.name()));
}

QTEST_MAIN(tst_LedIndicator)
#include "tst_ledindicator.moc"
