#include "framework/uistate/hluistatesettings.h"

#include "framework/uistate/hluistatewidgetsettings.h"

HLUiStateSettings::HLUiStateSettings()
    : QSettings(nullptr)
{
    beginGroup(QStringLiteral("HLUiState"));
}

HLUiStateSettings::~HLUiStateSettings()
{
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
