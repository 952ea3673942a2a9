#pragma once

// A task that logs "frame:what" entries and is stepped frame by frame by the test.

#include "engine/core/IceTask.h"

#include <string>
#include <vector>

namespace icetest
{
class LogTask : public IceTask
{
public:
    /// One frame; true when the task finished.
    bool step()
    {
        const bool done = update();
        ++frame;
        return done;
    }

    void note(const std::string& what) { log.push_back(std::to_string(frame) + ":" + what); }

    void onEnd() override { note("onEnd"); }

    std::vector<std::string> log;
    int frame = 0;
};

using Log = std::vector<std::string>;

/// Counts live instances, to see when a block releases what it holds.
struct Tracker : IceTSharedInstance<Tracker>
{
    explicit Tracker(int* alive) : mAlive(alive) { ++*mAlive; }
    ~Tracker() override { --*mAlive; }
    int* mAlive;
};
} // namespace icetest
