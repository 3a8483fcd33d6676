#pragma once

#include "framework/uistate/hluistatesettingsstoreiface.h"

class HLUiStateSettings;

// A short-lived store for one widget: every access enters the widget's own
// sub-group below "HLUiState" (by convention named after its class).
class HLUiStateWidgetSettings : public HLUiStateSettingsStoreIface
{
public:
    explicit HLUiStateWidgetSettings(const QString &groupName);
    ~HLUiStateWidgetSettings() override;
    HLUiStateWidgetSettings(const HLUiStateWidgetSettings &) = delete;
    HLUiStateWidgetSettings &operator=(const HLUiStateWidgetSettings &) = delete;

    const QString &groupName() const { return m_groupName; }

    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) override;
    bool contains(const QString &key) override;
    // Use the returned object at once, before any other store is touched.
    QSettings *settings() override;
    QSettings *settings() const override;

private:
    QString m_groupName;
    HLUiStateSettings *m_settings;
};
