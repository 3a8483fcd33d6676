#include "tableview/multiicondelegate.h"

#include <QImage>
#include <functional>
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
    void iconFormsOfTheRole_data();
    void iconFormsOfTheRole();
    void checkIndicatorComesFirst();
    void eachCheckStateDrawnAsItself();
    void textTakesTheForegroundColour();
    void textFollowsTheAlignmentRole();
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
    // Each icon has the same room on either side: twice as much between
    // the two as before the first (whose slot starts at 1).
    QCOMPARE(firstBlue - (firstRed + 16), 2 * (firstRed - 1));
    QVERIFY(isColor(firstRed + 15, Qt::red));
    QVERIFY(isColor(firstBlue + 15, Qt::blue));
    // Icons are vertically centred: rows 4..19 of a 24-pixel cell.
    QCOMPARE(image.pixelColor(firstRed, 4), QColor(Qt::red));
    QCOMPARE(image.pixelColor(firstRed, 19), QColor(Qt::red));
    QVERIFY(image.pixelColor(firstRed, 2) != QColor(Qt::red));
}

static QImage paintCell(const QModelIndex &index)
{
    QImage image(200, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    MultiIconDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.decorationSize = QSize(16, 16);
    option.state = QStyle::State_Enabled;
    option.palette.setBrush(QPalette::Base, Qt::white);
    option.palette.setBrush(QPalette::Text, Qt::black);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// The first column of the middle line holding the colour; -1 for none.
static int firstColumnOf(const QImage &image, const QColor &color)
{
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 12) == color)
            return x;
    }
    return -1;
}

// Columns holding pixels that match, anywhere in the cell.
static QList<int> columnsWhere(const QImage &image,
                               const std::function<bool(const QColor &)> &match)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (match(image.pixelColor(x, y))) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

void tst_MultiIconDelegate::iconFormsOfTheRole_data()
{
    QTest::addColumn<QVariant>("decoration");
    QTest::addColumn<bool>("blue");
    QTest::newRow("one icon") << QVariant::fromValue(solidIcon(Qt::red)) << false;
    QTest::newRow("a list of variants") << QVariant(QVariantList{
            QVariant::fromValue(solidIcon(Qt::red)), QVariant::fromValue(solidIcon(Qt::blue))})
                                        << true;
    QTest::newRow("a list of icons")
            << QVariant::fromValue(QList<QIcon>{solidIcon(Qt::red), solidIcon(Qt::blue)}) << true;
}

// One icon or a list of them, in the same places.
void tst_MultiIconDelegate::iconFormsOfTheRole()
{
    QFETCH(QVariant, decoration);
    QFETCH(bool, blue);
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, decoration, Qt::DecorationRole);
    const QImage image = paintCell(index);
    const int red = firstColumnOf(image, Qt::red);
    QVERIFY(red >= 2);
    QCOMPARE(image.pixelColor(red + 15, 12), QColor(Qt::red));
    QVERIFY(image.pixelColor(red + 16, 12) != QColor(Qt::red));
    QCOMPARE(firstColumnOf(image, Qt::blue) > red + 16, blue);
    QCOMPARE(firstColumnOf(image, Qt::blue) >= 0, blue);
}

// With a check state the indicator comes first and the icons after it.
void tst_MultiIconDelegate::checkIndicatorComesFirst()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QVariant::fromValue(solidIcon(Qt::red)), Qt::DecorationRole);
    const int without = firstColumnOf(paintCell(index), Qt::red);
    model.setData(index, Qt::Checked, Qt::CheckStateRole);
    const QImage image = paintCell(index);
    const int with = firstColumnOf(image, Qt::red);
    QVERIFY2(with > without + 8, qPrintable(QStringLiteral("%1 vs %2").arg(with).arg(without)));
    // Something other than the background is drawn before the icon.
    const QList<int> drawn
            = columnsWhere(image, [](const QColor &c) { return c != QColor(Qt::white); });
    QVERIFY(!drawn.isEmpty());
    QVERIFY(drawn.first() < with);
    // Clear of the indicator: a blank column stands between them.
    int lastOfIndicator = -1;
    for (int x : drawn) {
        if (x < with)
            lastOfIndicator = x;
    }
    QVERIFY2(lastOfIndicator < with - 1,
             qPrintable(QStringLiteral("indicator to %1, icon from %2")
                                .arg(lastOfIndicator)
                                .arg(with)));
}

// Unchecked, partly and fully checked cells are three different pictures.
void tst_MultiIconDelegate::eachCheckStateDrawnAsItself()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QVariant::fromValue(solidIcon(Qt::red)), Qt::DecorationRole);
    QList<QImage> images;
    for (const Qt::CheckState state : {Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked}) {
        model.setData(index, state, Qt::CheckStateRole);
        images << paintCell(index);
    }
    QVERIFY2(images.at(0) != images.at(2), "unchecked drawn as checked");
    QVERIFY2(images.at(1) != images.at(2), "partly checked drawn as checked");
    QVERIFY2(images.at(0) != images.at(1), "unchecked drawn as partly checked");
    // The icon stays where it was; only the indicator differs.
    QCOMPARE(firstColumnOf(images.at(0), Qt::red), firstColumnOf(images.at(2), Qt::red));
}

void tst_MultiIconDelegate::textTakesTheForegroundColour()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QStringLiteral("WWWWWW"), Qt::DisplayRole);
    const auto reddish = [](const QColor &c) {
        return c.red() > 150 && c.green() < 90 && c.blue() < 90;
    };
    QVERIFY(columnsWhere(paintCell(index), reddish).isEmpty());
    model.setData(index, QBrush(QColor(250, 0, 0)), Qt::ForegroundRole);
    QVERIFY(columnsWhere(paintCell(index), reddish).size() > 10);
}

void tst_MultiIconDelegate::textFollowsTheAlignmentRole()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QStringLiteral("WW"), Qt::DisplayRole);
    const auto dark = [](const QColor &c) {
        return c.red() < 128;
    };
    const QList<int> left = columnsWhere(paintCell(index), dark);
    QVERIFY(!left.isEmpty());
    QVERIFY2(left.first() < 30, qPrintable(QString::number(left.first())));
    model.setData(index, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    const QList<int> right = columnsWhere(paintCell(index), dark);
    QVERIFY(!right.isEmpty());
    QVERIFY2(right.first() > 150, qPrintable(QString::number(right.first())));
}

QTEST_MAIN(tst_MultiIconDelegate)
#include "tst_multiicondelegate.moc"
