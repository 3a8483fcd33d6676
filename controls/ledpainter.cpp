/*
 * Paints three concentric discs of radius 500, 450 and 400: a bezel lit from the upper left, a
 * ring lit from the lower right, then the lamp shaded from lampFocus.
 */
#include "controls/ledpainter.h"

#include <QPainter>
#include <QRadialGradient>

void LedPainter::drawLamp(QPainter *painter, const QColor &centre, const QColor &edge,
                          const QPointF &lampFocus)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::black, 1));

    const QColor light(224, 224, 224);
    const QColor dark(28, 28, 28);
    // With radius 1500 from a corner, the farthest point of the disc lies about 1207 units away,
    // so the far side stays short of full dark.
    QRadialGradient outer(QPointF(-500, -500), 1500, QPointF(-500, -500));
    outer.setColorAt(0, light);
    outer.setColorAt(1, dark);
    painter->setBrush(outer);
    painter->drawEllipse(QPointF(0, 0), 500, 500);

    QRadialGradient inner(QPointF(500, 500), 1500, QPointF(500, 500));
    inner.setColorAt(0, light);
    inner.setColorAt(1, dark);
    painter->setBrush(inner);
    painter->drawEllipse(QPointF(0, 0), 450, 450);

    QRadialGradient lamp(lampFocus, 1500, lampFocus);
    lamp.setColorAt(0, centre);
    lamp.setColorAt(1, edge);
    painter->setBrush(lamp);
    painter->drawEllipse(QPointF(0, 0), 400, 400);
}
