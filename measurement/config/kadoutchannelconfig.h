/*
 * Declares the relay output channel, with getters for each stored field and setters that route
 * through changeField.
 */
#pragma once

#include "measurement/config/kachannelconfig.h"

namespace TkMeas {

class KaConfigRefEvent;
class KaDoutChannelType;
class KaDoutConfig;
class KaDoutNormalOpState;

// One relay output: normal state, manual control, initial state, latching,
// on and off delays, and the events that control and reset it.
class KaDoutChannelConfig : public KaChannelConfig
{
    Q_OBJECT
public:
    // relayType and number are fixed for the channel's life; no setter changes them.
    KaDoutChannelConfig(KaDoutConfig *dout, const KaDoutChannelType *relayType, int number);
    KaDoutChannelConfig(KaDoutConfig *dout, const KaDoutChannelConfig &other);
    // Deletes both references explicitly rather than leaving them to the QObject parent.
    ~KaDoutChannelConfig() override;

    KaDoutConfig *dout() const { return m_dout; }
    const KaDoutChannelType *relayType() const { return m_relayType; }
    const KaDoutNormalOpState *normOpState() const { return m_normOpState; }
    bool initialState() const { return m_initialState; }
    bool manualCtl() const { return m_manualCtl; }
    bool latching() const { return m_latching; }
    int onDelay() const { return m_onDelay; }
    int offDelay() const { return m_offDelay; }
    KaConfigRefEvent *ctlEvtRef() const { return m_ctlEvtRef; }
    KaConfigRefEvent *rstEvtRef() const { return m_rstEvtRef; }

    void setNormOpState(const KaDoutNormalOpState *state) { changeField(m_normOpState, state); }
    void setInitialState(bool on) { changeField(m_initialState, on); }
    void setManualCtl(bool on) { changeField(m_manualCtl, on); }
    void setLatching(bool on) { changeField(m_latching, on); }
    // Both delays default to 1000 and are not range-checked here.
    void setOnDelay(int delay) { changeField(m_onDelay, delay); }
    void setOffDelay(int delay) { changeField(m_offDelay, delay); }

    QString defaultName() const override;
    // Counted from 0 within the list of its own relay type, so a high-power relay and a low-power
    // relay can share a number.
    int number() const override { return m_number; }

protected:
    void protSaveChannel(QJsonObject &json) const override;
    void protLoadChannel(const QJsonObject &json) override;

private:
    // Must run exactly once per constructor, after both references exist; a second call would
    // register them twice, since the registry accepts repeats.
    void registerRefs();

    KaDoutConfig *m_dout;
    int m_number;
    const KaDoutChannelType *m_relayType;
    const KaDoutNormalOpState *m_normOpState;
    bool m_initialState = false;
    bool m_manualCtl = false;
    bool m_latching = false;
    int m_onDelay = 1000;
    int m_offDelay = 1000;
    // Parented to this channel and created by every constructor, so neither is null while the
    // channel lives.
    KaConfigRefEvent *m_ctlEvtRef;
    KaConfigRefEvent *m_rstEvtRef;
};

} // namespace TkMeas
