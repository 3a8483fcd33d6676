#include "tableview/multiicondelegate.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTest>

// Paints a cell with two solid icons and samples where each one lands.
class tst_MultiIconDelegate : public QObject
{
    Q_OBJECT

private slots:
    void iconsInRowBeforeText();
};

static QIcon solidIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

void tst_MultiIconDelegate::iconsInRowBeforeText()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QVariant::fromValue(QList<QIcon>{solidIcon(Qt::red), solidIcon(Qt::blue)}),
                  Qt::DecorationRole);

    QImage image(200, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    MultiIconDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.decorationSize = QSize(16, 16);
    option.palette.setBrush(QPalette::Base, Qt::white);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
    }
    // No check state: x starts at 1, the first icon at 1 + m1 + 1, the
    // second after it; m1 is at least 0.
    auto isColor = [&](int x, const QColor &c) {
        return image.pixelColor(x, 12) == c;
    };
    int firstRed = -1, firstBlue = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (firstRed < 0 && isColor(x, Qt::red))
            firstRed = x;
        if (firstBlue < 0 && isColor(x, Qt::blue))
            firstBlue = x;
    }
    QVERIFY(firstRed >= 2);
    QVERIFY(firstBlue > firstRed + 16);
    QVERIFY(isColor(firstRed + 15, Qt::red));
    QVERIFY(isColor(firstBlue + 15, Qt::blue));
    // Icons are vertically centred: rows 4..19 of a 24-pixel cell.
    QCOMPARE(image.pixelColor(firstRed, 4), QColor(Qt::red));
    QCOMPARE(image.pixelColor(firstRed, 19), QColor(Qt::red));
    QVERIFY(image.pixelColor(firstRed, 2) != QColor(Qt::red));
}

QTEST_MAIN(tst_MultiIconDelegate)
#include "tst_multiicondelegate.moc"
