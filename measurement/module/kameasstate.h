#pragma once

namespace TkMeas {

class KaMeasType;

// One measurement of an acquisition channel as last reported.
struct KaMeasState
{
    KaMeasState();

    // Stores the code and the measurement type it stands for.
    void setTypeCode(int code);

    int index = -1;
    const KaMeasType *measType = nullptr;
    int typeCode = 0;
    double value = 0;
    double fullScalePct = 0;
    double baselinePct = 0;
    int failure = -1;
    int alert = -1;
    int danger = -1;
    bool baselineValid = false;
    bool flagBit9 = false;
};

} // namespace TkMeas
