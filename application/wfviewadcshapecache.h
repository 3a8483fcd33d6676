#pragma once

#include "application/spectrum/specfft.h"
#include "application/spectrum/specwindow.h"

#include <QList>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

#include <vector>

// What every block of one shape (length, exact sample interval) and window
// code needs: the window, the transform with its buffers, the axes, and room
// for the powers of a block. Shared by all channels analysing such blocks,
// which use the buffers one after the other in the processing thread.
struct WfViewAdcShape
{
    WfViewAdcShape() = default;
    ~WfViewAdcShape();
    WfViewAdcShape(const WfViewAdcShape &) = delete;
    WfViewAdcShape &operator=(const WfViewAdcShape &) = delete;

    int N = 0;
    double dt = 0; // s
    int windowCode = 0;
    SpecWindow *window = nullptr; // owned
    SpecFft *fft = nullptr; // owned
    QVector<double> time; // ms from the first sample
    QVector<double> frequency; // Hz
    std::vector<double> power; // one per bin, of the block at hand
};

// The shapes in use by the channels of one processor, each built once. A
// shape that no channel holds any more is gone with its last holder. Lives
// in the processing thread, which alone creates and frees FFT plans.
class WfViewAdcShapeCache
{
public:
    // The shape for blocks of N samples at interval dt (s) under the window
    // code; null when no window or plan can be made for it.
    QSharedPointer<WfViewAdcShape> shape(int N, double dt, int windowCode);
    int shapesInUse() const;

private:
    QList<QWeakPointer<WfViewAdcShape>> m_shapes;
};
