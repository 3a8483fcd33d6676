#pragma once

// QCustomPlot's header iterates with the foreach keyword, which this project
// turns off (QT_NO_FOREACH); a range-for stands in for it in that header
// alone (its loops only read member lists).
#if defined(QT_NO_FOREACH) && !defined(foreach)
#define foreach(variable, container) for (variable : qAsConst(container))
#include <qcustomplot.h>
#undef foreach
#else
#include <qcustomplot.h>
#endif
