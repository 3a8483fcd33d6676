#pragma once

#include "opcua/statuscode.h"
#include "opcua/variant.h"

namespace OpcUa {

// A value with its status and time stamps; absent parts keep their defaults
// (status Good, time stamps 0) and their has-flags false.
struct DataValue
{
    bool hasValue = false;
    bool hasStatus = false;
    bool hasSourceTimestamp = false;
    bool hasServerTimestamp = false;
    bool hasSourcePicoseconds = false;
    bool hasServerPicoseconds = false;
    Variant value;
    StatusCode status;
    qint64 sourceTimestamp = 0;
    quint16 sourcePicoseconds = 0;
    qint64 serverTimestamp = 0;
    quint16 serverPicoseconds = 0;

    void encode(BinaryWriter &w) const;
    static DataValue decode(BinaryReader &r);
    bool operator==(const DataValue &o) const;
};

} // namespace OpcUa
