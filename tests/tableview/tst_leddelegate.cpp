/*
 * Exercises LedDelegate by painting a one-cell QStandardItemModel into a QImage and sampling
 * pixels. The two LedColorRole values give the lamp's colours, and Qt::BackgroundRole and the
 * selection state decide the fill around it. Whole images are compared across repeated paints,
 * cell sizes and device pixel ratios, so a lamp kept from one paint must match a fresh draw and
 * must not stand in for other colours, another size or another ratio. A DelegateIndexFilter
 * subclass checks that a refused index paints as a plain QStyledItemDelegate would, and
 * createEditor is checked to give no editor.
 */
#include "tableview/delegateindexfilter.h"
#include "tableview/leddelegate.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardItemModel>
#include <QTest>

// Paints the LED cell into an image and samples pixels.
class tst_LedDelegate : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a cell whose long side lies on the other axis, so in both cases the lamp's size
    // must come from the shorter side.
    void lampCentredAndSizedByNarrowSide_data();
    void lampCentredAndSizedByNarrowSide();
    void secondPaintLooksLikeTheFirst();
    void sameColoursInABiggerCell();
    void edgeColourShadesTheLowerRight();
    void lampDrawnForEachPixelRatio();
    void noEditor();
    void fillsBackgroundOrSelection();
    void refusedIndexIsPaintedPlain();
};

void tst_LedDelegate::lampCentredAndSizedByNarrowSide_data()
{
    QTest::addColumn<QSize>("cell");
    // Worked numbers for 120x44: size is 44 - 4 = 40, the centre is (2 + 58, 2 + 20) = (60, 22),
    // the lamp radius is 16 and the bezel radius is 20.
    QTest::newRow("wide") << QSize(120, 44);
    QTest::newRow("narrow") << QSize(44, 120);
}

void tst_LedDelegate::lampCentredAndSizedByNarrowSide()
{
    QFETCH(QSize, cell);
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QColor(255, 0, 0), LedDelegate::LedColorRole1);
    model.setData(index, QColor(255, 0, 0), LedDelegate::LedColorRole2);
    model.setData(index, QBrush(Qt::white), Qt::BackgroundRole);

    // Black marks any pixel the delegate leaves untouched, while the white background role marks
    // the part of the cell it fills.
    QImage image(cell, QImage::Format_ARGB32);
    image.fill(Qt::black);
    LedDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cell);
    {
        // The painter is closed when this block ends, before any pixel is read.
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
    }
    // size = narrow side - 4; lamp radius 0.4 size, bezel radius 0.5 size.
    const int size = std::min(cell.width(), cell.height()) - 4;
    const QPoint centre(2 + (cell.width() - 4) / 2, 2 + (cell.height() - 4) / 2);
    QCOMPARE(image.pixelColor(centre), QColor(255, 0, 0));
    // Inside the lamp along the long axis, still red.
    const bool wide = cell.width() > cell.height();
    // For the 120x44 row the offset is 40 * 35 / 100 = 14, under the lamp radius of 16, so the
    // pixel is at (74, 22).
    const QPoint inLamp = centre + (wide ? QPoint(size * 35 / 100, 0) : QPoint(0, size * 35 / 100));
    QCOMPARE(image.pixelColor(inLamp), QColor(255, 0, 0));
    // Beyond the bezel along the long axis: the cell background.
    const QPoint outside
            = centre + (wide ? QPoint(size * 55 / 100, 0) : QPoint(0, size * 55 / 100));
    // For the 120x44 row the offset is 40 * 55 / 100 = 22, past the bezel radius of 20.
    QCOMPARE(image.pixelColor(outside), QColor(Qt::white));
    // On the bezel: neither lamp nor background.
    const QPoint bezel = centre + (wide ? QPoint(size * 47 / 100, 0) : QPoint(0, size * 47 / 100));
    // For the 120x44 row the offset is 40 * 47 / 100 = 18, between the lamp radius of 16 and the
    // bezel radius of 20.
    QVERIFY(image.pixelColor(bezel) != QColor(255, 0, 0));
    QVERIFY(image.pixelColor(bezel) != QColor(Qt::white));
}

// Lamps are drawn once per colour and size and then reused.
void tst_LedDelegate::secondPaintLooksLikeTheFirst()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QColor(0, 255, 0), LedDelegate::LedColorRole1);
    model.setData(index, QColor(0, 192, 0), LedDelegate::LedColorRole2);
    LedDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 30, 26);
    QList<QImage> images;
    // The same delegate paints twice, so the second paint can use a lamp kept from the first; the
    // images must still match pixel for pixel.
    for (int i = 0; i < 2; ++i) {
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        painter.end();
        images.append(image);
    }
    QCOMPARE(images.at(1), images.at(0));
    // (15, 13) is the centre of the 30x26 cell: 2 + 26 / 2 and 2 + 22 / 2. The loose bounds allow
    // for shading between the two greens.
    const QColor green = images.at(0).pixelColor(15, 13);
    QVERIFY2(green.green() > 150 && green.red() < 60, qPrintable(green.name()));
    // Other colours are another lamp.
    model.setData(index, QColor(255, 0, 0), LedDelegate::LedColorRole1);
    model.setData(index, QColor(192, 0, 0), LedDelegate::LedColorRole2);
    QImage red(option.rect.size(), QImage::Format_ARGB32);
    red.fill(Qt::white);
    QPainter painter(&red);
    delegate.paint(&painter, option, index);
    painter.end();
    const QColor lit = red.pixelColor(15, 13);
    QVERIFY2(lit.red() > 150 && lit.green() < 120, qPrintable(lit.name()));
}

// A lamp of the same colours in a cell of another size is drawn at that
// size, not taken from the lamp drawn for the first cell.
void tst_LedDelegate::sameColoursInABiggerCell()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QColor(0, 0, 255), LedDelegate::LedColorRole1);
    model.setData(index, QColor(0, 0, 255), LedDelegate::LedColorRole2);
    model.setData(index, QBrush(Qt::white), Qt::BackgroundRole);
    LedDelegate delegate(nullptr);
    const auto paint = [&](const QSize &cell) {
        QImage image(cell, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    // Painting the 24x24 cell first leaves a lamp of size 20 kept, which the larger cells must not
    // use.
    const QImage small = paint(QSize(24, 24));
    QCOMPARE(small.pixelColor(12, 12), QColor(0, 0, 255));
    // For 64x64 the size is 60 and the 30% offset is 18, past the radius of 0.4 * 20 = 8 of a lamp
    // drawn for the 24x24 cell. For 100x40 the size is 36, the centre is (50, 20) and the offset
    // is 10.
    for (const QSize &cell : {QSize(64, 64), QSize(24, 24), QSize(100, 40)}) {
        const QImage image = paint(cell);
        const int size = std::min(cell.width(), cell.height()) - 4;
        const QPoint centre(2 + (cell.width() - 4) / 2, 2 + (cell.height() - 4) / 2);
        for (const QPoint &offset : {QPoint(0, 0), QPoint(size * 30 / 100, 0),
                                     QPoint(-size * 30 / 100, 0), QPoint(0, size * 30 / 100)})
            QVERIFY2(image.pixelColor(centre + offset) == QColor(0, 0, 255),
                     qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                        .arg(cell.width())
                                        .arg(cell.height())
                                        .arg(offset.x())
                                        .arg(offset.y())));
        // Beyond the bezel along the long side: the cell's background.
        if (cell.width() > cell.height())
            QCOMPARE(image.pixelColor(centre + QPoint(size * 55 / 100, 0)), QColor(Qt::white));
    }
    // After the larger cells, the first size still paints as it did at first.
    QCOMPARE(paint(QSize(24, 24)), small);
}

// The lamp runs from the first colour at the upper left to the second at the
// lower right; two lamps that share the first colour are still two lamps.
void tst_LedDelegate::edgeColourShadesTheLowerRight()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QBrush(Qt::white), Qt::BackgroundRole);
    LedDelegate delegate(nullptr);
    const QSize cell(44, 44);
    const auto paint = [&](const QColor &centre, const QColor &edge) {
        model.setData(index, centre, LedDelegate::LedColorRole1);
        model.setData(index, edge, LedDelegate::LedColorRole2);
        QImage image(cell, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    // size 40: a quarter of it from the centre is well inside the lamp.
    const QPoint centre(22, 22);
    // Each point is about 14.1 pixels from the centre, inside the lamp radius of 16, on opposite
    // sides of the diagonal that the shading runs along.
    const QPoint upperLeft = centre - QPoint(10, 10);
    const QPoint lowerRight = centre + QPoint(10, 10);

    // The first colour shows at the upper left and the second at the lower right, with the green
    // kept low.
    const QImage blueEdge = paint(QColor(250, 0, 0), QColor(0, 0, 250));
    const QColor ul = blueEdge.pixelColor(upperLeft);
    const QColor lr = blueEdge.pixelColor(lowerRight);
    QVERIFY2(ul.red() > ul.blue(), qPrintable(ul.name()));
    QVERIFY2(lr.blue() > lr.red() && lr.green() < 30, qPrintable(lr.name()));

    // Same first colour, other second colour: a lamp kept for the blue-edged paint would leave
    // blue at the lower right and fail the green check.
    const QImage greenEdge = paint(QColor(250, 0, 0), QColor(0, 250, 0));
    const QColor ul2 = greenEdge.pixelColor(upperLeft);
    const QColor lr2 = greenEdge.pixelColor(lowerRight);
    QVERIFY2(ul2.red() > ul2.green(), qPrintable(ul2.name()));
    QVERIFY2(lr2.green() > lr2.red() && lr2.blue() < 30, qPrintable(lr2.name()));
}

// A lamp drawn for one screen's pixel ratio is not reused on a screen of
// another: each ratio paints its own, as sharp as when it is drawn first.
void tst_LedDelegate::lampDrawnForEachPixelRatio()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QColor(250, 0, 0), LedDelegate::LedColorRole1);
    model.setData(index, QColor(0, 0, 250), LedDelegate::LedColorRole2);
    model.setData(index, QBrush(Qt::white), Qt::BackgroundRole);
    LedDelegate delegate(nullptr);
    const QSize cell(30, 26);
    const auto paint = [&](qreal ratio) {
        // The image has cell * ratio pixels, and the device pixel ratio lets the delegate keep
        // working in the cell's own coordinates.
        QImage image(cell * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    // Clearing the global QPixmapCache before each reference paint drops whatever earlier paints
    // left there, so sharp2 and sharp1 are first draws.
    QPixmapCache::clear();
    const QImage sharp2 = paint(2);
    QPixmapCache::clear();
    const QImage sharp1 = paint(1);
    // With a ratio-1 lamp just drawn, a ratio-2 paint must still equal its own first draw.
    QVERIFY(paint(2) == sharp2);
    QPixmapCache::clear();
    // The same check in the other order: the ratio-2 lamp comes first, then a ratio-1 paint.
    paint(2);
    QVERIFY(paint(1) == sharp1);
    // Leaves the cache empty for the test functions that follow.
    QPixmapCache::clear();
}

void tst_LedDelegate::noEditor()
{
    LedDelegate delegate(nullptr);
    QStandardItemModel model(1, 1);
    // A null parent and a default option are enough: the call is expected to return a null
    // pointer, so the cell gets no editor.
    QVERIFY(!delegate.createEditor(nullptr, QStyleOptionViewItem(), model.index(0, 0)));
}

// Paints the 60x24 cell with a blue Highlight brush, so a selection fill can be told from the
// black starting fill and the green lamp.
static QImage paintLamp(LedDelegate &delegate, const QModelIndex &index, bool selected)
{
    QImage image(60, 24, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    option.palette.setBrush(QPalette::Highlight, QColor(0, 0, 200));
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

void tst_LedDelegate::fillsBackgroundOrSelection()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QColor(0, 255, 0), LedDelegate::LedColorRole1);
    model.setData(index, QColor(0, 192, 0), LedDelegate::LedColorRole2);
    LedDelegate delegate(nullptr);
    // Pixel (1, 1) is far outside the bezel, which has radius 10 around (30, 12). With no
    // background role the unselected cell is left black and the selected one takes the Highlight
    // brush.
    QCOMPARE(paintLamp(delegate, index, false).pixelColor(1, 1), QColor(Qt::black));
    QCOMPARE(paintLamp(delegate, index, true).pixelColor(1, 1), QColor(0, 0, 200));
    // Once a background role is set it fills the cell both when unselected and when selected.
    model.setData(index, QBrush(QColor(200, 10, 10)), Qt::BackgroundRole);
    QCOMPARE(paintLamp(delegate, index, false).pixelColor(1, 1), QColor(200, 10, 10));
    QCOMPARE(paintLamp(delegate, index, true).pixelColor(1, 1), QColor(200, 10, 10));
    // The lamp itself in the middle either way.
    const QColor lamp = paintLamp(delegate, index, true).pixelColor(30, 12);
    QVERIFY2(lamp.green() > 150 && lamp.red() < 60, qPrintable(lamp.name()));
}

class SecondColumnRefused : public DelegateIndexFilter
{
public:
    // Refuses only column 1.
    bool accepts(const QModelIndex &index) const override { return index.column() != 1; }
};

void tst_LedDelegate::refusedIndexIsPaintedPlain()
{
    QStandardItemModel model(1, 2);
    for (int column = 0; column < 2; ++column) {
        const QModelIndex index = model.index(0, column);
        // Both cells get the same text and colours, so only the filter decides how each is
        // painted.
        model.setData(index, QStringLiteral("WWWW"), Qt::DisplayRole);
        model.setData(index, QColor(255, 0, 0), LedDelegate::LedColorRole1);
        model.setData(index, QColor(192, 0, 0), LedDelegate::LedColorRole2);
    }
    LedDelegate filtered(nullptr, new SecondColumnRefused);
    LedDelegate unfiltered(nullptr);
    QStyledItemDelegate plain;
    const auto paintWith = [](QStyledItemDelegate &delegate, const QModelIndex &index) {
        QImage image(60, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    // The refused column paints exactly as a plain QStyledItemDelegate would.
    QCOMPARE(paintWith(filtered, model.index(0, 1)), paintWith(plain, model.index(0, 1)));
    // The accepted column paints exactly as a LedDelegate without a filter would.
    QCOMPARE(paintWith(filtered, model.index(0, 0)), paintWith(unfiltered, model.index(0, 0)));
    // This confirms the lamp painting really differs from plain painting, so the two comparisons
    // above are not equal by accident.
    QVERIFY(paintWith(filtered, model.index(0, 0)) != paintWith(plain, model.index(0, 0)));
}

QTEST_MAIN(tst_LedDelegate)
#include "tst_leddelegate.moc"
