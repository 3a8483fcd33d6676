#pragma once

#include <QLoggingCategory>

namespace TkMeas {

// The Modbus transport's traces: "ka.modbus" for connections opened, refused
// and lost, "ka.modbus.wire" for every register block written to and read
// from a module, in hex. Switched on with, for example,
// QT_LOGGING_RULES="ka.modbus.debug=true;ka.modbus.wire.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcModbus)
Q_DECLARE_LOGGING_CATEGORY(lcModbusWire)

// "reg 1001 +3: 0001 00ff 1234", the register numbers counted from 1.
QString modbusRegsText(int reg, int count, const quint16 *regs);

} // namespace TkMeas
