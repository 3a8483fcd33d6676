#pragma once

#include "framework/config/hlconfigchannelfilterkaexch.h"
#include "framework/config/hlconfigdeviceka.h"

#include "measurement/config/kaconfigref.h"

#include <QPointer>

class HLConfigChannelKa;

// Admits the channels a module reference designates: of the own module, or
// of the module whose exchange id the reference names when it may name
// another one, and of the reference's kind with its numbers. Every edit of
// the reference filters again.
class HLConfigChannelKaRefFilter : public HLConfigChannelFilterKaExch
{
    Q_OBJECT

public:
    HLConfigChannelKaRefFilter(HLConfigDeviceKa *devKa, TkMeas::KaConfigRef *kaRef,
                               QObject *parent = nullptr);
    ~HLConfigChannelKaRefFilter() override;

    TkMeas::KaConfigRef *kaRef() const { return m_kaRef; }
    HLConfigDeviceKa *devKa() const { return m_devKa; }
    HLConfigDeviceKa *refDevKa() const { return m_refDevKa; }

    bool accept(HLConfigChannel *ch) override;
    // The named module's exchange key, or the own module's device key; one
    // no channel has while the reference is not valid.
    QStringList scopeKeys() const override;
    // Writes the channel's identity into the reference; false, changing
    // nothing, for a channel of another kind.
    virtual bool assignChannel(HLConfigChannel *ch) = 0;
    virtual void onChannelSet(HLConfigChannel *) { }

    // The matched channel (null: none); follows its module's exchange id.
    void setRefChannel(HLConfigChannel *ch);
    // Lets go of the module reference: nothing is admitted afterwards.
    void clearRef();

signals:
    void channelParamsChanged();

protected:
    // The kind's own test, after the common one.
    virtual bool acceptKind(HLConfigChannelKa *ch) const = 0;

private slots:
    void onDevExchangeIdChanged(QString id);

private:
    QPointer<TkMeas::KaConfigRef> m_kaRef;
    HLConfigDeviceKa *m_devKa;
    QPointer<HLConfigDeviceKa> m_refDevKa;
};

// What a kind's filter takes from its module reference class alone: the
// typed reference and the copy.
template<typename Self, typename KaRef>
class HLConfigChannelKaRefFilterOf : public HLConfigChannelKaRefFilter
{
public:
    HLConfigChannelKaRefFilterOf(HLConfigDeviceKa *devKa, KaRef *kaRef, QObject *parent)
        : HLConfigChannelKaRefFilter(devKa, kaRef, parent)
    { }

    HLConfigChannelsFilter *clone() const override
    {
        return ref() ? new Self(devKa(), ref()) : nullptr;
    }

protected:
    KaRef *ref() const { return static_cast<KaRef *>(kaRef()); }
};
