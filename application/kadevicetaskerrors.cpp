/*
 * Builds the errors the device tasks detect themselves through the module layer's error factory,
 * each with its own fixed code and a translated message that carries the offending values.
 */
#include "application/kadevicetaskerrors.h"

#include "measurement/module/kaerrors.h"

TkError KaDeviceTaskErrors::wfSamplesCountInvalid(quint16 wfId, quint32 samples)
{
    // Each failure keeps a distinct code, from -30 to -33, so a receiver can tell them apart
    // without parsing the text.
    return TkMeas::KaErrors::error(
            -30,
            tr("Waveform %1 announces an invalid number of samples per channel: %2")
                    .arg(wfId)
                    .arg(samples));
}

TkError KaDeviceTaskErrors::streamFrameTimeInvalid(uint timeMs)
{
    return TkMeas::KaErrors::error(-31,
                                   tr("Stream frame time of %1 ms is out of range").arg(timeMs));
}

TkError KaDeviceTaskErrors::requestMissing()
{
    return TkMeas::KaErrors::error(-32, tr("The request carries no request data"));
}

TkError KaDeviceTaskErrors::wfNotAnnounced()
{
    return TkMeas::KaErrors::error(-33, tr("The module did not announce the requested waveform"));
}
