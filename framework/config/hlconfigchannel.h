#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>
#include <QStringList>

class HLConfigChannelDataDescr;
class HLConfigChannelDirection;
class HLConfigChannelsSource;

// One data channel the configuration offers, owned by its channel source.
// Its configuration key is made once and then kept, so stored settings find
// the channel again after its device or number changed.
class HLConfigChannel : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigChannel(HLConfigChannelsSource *source, QObject *parent);
    ~HLConfigChannel() override;

    HLConfigChannelsSource *source() const { return m_source; }

    virtual QString customName() const;
    virtual void setCustomName(const QString &name);
    virtual const HLConfigChannelDirection &direction() const = 0;
    virtual HLConfigChannelDataDescr *dataDescr() const = 0;
    virtual QString typeId() const = 0;
    // The channel's id inside its source.
    virtual QString sourceChannelId() const = 0;
    virtual QString defaultName() const = 0;
    virtual QString name() const;
    virtual QString displayName() const;
    virtual QString qualifiedName() const;
    virtual QString sourceName() const = 0;
    virtual QString fullName() const;
    virtual bool isAvailable() const;
    virtual bool isInput() const;
    // The channels this one is computed from.
    virtual QList<HLConfigChannel *> sourceChannels() const;
    virtual bool isEnabled() const = 0;
    // Where the channel belongs besides its type, for the indexes of the
    // references that list it: its device, and the names its device is
    // known by. A filter that names scope keys takes only channels that
    // carry one of them. None in the base; scopeKeysChanged() tells when
    // they change.
    virtual QStringList scopeKeys() const;
    // Announces scopeKeysChanged() for the owner of what the keys follow.
    void notifyScopeKeysChanged() { emit scopeKeysChanged(); }

    // The stored key; made on first use, but only once the source's id is
    // final, so a provisional id never ends up in a key. Empty until then.
    // Two channels of one source never make the same key: items with equal
    // numbers (two measurements numbered alike, say) get one each.
    QString configKey() const;
    // The key by the naming rule alone, which equal numbers may repeat.
    QString makeConfigKey() const;
    // The source channels and, depth first, theirs; a channel reached twice
    // (a cycle or a shared source) is listed once.
    QList<HLConfigChannel *> allSourceChannels() const;

signals:
    void enableStateChanged(bool en);
    void displayNameChanged();
    void scopeKeysChanged();

protected slots:
    void notifyEnableStateChanged();

protected:
    void configLoad(const QJsonObject &obj, TkError &err) override;
    void configSave(QJsonObject &obj) override;

private:
    QString makeUniqueConfigKey() const;

    HLConfigChannelsSource *m_source;
    QString m_customName;
    mutable QString m_configKey;
};
