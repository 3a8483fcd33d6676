#pragma once

#include "measurement/core/devindigconfig.h"

namespace TkMeas {

// Digital inputs sampled synchronously at one configured frequency.
class DevInDigSyncBaseConfig : public DevInDigConfig
{
    Q_OBJECT
public:
    using DevInDigConfig::DevInDigConfig;

    double inDigFreq() const override { return m_freq; }

public slots:
    void inDigSetFreq(double val);

private:
    double m_freq = 0;
};

} // namespace TkMeas
