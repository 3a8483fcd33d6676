/*
 * Formats a clock id as upper-case hex; empty input gives empty text.
 */
#include "measurement/module/clockidtext.h"

namespace TkMeas {

QString clockIdText(const QByteArray &clockId)
{
    return QString::fromLatin1(clockId.toHex().toUpper());
}

} // namespace TkMeas
