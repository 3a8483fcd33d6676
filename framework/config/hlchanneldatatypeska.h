#pragma once

#include <QCoreApplication>

class HLChannelDataType;

// The data types of the module-family channels.
class HLChannelDataTypesKa
{
    Q_DECLARE_TR_FUNCTIONS(HLChannelDataTypesKa)

public:
    // "chtype_ka_acq", "Acquisition Channel".
    static const HLChannelDataType &acq();
    // "chtype_ka_meas", "Measurement Channel".
    static const HLChannelDataType &meas();
    // "chtype_ka_event", "Event Channel".
    static const HLChannelDataType &event();
    // "chtype_ka_wfsrc", "Waveform Source Channel".
    static const HLChannelDataType &wfsrc();
};
