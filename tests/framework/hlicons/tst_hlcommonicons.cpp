// The framework's images are reached by the resource paths its users name.
#include <QImage>
#include <QtTest>

class tst_HLCommonIcons : public QObject
{
    Q_OBJECT

private slots:
    // The resource must be initialised before any path under ":/hlicons" can be opened.
    void initTestCase() { Q_INIT_RESOURCE(hlcommonicons); }
    void loads_data();
    void loads();
};

void tst_HLCommonIcons::loads_data()
{
    QTest::addColumn<QString>("path");
    // Each path also serves as its row's name.
    for (const char *path : {":/hlicons/refresh.png", ":/hlicons/devifaces/usb.png",
                             ":/hlicons/devifaces/pci.png", ":/hlicons/devifaces/ethernet.png"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void tst_HLCommonIcons::loads()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    // Every icon is expected at 32 by 32 pixels and must have an alpha channel.
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
}

QTEST_MAIN(tst_HLCommonIcons)
#include "tst_hlcommonicons.moc"
