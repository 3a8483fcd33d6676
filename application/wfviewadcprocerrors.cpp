/*
 * Builds the errors reported for blocks that cannot be analysed. Each gets its own fixed negative
 * code and a translated message from the module layer's error factory.
 */
#include "application/wfviewadcprocerrors.h"

#include "measurement/module/kaerrors.h"

TkError WfViewAdcProcErrors::tooFewSamples(int count)
{
    // Passing count as the third argument of tr lets %n pick the singular or plural form, so a
    // count of 1 reads "1 sample".
    return TkMeas::KaErrors::error(
            -50, tr("The block holds %n sample(s); at least 2 are needed", nullptr, count));
}

TkError WfViewAdcProcErrors::sampleRateInvalid(double hz)
{
    return TkMeas::KaErrors::error(-51, tr("Invalid sample frequency: %1 Hz").arg(hz));
}

TkError WfViewAdcProcErrors::scaleInvalid(double scale)
{
    return TkMeas::KaErrors::error(-52, tr("Invalid channel scale: %1").arg(scale));
}

TkError WfViewAdcProcErrors::samplesNotFinite()
{
    return TkMeas::KaErrors::error(-53, tr("The block holds samples that are not numbers"));
}

TkError WfViewAdcProcErrors::analysisUnavailable(int windowCode, int count)
{
    return TkMeas::KaErrors::error(
            -54,
            tr("No window %1 or transform of %2 samples can be made").arg(windowCode).arg(count));
}
