#pragma once

#include <functional>

// A wait that keeps the calling thread's events flowing: the threads waited
// for may need queued calls into this one before they can end. The wait runs
// in slices and checks its condition after each.
class HLEventWait
{
public:
    HLEventWait() = delete;

    static constexpr int defaultSliceMs = 20;

    // Until done() holds, or timeoutMs has passed (never, when negative).
    // Whether done() held at the end.
    static bool until(const std::function<bool()> &done, int timeoutMs = -1,
                      int sliceMs = defaultSliceMs);
    // One slice: the events that come in during ms are delivered.
    static void slice(int ms = defaultSliceMs);
};
