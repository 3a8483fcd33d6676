/*
 * Paints a shaded round lamp centred in each cell instead of its text, from the two colours of
 * LedColorRole1 and LedColorRole2, and never opens an editor. Each lamp is rendered once into a
 * pixmap kept in QPixmapCache, keyed by both colours, the size and the device pixel ratio, and
 * later paints just copy that pixmap. Indices the filter refuses get the plain styled painting.
 */
#include "tableview/leddelegate.h"

#include "tableview/delegateindexfilter.h"

#include "controls/ledpainter.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

LedDelegate::LedDelegate(QObject *parent, DelegateIndexFilter *filter)
    : QStyledItemDelegate(parent)
    , m_filter(filter)
{ }

LedDelegate::~LedDelegate() = default;

void LedDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    if (m_filter && !m_filter->accepts(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A missing colour role gives an invalid QColor, which still goes into the key and the
    // drawing.
    const QColor colorA = index.data(LedColorRole1).value<QColor>();
    const QColor colorB = index.data(LedColorRole2).value<QColor>();

    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, background.value<QBrush>());
    else if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());

    const QRect &cell = option.rect;
    // A 2-pixel margin is kept on each side, and the lamp is the largest square that fits.
    // Example: a 40 by 20 cell gives w 36, h 16 and size 16, drawn at x + 2 + 10 and y + 2.
    const int w = cell.width() - 4;
    const int h = cell.height() - 4;
    const int size = std::min(w, h);
    // Cells 4 pixels or less in either direction get only their background.
    if (size > 0) {
        const QPixmap lamp
                = lampPixmap(colorA, colorB, size, painter->device()->devicePixelRatioF());
        painter->drawPixmap(
                QPointF(cell.x() + 2 + (w - size) / 2.0, cell.y() + 2 + (h - size) / 2.0), lamp);
    }
    painter->restore();
}

// Gradients are slow to fill: a table repaints its lamps on every poll, and
// they only take a few colours and one size, so each is drawn once.
QPixmap LedDelegate::lampPixmap(const QColor &colorA, const QColor &colorB, int size, qreal ratio)
{
    // rgba() includes alpha, so colours that differ only in transparency get separate pixmaps.
    const QString key = QStringLiteral("LedDelegate:%1:%2:%3:%4")
                                .arg(colorA.rgba())
                                .arg(colorB.rgba())
                                .arg(size)
                                .arg(ratio);
    QPixmap lamp;
    if (QPixmapCache::find(key, &lamp))
        return lamp;
    // The pixmap is sized in device pixels, and setting the ratio makes it draw at size logical
    // pixels.
    lamp = QPixmap(QSize(size, size) * ratio);
    lamp.setDevicePixelRatio(ratio);
    lamp.fill(Qt::transparent);
    QPainter painter(&lamp);
    // Maps a 1000 by 1000 space centred on the pixmap's middle onto the pixmap, so (-500, -500) is
    // its top-left corner at any size.
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(size / 1000.0, size / 1000.0);
    LedPainter::drawLamp(&painter, colorA, colorB, QPointF(-500, -500));
    // The painter is ended before the pixmap is cached and returned.
    painter.end();
    QPixmapCache::insert(key, lamp);
    return lamp;
}

QWidget *LedDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                   const QModelIndex &) const
{
    // Null, so lamp cells cannot be edited in place.
    return nullptr;
}
