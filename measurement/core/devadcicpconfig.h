#pragma once

#include "measurement/core/deviceconfigiface.h"

#include <QPointer>
#include <QVector>

namespace TkMeas {

class DevAdcICPSensorRoutUpdater;

// The ICP sensor supply of an ADC: per channel the source current and the
// sensor's output resistance, the latter kept up to date by an updater that
// works it out from the current. Channels run from 0 to channelsCount() - 1;
// a setter given another channel changes nothing.
class DevAdcICPConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    explicit DevAdcICPConfig(int channels, QObject *parent = nullptr);
    ~DevAdcICPConfig() override;

    int channelsCount() const { return m_channels.size(); }
    bool isValidChannel(int ch) const { return ch >= 0 && ch < m_channels.size(); }
    double adcICPChISrcVal(int ch) const;
    double adcICPChSensorROut(int ch) const;
    DevAdcICPSensorRoutUpdater *adcICPChSensorROutUpdater(int ch) const;
    // Whether the channel can supply an ICP sensor at all.
    virtual bool adcICPChICPSupport(int ch) const { return isValidChannel(ch); }

    void adcICPChSetISrcVal(int ch, double isrc_ma);

signals:
    void adcICPChISrcValChanged(int ch);
    void adcICPChSensorROutChanged(int ch);
    void adcICPChICPSupportChanged(int ch);

public slots:
    void adcICPChSetSensorROut(int ch, double rout);
    void adcICPChSetSensorROutUpdater(int ch, TkMeas::DevAdcICPSensorRoutUpdater *updater);

private slots:
    void onRSensorChanged();

private:
    struct Channel
    {
        QPointer<DevAdcICPSensorRoutUpdater> updater;
        double rout = 0;
        double isrc = 0;
    };
    void refresh(int ch);

    QVector<Channel> m_channels;
};

} // namespace TkMeas
