/*
 * Keeps four lamp colours and a checked flag, repaints only when a colour in sight changes, and
 * draws through LedPainter scaled to the widget's shorter side. A blink lights the lamp for one
 * interval and darkens it for another, driven by two single-shot timers.
 */
#include "controls/ledindicator.h"

#include "controls/ledpainter.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

LedIndicator::LedIndicator(QWidget *parent, int size)
    : QAbstractButton(parent)
{
    setMinimumSize(size, size);
    setMaximumHeight(size);
    setCheckable(true);
}

void LedIndicator::setOnColor1(const QColor &color)
{
    setColor(m_onColor1, color, true);
}

void LedIndicator::setOffColor1(const QColor &color)
{
    setColor(m_offColor1, color, false);
}

void LedIndicator::setOnColor2(const QColor &color)
{
    setColor(m_onColor2, color, true);
}

void LedIndicator::setOffColor2(const QColor &color)
{
    setColor(m_offColor2, color, false);
}

void LedIndicator::setColor(QColor &field, const QColor &color, bool litColor)
{
    if (field == color)
        return;
    field = color;
    // A colour in sight is shown at once; the other waits for its state.
    if (isChecked() == litColor)
        update();
}

void LedIndicator::setBlinkInterval(int ms)
{
    m_blinkInterval = ms;
}

void LedIndicator::blink()
{
    if (m_blinking) {
        // A blink asked for during one is remembered, and further requests before it runs collapse
        // into that single one.
        m_blinkPending = true;
        return;
    }
    m_blinking = true;
    setChecked(true);
    QTimer::singleShot(m_blinkInterval, this, &LedIndicator::blinkOff);
}

void LedIndicator::blinkOff()
{
    // The first timer call darkens the lamp and schedules a second; the second ends the blink, so
    // with the 200 ms default a flash lasts 400 ms.
    if (isChecked()) {
        setChecked(false);
        QTimer::singleShot(m_blinkInterval, this, &LedIndicator::blinkOff);
        return;
    }
    m_blinking = false;
    if (m_blinkPending) {
        m_blinkPending = false;
        blink();
    }
}

void LedIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    painter.translate(width() / 2, height() / 2);
    // Maps LedPainter's 1000 x 1000 box onto the shorter side: a 22 px lamp scales by 0.022, so
    // the lamp radius of 400 becomes 8.8 px.
    painter.scale(side / 1000.0, side / 1000.0);
    if (isChecked())
        LedPainter::drawLamp(&painter, m_onColor1, m_onColor2, QPointF(-500, -500));
    else
        LedPainter::drawLamp(&painter, m_offColor1, m_offColor2, QPointF(500, 500));
}

void LedIndicator::resizeEvent(QResizeEvent *)
{
    update();
}
