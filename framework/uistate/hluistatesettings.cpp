#include "framework/uistate/hluistatesettings.h"

#include "framework/uistate/hluistatewidgetsettings.h"

#include <QEvent>
#include <QTimerEvent>

HLUiStateSettings::HLUiStateSettings()
    : QSettings(nullptr)
{
    beginGroup(QStringLiteral("HLUiState"));
}

HLUiStateSettings::~HLUiStateSettings()
{
    m_writeTimer.stop();
    if (m_openGroup)
        endGroup();
    endGroup();
}

HLUiStateSettings *HLUiStateSettings::instance()
{
    static HLUiStateSettings settings;
    return &settings;
}

void HLUiStateSettings::enterWidgetGroup(HLUiStateWidgetSettings *widgetSettings)
{
    if (m_openGroup == widgetSettings)
        return;
    if (m_openGroup) {
        endGroup();
        m_openGroup = nullptr;
    }
    if (!widgetSettings)
        return;
    m_openGroup = widgetSettings;
    beginGroup(widgetSettings->groupName());
}

void HLUiStateSettings::leaveWidgetGroup(HLUiStateWidgetSettings *widgetSettings)
{
    if (!widgetSettings || m_openGroup != widgetSettings)
        return;
    endGroup();
    m_openGroup = nullptr;
}

bool HLUiStateSettings::event(QEvent *event)
{
    // QSettings writes its file, synced to disk, in the turn after a change:
    // tens of ms on a busy disk, added to whatever the change came with (a
    // dialog closing as a rack of module columns comes up). The write waits
    // for a turn of its own and takes the changes made meanwhile with it.
    if (event->type() == QEvent::UpdateRequest) {
        if (!m_writeTimer.isActive())
            m_writeTimer.start(writeDelayMs, this);
        return true;
    }
    if (event->type() == QEvent::Timer
        && static_cast<QTimerEvent *>(event)->timerId() == m_writeTimer.timerId()) {
        m_writeTimer.stop();
        sync();
        return true;
    }
    return QSettings::event(event);
}

void HLUiStateSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings::setValue(key, value);
}

QVariant HLUiStateSettings::value(const QString &key, const QVariant &defaultValue)
{
    return QSettings::value(key, defaultValue);
}

bool HLUiStateSettings::contains(const QString &key)
{
    return QSettings::contains(key);
}

QSettings *HLUiStateSettings::settings()
{
    return this;
}

QSettings *HLUiStateSettings::settings() const
{
    // The store hands out its one settings object for reading and writing alike.
    return const_cast<HLUiStateSettings *>(this);
}
