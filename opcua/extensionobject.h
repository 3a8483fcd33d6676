#pragma once

#include "opcua/nodeid.h"

#include <QByteArray>

namespace OpcUa {

// An ExtensionObject kept in its encoded form: the encoding's TypeId and the
// body bytes; the services decode the bodies they know.
struct ExtensionObject
{
    enum Encoding : quint8 { NoBody = 0x00, Binary = 0x01, Xml = 0x02 };

    NodeId typeId;
    Encoding encoding = NoBody;
    QByteArray body;

    static ExtensionObject binary(const NodeId &typeId, const QByteArray &body)
    {
        return ExtensionObject{typeId, Binary, body};
    }
    bool isNull() const { return typeId.isNull() && encoding == NoBody; }
    void encode(BinaryWriter &w) const;
    static ExtensionObject decode(BinaryReader &r);
    bool operator==(const ExtensionObject &o) const
    {
        return typeId == o.typeId && encoding == o.encoding && body == o.body;
    }
};

} // namespace OpcUa
