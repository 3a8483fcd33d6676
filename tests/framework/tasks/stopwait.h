#pragma once

#include "tests/peers/peerwait.h"

// How long a test waits for tasks, their threads or an operation to end
// before it fails. An end takes milliseconds, a crowded machine may stretch
// it to seconds; a tenth of the test's limit (KA_TEST_TIMEOUT, 120 s times
// the build's time-out factor) lets a test that never sees the end say so
// long before CTest ends it.
inline int stopWaitMs()
{
    return int(PeerWait::budgetMs() / 10);
}
