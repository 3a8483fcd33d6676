#pragma once

#include "framework/uistate/hluistatesettingsstoreiface.h"

#include <QSettings>

class HLUiStateWidgetSettings;

// The process-wide settings object that keeps the "HLUiState" group open and
// at most one widget's sub-group below it.
class HLUiStateSettings : public QSettings, public HLUiStateSettingsStoreIface
{
    Q_OBJECT

public:
    static HLUiStateSettings *instance();

    void enterWidgetGroup(HLUiStateWidgetSettings *widgetSettings);
    void leaveWidgetGroup(HLUiStateWidgetSettings *widgetSettings);

    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) override;
    bool contains(const QString &key) override;
    QSettings *settings() override;
    QSettings *settings() const override;

private:
    HLUiStateSettings();
    ~HLUiStateSettings() override;

    HLUiStateWidgetSettings *m_openGroup = nullptr;
};
