#pragma once

#include "measurement/config/kachannelconfig.h"

namespace TkMeas {

class KaConfigRefEvent;
class KaWaveformsConfig;

// A rule by which the module records a waveform: which acquisition channels,
// how long, how far shifted against the triggering event, and which event.
class KaWaveformSrcConfig : public KaChannelConfig
{
    Q_OBJECT
public:
    KaWaveformSrcConfig(KaWaveformsConfig *list, int number);
    KaWaveformSrcConfig(KaWaveformsConfig *list, const KaWaveformSrcConfig &other);
    ~KaWaveformSrcConfig() override;

    KaWaveformsConfig *list() const { return m_list; }
    quint32 chsMask() const { return m_chsMask; }
    double duration() const { return m_duration; }
    double delay() const { return m_delay; }
    KaConfigRefEvent *eventRef() const { return m_eventRef; }

    QString defaultName() const override { return defaultName(m_srcNum); }
    int number() const override { return m_srcNum; }
    static QString defaultName(int n);

    // Announced by sourceNumberChanged() alone.
    void setNumber(int num);
    void setChsMask(quint32 mask) { changeField(m_chsMask, mask); }
    // At least 1; a longer delay is pulled back to it.
    void setDuration(double duration);
    // Between 0 and the duration.
    void setDelay(double delay);

signals:
    void sourceNumberChanged(int num);

protected:
    void protSaveChannel(QJsonObject &json) const override;
    void protLoadChannel(const QJsonObject &json) override;

private:
    void registerRef();

    KaWaveformsConfig *m_list;
    int m_srcNum;
    quint32 m_chsMask = 0;
    double m_duration = 5000;
    double m_delay = 0;
    KaConfigRefEvent *m_eventRef;
};

} // namespace TkMeas
