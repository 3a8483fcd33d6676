#pragma once

#include <QLoggingCategory>

class QByteArray;
class QString;

namespace OpcUa {

// "ka.opcua": connection events, lost and recovered answers, failures.
Q_DECLARE_LOGGING_CATEGORY(lcOpcUa)
// "ka.opcua.wire": a hex dump of every message sent and received.
Q_DECLARE_LOGGING_CATEGORY(lcOpcUaWire)

// Lines of 16 bytes: offset, hex bytes, printable characters. The bytes in
// [maskFrom, maskTo) show as "**" (a secret such as the session's token).
QString hexDump(const QByteArray &bytes, int maskFrom = 0, int maskTo = 0);

} // namespace OpcUa
