#pragma once

#include <QString>
#include <QVariant>

class QSettings;

// A place to keep a widget's layout values.
class HLUiStateSettingsStoreIface
{
public:
    virtual ~HLUiStateSettingsStoreIface() = default;

    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) = 0;
    virtual bool contains(const QString &key) = 0;
    // The settings object behind the store, positioned on the store's group.
    virtual QSettings *settings() = 0;
    virtual QSettings *settings() const = 0;

protected:
    HLUiStateSettingsStoreIface() = default;
    HLUiStateSettingsStoreIface(const HLUiStateSettingsStoreIface &) = default;
    HLUiStateSettingsStoreIface &operator=(const HLUiStateSettingsStoreIface &) = default;
};
