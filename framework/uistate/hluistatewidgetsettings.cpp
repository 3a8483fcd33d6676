/*
 * Stores one widget's UI-state values through the single shared HLUiStateSettings object. That
 * object is shared by every widget store, so each access first calls enterWidgetGroup with this
 * store and only then reads or writes. The destructor calls leaveWidgetGroup, so the shared object
 * no longer refers to a store that is gone.
 */
#include "framework/uistate/hluistatewidgetsettings.h"

#include "framework/uistate/hluistatesettings.h"

HLUiStateWidgetSettings::HLUiStateWidgetSettings(const QString &groupName)
    : m_groupName(groupName)
    , m_settings(HLUiStateSettings::instance())
{ }

HLUiStateWidgetSettings::~HLUiStateWidgetSettings()
{
    m_settings->leaveWidgetGroup(this);
}

void HLUiStateWidgetSettings::setValue(const QString &key, const QVariant &value)
{
    m_settings->enterWidgetGroup(this);
    m_settings->setValue(key, value);
}

QVariant HLUiStateWidgetSettings::value(const QString &key, const QVariant &defaultValue)
{
    m_settings->enterWidgetGroup(this);
    return m_settings->value(key, defaultValue);
}

bool HLUiStateWidgetSettings::contains(const QString &key)
{
    m_settings->enterWidgetGroup(this);
    return m_settings->contains(key);
}

QSettings *HLUiStateWidgetSettings::settings()
{
    m_settings->enterWidgetGroup(this);
    return m_settings->settings();
}

QSettings *HLUiStateWidgetSettings::settings() const
{
    // Entering the group changes only the shared object's position.
    m_settings->enterWidgetGroup(const_cast<HLUiStateWidgetSettings *>(this));
    return m_settings->settings();
}
