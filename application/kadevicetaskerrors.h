#pragma once

#include "measurement/core/tkerror.h"

#include <QCoreApplication>

// Failures the device tasks detect themselves in what a module announces or
// a view asks for (type "ka_proto", like the module layer's own).
class KaDeviceTaskErrors
{
    Q_DECLARE_TR_FUNCTIONS(KaDeviceTaskErrors)

public:
    KaDeviceTaskErrors() = delete;

    // A waveform description whose sample count cannot be read.
    static TkError wfSamplesCountInvalid(quint16 wfId, quint32 samples);
    // A stream frame that holds no sample, or more than any frame may.
    static TkError streamFrameTimeInvalid(uint timeMs);
    // A request that came without its request record.
    static TkError requestMissing();
    // A requested frame the module did not announce in time.
    static TkError wfNotAnnounced();
};
