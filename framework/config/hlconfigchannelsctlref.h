#pragma once

#include "framework/config/hlconfigchannelsref.h"

#include <QPointer>

class HLConfigChannelsCtl;

// Every channel a channel tracker lists (those of the enabled sources), in
// its order: the configuration-wide reference the module references search.
class HLConfigChannelsCtlRef : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    HLConfigChannelsCtlRef(HLConfig *cfg, HLConfigChannelsCtl *ctl, QObject *parent = nullptr);
    ~HLConfigChannelsCtlRef() override;

    HLConfigChannelsRefPlugin *plugin() const override { return nullptr; }
    QList<HLConfigChannel *> channels() const override;
    HLConfigChannelsRef *clone() const override;
    HLConfigChannelsRef *baseRef() override { return this; }
    bool isFiltered() const override { return false; }
    // The tracker places its channels by their sources.
    bool knowsChannelOrder() const override { return true; }
    bool channelOrder(const HLConfigChannel *ch, qint64 *order) const override;

protected:
    void refLoad(const QJsonObject &, TkError &) override { }
    void refSave(QJsonObject &) override { }

private:
    QPointer<HLConfigChannelsCtl> m_ctl;
};
