/*
 * Computes a default main-window rectangle from a screen's available area, a minimum size and a
 * share of the area.
 */
#include "application/kawindowgeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace KaWindowGeometry {

QRect defaultGeometry(const QRect &available, const QSize &minimum, double share)
{
    if (!available.isValid())
        return QRect(QPoint(100, 100), minimum);
    // Example: a 1920x1040 area with share 0.8 gives 1536x832, which is then raised to at least
    // minimum, capped at the area and centred on it.
    const QSize shared(int(std::lround(available.width() * share)),
                       int(std::lround(available.height() * share)));
    const QSize size = shared.expandedTo(minimum).boundedTo(available.size());
    QRect rect(QPoint(), size);
    rect.moveCenter(available.center());
    return rect;
}

QRect defaultGeometry(const QSize &minimum, double share)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return defaultGeometry(screen ? screen->availableGeometry() : QRect(), minimum, share);
}

} // namespace KaWindowGeometry
