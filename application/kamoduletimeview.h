#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QByteArray>
#include <QSharedPointer>

class ConditionLedIndicator;
class KaDevicePollTask;
class QLabel;
class QLineEdit;

namespace TkMeas {
class KaTimeClockId;
struct KaModuleState;
} // namespace TkMeas

// The time group of a module column: the module's local time, the master
// time of its last time stamp, and a lamp for how the module's clock is
// synchronised (green absolute time, yellow own clock, blue another clock,
// red no time stamp).
class KaModuleTimeView : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaModuleTimeView(QWidget *parent = nullptr);

    // Once, by the module view.
    void setTask(KaDevicePollTask *task);

    // "hh:mm:ss" from a second count, hours not wrapped at a day.
    static QString secondsText(quint64 seconds);

    QLineEdit *localTime() const { return m_localTime; }
    QLineEdit *masterTime() const { return m_masterTime; }
    ConditionLedIndicator *statusLed() const { return m_statusLed; }

public slots:
    void updateModuleClkId(QSharedPointer<TkMeas::KaTimeClockId> clkid);
    void updateModuleState(QSharedPointer<TkMeas::KaModuleState> state);

protected:
    void retranslateUi() override;
    void changeEvent(QEvent *event) override;

private:
    void setStatus(int condition);
    void fitLines();
    static QString statusText(int condition);

    QLabel *m_localLabel;
    QLabel *m_masterLabel;
    QLineEdit *m_localTime;
    QLineEdit *m_masterTime;
    ConditionLedIndicator *m_statusLed;
    QByteArray m_localClockId;
};
