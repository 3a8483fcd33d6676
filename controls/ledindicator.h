/*
 * Declares the lamp button with colour pairs for its lit and dark looks, each a gradient centre
 * (1) and edge (2) handed to LedPainter, plus its blink state.
 */
#pragma once

#include <QAbstractButton>
#include <QColor>

// A round lamp with a shaded bezel; checked means lit. It can flash once on
// request.
class LedIndicator : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor onColor1 READ onColor1 WRITE setOnColor1)
    Q_PROPERTY(QColor onColor2 READ onColor2 WRITE setOnColor2)
    Q_PROPERTY(QColor offColor1 READ offColor1 WRITE setOffColor1)
    Q_PROPERTY(QColor offColor2 READ offColor2 WRITE setOffColor2)

public:
    // size is the minimum width and height and the maximum height; the width may still grow.
    LedIndicator(QWidget *parent, int size);

    QColor onColor1() const { return m_onColor1; }
    QColor offColor1() const { return m_offColor1; }
    QColor onColor2() const { return m_onColor2; }
    QColor offColor2() const { return m_offColor2; }
    int blinkInterval() const { return m_blinkInterval; }
    bool isBlinking() const { return m_blinking; }

public slots:
    void setOnColor1(const QColor &color);
    void setOffColor1(const QColor &color);
    void setOnColor2(const QColor &color);
    void setOffColor2(const QColor &color);
    void setBlinkInterval(int ms);
    void blink();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void blinkOff();

private:
    // litColor: the colour is one of the lit lamp's.
    void setColor(QColor &field, const QColor &color, bool litColor);

    QColor m_onColor1{0, 255, 0};
    // These default dark colours are the same as ConditionLedIndicator's dark lamp.
    QColor m_offColor1{0, 28, 0};
    QColor m_onColor2{0, 192, 0};
    QColor m_offColor2{0, 128, 0};
    // Milliseconds for each half of a blink, lit and then dark.
    int m_blinkInterval = 200;
    bool m_blinking = false;
    // Set when blink is called during a blink; blinkOff then starts one more.
    bool m_blinkPending = false;
};
