#pragma once

#include <QVector>

namespace TkMeas {

class DeviceTypeInfo;

// An analog output object with one buffer per output channel. No device of
// this system has one.
class DevOutDacObject
{
public:
    virtual ~DevOutDacObject() = default;

    // Sizes the buffer for the analog output channels of type; it is
    // reallocated only when it grows beyond its capacity.
    void resizeBuffer(const DeviceTypeInfo *type);
    const QVector<QVector<double>> &buffer() const { return m_buffer; }

private:
    QVector<QVector<double>> m_buffer;
};

} // namespace TkMeas
