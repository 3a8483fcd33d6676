#pragma once

#include "application/qcustomplotinclude.h"
#include <QCoreApplication>
#include <QObject>

// Counts a plot's replots from now on. QCustomPlot may queue one of its own
// when it is made; that one is let through first. The count lives as long
// as the plot.
inline const int &countReplots(QCustomPlot *plot)
{
    QCoreApplication::processEvents();
    auto *count = new int(0);
    QObject::connect(plot, &QCustomPlot::afterReplot, [count] { ++*count; });
    QObject::connect(plot, &QObject::destroyed, [count] { delete count; });
    return *count;
}
