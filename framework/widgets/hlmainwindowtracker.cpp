/*
 * Keeps a stack of guarded window pointers and announces whenever its top changes. setWindow
 * pushes a window unless it is already on top. A destroyed window is removed from every place in
 * the stack, and windowChanged fires only when the top was among the entries removed.
 */
#include "framework/widgets/hlmainwindowtracker.h"

#include <QWidget>

#include <algorithm>

HLMainWindowTracker *HLMainWindowTracker::instance()
{
    static HLMainWindowTracker tracker;
    return &tracker;
}

void HLMainWindowTracker::setWindow(QWidget *window)
{
    if (!window || (!m_windows.isEmpty() && m_windows.constLast() == window))
        return;
    m_windows.append(window);
    // UniqueConnection keeps a window that is pushed twice from being connected twice.
    connect(window, &QObject::destroyed, this, &HLMainWindowTracker::onWindowDestroyed,
            Qt::UniqueConnection);
    emit windowChanged(window);
}

QWidget *HLMainWindowTracker::topWindow() const
{
    return m_windows.isEmpty() ? nullptr : m_windows.constLast().data();
}

void HLMainWindowTracker::onWindowDestroyed(QObject *window)
{
    // A widget announces its destruction before its guarded pointers clear, so
    // entries are matched by address as well.
    auto gone = [window](const QPointer<QWidget> &entry) {
        return entry.isNull() || static_cast<QObject *>(entry.data()) == window;
    };
    const bool topGone = !m_windows.isEmpty() && gone(m_windows.constLast());
    // With stack [A, B, A], destroying A leaves [B] and reports B; destroying B instead leaves the
    // top alone and emits nothing.
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(), gone), m_windows.end());
    if (topGone)
        emit windowChanged(topWindow());
}
