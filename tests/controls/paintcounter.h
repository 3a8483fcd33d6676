#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paint events a shown widget receives from now on: what the
// screen shows of it changes only with one. grab() paints by itself and
// would see a change that never reaches the screen.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};
