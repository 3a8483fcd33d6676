#pragma once

#include <QObject>
#include <QVector>

namespace TkMeas {

// The tare points of an ADC: per channel the reading taken as zero. Channels
// run from 0 to channelsCount() - 1; another channel reads 0 and sets nothing.
class DevAdcTarePoints : public QObject
{
    Q_OBJECT
public:
    explicit DevAdcTarePoints(int channels, QObject *parent = nullptr);

    int channelsCount() const { return m_points.size(); }
    double point(int ch) const;
    void setPoint(int ch, double value);
    void clear();

private:
    QVector<double> m_points;
};

} // namespace TkMeas
