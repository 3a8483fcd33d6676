#pragma once

#include "opcua/statuscode.h"

#include <QtTest>

namespace OpcUa {

// Lets QCOMPARE print both status codes of a failed comparison.
inline char *toString(const StatusCode &status)
{
    return qstrdup(qPrintable(status.toString()));
}

} // namespace OpcUa
