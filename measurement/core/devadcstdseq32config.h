#pragma once

#include "measurement/core/devadcseqbaseconfig.h"
#include "measurement/core/devidvalue.h"

#include <QList>
#include <QPair>
#include <QVector>

namespace TkMeas {

// A sequential ADC of up to 32 channels, each with an input mode and one of
// the family's input ranges.
class DevAdcStdSeq32Config : public DevAdcSeqBaseConfig
{
    Q_OBJECT
public:
    enum AdcChMode { Comm = 0, Diff = 1, Zero = 2 };
    Q_ENUM(AdcChMode)
    // "comm", "diff", "zero".
    static const DevIdValue adcChModeIds[];

    explicit DevAdcStdSeq32Config(int channels = maxChannels, QObject *parent = nullptr);

    AdcChMode adcChMode(int ch) const;
    int adcChRangeNum(int ch) const;
    // The limits of the channel's range: those of its entry in adcRanges(),
    // 0 when the family names no such range.
    double adcChRangeMin(int ch) const override;
    double adcChRangeMax(int ch) const override;
    // The family's input ranges {min, max}, by range number.
    virtual QList<QPair<double, double>> adcRanges() const { return {}; }

public slots:
    void adcSetChMode(int ch_num, TkMeas::DevAdcStdSeq32Config::AdcChMode mode);
    void adcSetChRangeNum(int ch_num, int range_num);

private:
    struct Channel
    {
        AdcChMode mode = Comm;
        int rangeNum = 0;
    };
    QPair<double, double> range(int ch) const;

    QVector<Channel> m_channels;
};

} // namespace TkMeas
