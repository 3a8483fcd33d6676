#pragma once

#include <QVector>

namespace TkMeas {

class KaDoutChannelType;

// One relay output; tri-states -1 no data, 0, 1.
struct KaDoutChState
{
    const KaDoutChannelType *relayType = nullptr;
    int index = -1;
    int fault = -1;
    int logicalState = -1; // 1 = alarm
    int electricalState = -1; // 1 = energised
    int controlEventState = -1;
    int resetEventState = -1;
};

// The outputs of one relay type, held by value: a poll fills 64 of them.
class KaDoutTypeState
{
public:
    static constexpr int outputCount = 64;

    explicit KaDoutTypeState(const KaDoutChannelType *type = nullptr)
        : relayType(type)
    { }
    KaDoutTypeState(const KaDoutTypeState &) = delete;
    KaDoutTypeState &operator=(const KaDoutTypeState &) = delete;

    const KaDoutChannelType *relayType = nullptr;
    QVector<KaDoutChState> outputs;
};

} // namespace TkMeas
