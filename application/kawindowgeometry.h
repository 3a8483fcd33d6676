#pragma once

#include <QRect>

class QScreen;

// Where a main window of the program opens when no geometry of its own was
// saved: a share of the screen's available area, centred on it, never
// smaller than minimum unless the screen itself is smaller.
namespace KaWindowGeometry {

constexpr double defaultScreenShare = 0.8;

QRect defaultGeometry(const QRect &available, const QSize &minimum,
                      double share = defaultScreenShare);
// The same on the primary screen (minimum at (100, 100) when there is none).
QRect defaultGeometry(const QSize &minimum, double share = defaultScreenShare);

} // namespace KaWindowGeometry
