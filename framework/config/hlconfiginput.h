#pragma once

#include "framework/config/hlconfigchannelsref.h"

#include <QList>
#include <QPointer>

class HLConfigChannel;

// A configuration input: the channel reference it currently takes its
// channels from (not owned), announced whenever it changes.
class HLConfigInput : public HLConfigObject
{
    Q_OBJECT

public:
    explicit HLConfigInput(HLConfig *config, QObject *parent = nullptr);
    ~HLConfigInput() override;

    HLConfigChannelsRef *channelsRef() const { return m_ref; }
    // The reference's channels, empty without one.
    QList<HLConfigChannel *> channels() const;

signals:
    void channelsRefChanged(HLConfigChannelsRef *ref, HLConfigChannelsRef *oldRef);

public slots:
    void setChannelsRef(HLConfigChannelsRef *ref);

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private:
    QPointer<HLConfigChannelsRef> m_ref;
};
