#pragma once

#include <QWidget>

class LedIndicator;

// One small lamp coloured by a condition code: 0 green, 1 red, 2 yellow,
// 3 blue, anything else dark. A right click on it asks for a context menu.
class ConditionLedIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit ConditionLedIndicator(QWidget *parent = nullptr);

    void setCondition(int condition);
    int condition() const { return m_condition; }
    LedIndicator *led() const { return m_led; }

    static QColor redOnColor();
    static QColor redOffColor();
    static QColor greenOnColor();
    static QColor greenOffColor();
    static QColor blueOnColor();
    static QColor blueOffColor();
    static QColor grayOnColor();
    static QColor grayOffColor();

    // The lamp colours of a condition (centre, edge), shared with the lamps
    // that tables paint in their cells; an unlit condition gives the dark lamp.
    static bool isLit(int condition) { return condition >= 0 && condition < 4; }
    static QColor lampCentreColor(int condition);
    static QColor lampEdgeColor(int condition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    LedIndicator *m_led;
    int m_condition = 4;
};
