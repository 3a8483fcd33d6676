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
    m_led->setEnabled(false);
    m_led->installEventFilter(this);
    layout->addWidget(m_led);
    setCondition(4);
}

void ConditionLedIndicator::setCondition(int condition)
{
    static const struct
    {
        QColor on1;
        QColor on2;
    } lit[] = {
            {greenOnColor(), greenOffColor()},
            {redOnColor(), redOffColor()},
            {QColor(255, 255, 0), QColor(192, 192, 0)},
            {blueOnColor(), blueOffColor()},
    };
    m_condition = condition;
    if (condition >= 0 && condition < 4) {
        m_led->setOnColor1(lit[condition].on1);
        m_led->setOnColor2(lit[condition].on2);
        m_led->setChecked(true);
    } else {
        m_led->setChecked(false);
    }
    m_led->update();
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
            const QPoint pos = mapFromGlobal(led->mapToGlobal(press->pos()));
            QMouseEvent mapped(press->type(), pos, press->button(), press->buttons(),
                               press->modifiers());
            mousePressEvent(&mapped);
        }
    }
    return false;
}

void ConditionLedIndicator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit customContextMenuRequested(event->pos());
}
