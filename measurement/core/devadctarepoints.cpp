/*
 * Stores one tare value per channel, each starting at 0; clear() resets every value to 0 and keeps
 * the channel count.
 */
#include "measurement/core/devadctarepoints.h"

namespace TkMeas {

DevAdcTarePoints::DevAdcTarePoints(int channels, QObject *parent)
    : QObject(parent)
    , m_points(qMax(0, channels), 0.0)
{ }

double DevAdcTarePoints::point(int ch) const
{
    return ch >= 0 && ch < m_points.size() ? m_points.at(ch) : 0;
}

void DevAdcTarePoints::setPoint(int ch, double value)
{
    if (ch >= 0 && ch < m_points.size())
        m_points[ch] = value;
}

void DevAdcTarePoints::clear()
{
    m_points.fill(0.0);
}

} // namespace TkMeas
