#pragma once

#include "measurement/core/tkerror.h"

#include <QCoreApplication>

// Why a received block cannot be analysed: what the module announced for it
// (type "ka_proto", like the module layer's own), or no analysis state for it.
class WfViewAdcProcErrors
{
    Q_DECLARE_TR_FUNCTIONS(WfViewAdcProcErrors)

public:
    WfViewAdcProcErrors() = delete;

    // Sample frequencies outside this range are taken as not announced.
    static constexpr double minSampleRateHz = 1e-3;
    static constexpr double maxSampleRateHz = 1e9;

    static TkError tooFewSamples(int count);
    static TkError sampleRateInvalid(double hz);
    static TkError scaleInvalid(double scale);
    static TkError samplesNotFinite();
    static TkError analysisUnavailable(int windowCode, int count);
};
