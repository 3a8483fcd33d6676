#pragma once

#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

class KaConfig;

// Base of every numbered, nameable item that can be turned on and off:
// acquisition channels, measurements, events, relay outputs, discrete inputs,
// waveform sources.
class KaChannelConfig : public KaConfigItem
{
    Q_OBJECT
public:
    KaChannelConfig(KaConfig *root, QObject *parent, bool defaultEnabled);
    KaChannelConfig(const KaChannelConfig &other, KaConfig *root, QObject *parent);

    KaConfig *rootConfig() const { return m_root; }

    virtual QString displayName() const;
    virtual QString fullName() const;
    virtual QString defaultName() const = 0;
    virtual int number() const = 0;

    bool defaultEnabled() const { return m_defaultEnabled; }
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    // Kind 0: the module publishes its data.
    virtual bool isPubEnabled(int kind) const;

    QString customName() const { return m_customName; }
    void setCustomName(const QString &name);

signals:
    void displayNameChanged();
    void pubEnableStateChanged();

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;
    virtual void protSaveChannel(QJsonObject &json) const = 0;
    virtual void protLoadChannel(const QJsonObject &json) = 0;

private:
    void connectRoot();

    bool m_defaultEnabled;
    bool m_enabled;
    QString m_customName;
    KaConfig *m_root;
};

} // namespace TkMeas
