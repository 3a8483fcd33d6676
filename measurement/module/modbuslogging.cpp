#include "measurement/module/modbuslogging.h"

#include <QString>

namespace TkMeas {

Q_LOGGING_CATEGORY(lcModbus, "ka.modbus", QtWarningMsg)
Q_LOGGING_CATEGORY(lcModbusWire, "ka.modbus.wire", QtWarningMsg)

QString modbusRegsText(int reg, int count, const quint16 *regs)
{
    QString text = QStringLiteral("reg %1 +%2:").arg(reg).arg(count);
    text.reserve(text.size() + 5 * qMax(count, 0));
    for (int i = 0; regs && i < count; ++i)
        text += QStringLiteral(" %1").arg(regs[i], 4, 16, QLatin1Char('0'));
    return text;
}

} // namespace TkMeas
