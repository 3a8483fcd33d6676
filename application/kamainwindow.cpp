/*
 * Main window shell, titled "name - version" from the application's settings and opened at 1024 by
 * 768.
 */
#include "application/kamainwindow.h"

#include <QCoreApplication>

KaMainWindow::KaMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion()));
    resize(1024, 768);
}
