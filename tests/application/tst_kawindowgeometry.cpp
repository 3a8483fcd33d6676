/*
 * Checks KaWindowGeometry::defaultGeometry, a pure function of the available screen rectangle and
 * a minimum size, against a table of screens; no QApplication or display is needed.
 */
#include "application/kawindowgeometry.h"

#include <QtTest>

class tst_KaWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void defaultGeometry_data();
    void defaultGeometry();
};

void tst_KaWindowGeometry::defaultGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");

    // Four fifths of the screen, centred.
    QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 1000) << QRect(160, 100, 1280, 800);
    // Fractions round down: 1048 * 4/5 = 838.4 gives 838, and y = 32 + (1048 - 838) / 2 = 137, so
    // the panel's offset is kept.
    QTest::newRow("full HD under a panel")
            << QRect(0, 32, 1920, 1048) << QRect(192, 137, 1536, 838);
    QTest::newRow("second screen on the right")
            << QRect(1920, 0, 2560, 1440) << QRect(2176, 144, 2048, 1152);
    // Never below the minimum while the screen has room for it.
    QTest::newRow("small screen") << QRect(0, 0, 900, 700) << QRect(50, 50, 800, 600);
    QTest::newRow("screen of the minimum") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    // Never beyond the screen.
    QTest::newRow("smaller than the minimum") << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    // An empty rectangle puts the minimum size at a fixed 100, 100.
    QTest::newRow("no screen") << QRect() << QRect(100, 100, 800, 600);
}

void tst_KaWindowGeometry::defaultGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QRect, geometry);
    QCOMPARE(KaWindowGeometry::defaultGeometry(available, QSize(800, 600)), geometry);
}

QTEST_APPLESS_MAIN(tst_KaWindowGeometry)
#include "tst_kawindowgeometry.moc"
