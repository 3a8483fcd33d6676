#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// The stack of top windows; the top one parents message boxes and progress
// dialogs. A destroyed window leaves the stack by itself. GUI thread only.
class HLMainWindowTracker : public QObject
{
    Q_OBJECT

public:
    static HLMainWindowTracker *instance();

    void setWindow(QWidget *window);
    QWidget *topWindow() const;

signals:
    void windowChanged(QWidget *window);

private:
    HLMainWindowTracker() = default;
    void onWindowDestroyed(QObject *window);

    QVector<QPointer<QWidget>> m_windows;
};
