#pragma once

#include "framework/config/hlconfigchannelsref.h"

#include <QPointer>

class HLConfigChannelPtr;

// One channel picked by hand from a source reference, held by its key: the
// pick lists nothing while its channel is absent and lists it again when a
// channel with the key comes back.
class HLChannelsRefManualSingleConfig : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    // The source reference gives the configuration and the channels to pick.
    explicit HLChannelsRefManualSingleConfig(HLConfigChannelsRef *srcRef,
                                             QObject *parent = nullptr);
    ~HLChannelsRefManualSingleConfig() override;

    HLConfigChannel *channel() const;
    HLConfigChannelPtr *channelPtr() const { return m_ptr; }

    HLConfigChannelsRefPlugin *plugin() const override;
    QList<HLConfigChannel *> channels() const override;
    HLConfigChannelsRef *clone() const override;
    HLConfigChannelsRef *baseRef() override { return m_srcRef; }

public slots:
    void setChannel(HLConfigChannel *ch);

private slots:
    void onChannelAppend(HLConfigChannel *ch);
    void onChannelRemoved(HLConfigChannel *ch);

protected:
    void refLoad(const QJsonObject &obj, TkError &err) override;
    void refSave(QJsonObject &obj) override;

private:
    QPointer<HLConfigChannelsRef> m_srcRef;
    HLConfigChannelPtr *m_ptr;
};
