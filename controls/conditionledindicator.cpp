/*
 * Shows a condition code as one LedIndicator lamp, centred in a layout with no margins, and turns
 * a right click on the lamp into this widget's context-menu request. setCondition looks its
 * colours up in a static table that it shares through lampCentreColor and lampEdgeColor, so lamps
 * painted in table cells match this widget. The lamp's own press events are caught by an event
 * filter and replayed in this widget's coordinates.
 */
#include "controls/conditionledindicator.h"

#include "controls/ledindicator.h"

#include <QHBoxLayout>
#include <QMouseEvent>

ConditionLedIndicator::ConditionLedIndicator(QWidget *parent)
    : QWidget(parent)
    , m_led(new LedIndicator(this, 22))
{
    auto *layout = new QHBoxLayout(this);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    // Disabled so a click cannot toggle the lamp's checked state; only setCondition lights or
    // darkens it.
    m_led->setEnabled(false);
    m_led->installEventFilter(this);
    layout->addWidget(m_led);
    // 4 lies outside 0..3, so the widget starts dark, matching the initial m_condition.
    setCondition(4);
}

void ConditionLedIndicator::setCondition(int condition)
{
    m_condition = condition;
    const bool lit = isLit(condition);
    // An unlit condition leaves the lamp's own off colours alone; lampOf's dark entry repeats
    // LedIndicator's default off colours.
    if (lit) {
        m_led->setOnColor1(lampCentreColor(condition));
        m_led->setOnColor2(lampEdgeColor(condition));
    }
    m_led->setChecked(lit);
    m_led->update();
}

namespace {

struct Lamp
{
    QColor centre;
    QColor edge;
};

const Lamp &lampOf(int condition)
{
    static const Lamp lamps[] = {
            {ConditionLedIndicator::greenOnColor(), ConditionLedIndicator::greenOffColor()},
            {ConditionLedIndicator::redOnColor(), ConditionLedIndicator::redOffColor()},
            {QColor(255, 255, 0), QColor(192, 192, 0)},
            {ConditionLedIndicator::blueOnColor(), ConditionLedIndicator::blueOffColor()},
    };
    // The unlit lamp of LedIndicator.
    static const Lamp dark = {QColor(0, 28, 0), QColor(0, 128, 0)};
    // isLit keeps the index inside the four entries: condition 2 gives centre (255, 255, 0) and
    // edge (192, 192, 0), while -1 or 7 give the dark lamp.
    return ConditionLedIndicator::isLit(condition) ? lamps[condition] : dark;
}

} // namespace

QColor ConditionLedIndicator::lampCentreColor(int condition)
{
    return lampOf(condition).centre;
}

QColor ConditionLedIndicator::lampEdgeColor(int condition)
{
    return lampOf(condition).edge;
}

QColor ConditionLedIndicator::redOnColor()
{
    return QColor(255, 0, 0);
}

QColor ConditionLedIndicator::redOffColor()
{
    return QColor(192, 0, 0);
}

QColor ConditionLedIndicator::greenOnColor()
{
    return QColor(0, 255, 0);
}

QColor ConditionLedIndicator::greenOffColor()
{
    return QColor(0, 192, 0);
}

QColor ConditionLedIndicator::blueOnColor()
{
    return QColor(0, 0, 255);
}

QColor ConditionLedIndicator::blueOffColor()
{
    return QColor(0, 0, 192);
}

QColor ConditionLedIndicator::grayOnColor()
{
    return QColor(169, 169, 169);
}

QColor ConditionLedIndicator::grayOffColor()
{
    return QColor(100, 100, 100);
}

bool ConditionLedIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *led = qobject_cast<LedIndicator *>(watched)) {
            auto *press = static_cast<QMouseEvent *>(event);
            // The press position is in the lamp's coordinates; going through global coordinates
            // gives the same point in this widget's.
            const QPoint pos = mapFromGlobal(led->mapToGlobal(press->pos()));
            QMouseEvent mapped(press->type(), pos, press->button(), press->buttons(),
                               press->modifiers());
            mousePressEvent(&mapped);
        }
    }
    // Returning false lets the press go on to the lamp as well.
    return false;
}

void ConditionLedIndicator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit customContextMenuRequested(event->pos());
}
