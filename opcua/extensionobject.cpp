/*
 * ExtensionObject codec: TypeId, an encoding byte and, unless the encoding is NoBody, the body as
 * a ByteString; the body itself stays undecoded.
 */
#include "opcua/extensionobject.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/statuscode.h"

namespace OpcUa {

void ExtensionObject::encode(BinaryWriter &w) const
{
    typeId.encode(w);
    w.writeByte(encoding);
    if (encoding != NoBody)
        w.writeByteString(body);
}

ExtensionObject ExtensionObject::decode(BinaryReader &r)
{
    ExtensionObject e;
    e.typeId = NodeId::decode(r);
    const quint8 enc = r.readByte();
    // Only 0 to 2 are known encodings; 3 or above breaks the reader with BadDecodingError.
    if (enc > Xml) {
        r.fail(StatusCode::BadDecodingError);
        return ExtensionObject();
    }
    e.encoding = Encoding(enc);
    if (e.encoding != NoBody) {
        bool isNull = false;
        e.body = r.readByteString(&isNull);
    }
    return r.ok() ? e : ExtensionObject();
}

} // namespace OpcUa
