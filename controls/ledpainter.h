#pragma once

class QColor;
class QPainter;
class QPointF;

// The lamp with its shaded bezel, shared by the LED widget and the LED cell
// delegate: drawn in a 1000 x 1000 box centred on the painter's origin.
class LedPainter
{
public:
    // lampFocus is the lamp gradient's centre: the upper left (-500, -500) for
    // a lit look, the lower right (500, 500) for a dark one.
    static void drawLamp(QPainter *painter, const QColor &centre, const QColor &edge,
                         const QPointF &lampFocus);
};
