#pragma once

#include "opcua/statuscode.h"

#include <QString>

#include <memory>

namespace OpcUa {

class BinaryReader;
class BinaryWriter;

// Diagnostics of a service or an operation; nesting is bounded by the reader.
struct DiagnosticInfo
{
    qint32 symbolicId = -1;
    qint32 namespaceUri = -1;
    qint32 locale = -1;
    qint32 localizedText = -1;
    QString additionalInfo; // null: absent
    bool hasInnerStatusCode = false;
    StatusCode innerStatusCode;
    std::shared_ptr<DiagnosticInfo> inner;

    void encode(BinaryWriter &w) const;
    static DiagnosticInfo decode(BinaryReader &r);
    // Reads and drops an array of them (what most responses carry).
    static void skipArray(BinaryReader &r);
    bool operator==(const DiagnosticInfo &o) const;
};

} // namespace OpcUa
