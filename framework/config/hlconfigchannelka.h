#pragma once

#include "framework/config/hlconfigdevicechannel.h"
#include "framework/config/hlconfigdevicechanneldatadescr.h"

#include "measurement/config/kachannelconfig.h"

#include <QPointer>

class HLConfigDeviceKa;

// A channel made from one item of a module configuration tree. Its enabled
// state, custom name and number are the item's: the settings live in the
// module configuration and are saved with it.
class HLConfigChannelKa : public HLConfigDeviceChannel
{
    Q_OBJECT

public:
    HLConfigChannelKa(HLConfigDeviceKa *devKa, TkMeas::KaChannelConfig *chCfg);
    ~HLConfigChannelKa() override;

    HLConfigDeviceKa *devKa() const { return m_devKa; }
    // Null once the item is gone.
    TkMeas::KaChannelConfig *chCfg() const { return m_chCfg; }

    QString customName() const override;
    void setCustomName(const QString &name) override;
    bool isEnabled() const override { return m_enabled; }
    // The module exchanges data and the item publishes for that kind.
    bool isPubEnabled(int kind) const;
    // The device's key and, when the module has one, its exchange id's.
    QStringList scopeKeys() const override;

    // Takes the channel made for item out of channels; null when none is.
    template<typename Channel>
    static Channel *takeChannelOf(QList<Channel *> &channels, const QObject *item)
    {
        for (int i = 0; i < channels.size(); ++i) {
            if (channels.at(i)->chCfg() == item)
                return channels.takeAt(i);
        }
        return nullptr;
    }

protected slots:
    void checkEnabled();
    void onDevChConfigChanged();

protected:
    // The item's own enabled flag as last seen.
    bool ownEnabled() const { return m_enabled; }
    // Follows the item's number: the channel's and its value description's,
    // and a modification, since the references that name the item by its
    // number must filter again.
    template<typename Item>
    void followNumber(Item *item, void (Item::*numberChanged)(int),
                      HLConfigDeviceChannelDataDescr *descr)
    {
        connect(item, numberChanged, this, [this, descr](int num) {
            setChannelNumber(num);
            descr->setChannelNumber(num);
            setModified();
        });
    }

private:
    HLConfigDeviceKa *m_devKa;
    QPointer<TkMeas::KaChannelConfig> m_chCfg;
    bool m_enabled;
};
