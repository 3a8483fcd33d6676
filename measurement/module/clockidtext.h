#pragma once

#include <QByteArray>
#include <QString>

namespace TkMeas {

// Every byte as two upper-case hexadecimal digits, no separators.
QString clockIdText(const QByteArray &clockId);

} // namespace TkMeas
