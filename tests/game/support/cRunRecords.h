#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IceObjSeq;

/// What a run of the game did, frame by frame, as the room and road runners keep it: one line per event,
/// "<frame> <kind> …": "sound <channel> <hash> started|refused" and "seq <hash> started|refused" from the
/// engine's play observers, "<name> = <value>" from watched values, and whatever the runner adds.
class cRunRecords
{
public:
    /// Records the engine's sound and sequence plays from now on, stamped with the frame `frame` points at
    /// (borrowed; it outlives the recording). One recording at a time.
    void start(const int32_t* frame);
    /// Stops the engine's observers; the lines stay.
    void stop();
    /// Drops the lines and the watches; clearLines only the lines.
    void clear();
    void clearLines()
    {
        mLines.clear();
        ++mDrops;
    }
    /// How many times the lines were dropped: a reader that keeps its place in lines() starts again from the
    /// first line when this changes.
    uint32_t drops() const { return mDrops; }

    /// Appends "<frame> <text>".
    void add(const std::string& text);
    /// Records `read()` after every frame (see afterFrame), as one line each time it changes.
    void watch(const std::string& name, std::function<double()> read);
    void afterFrame();

    const std::vector<std::string>& lines() const { return mLines; }

private:
    static void onSound(uint32_t channel, uint32_t hash, bool started);
    static void onSequence(const IceObjSeq& sequence, uint32_t hash, bool started);

    struct cWatch
    {
        std::string name;
        std::function<double()> read;
        bool seen = false;
        double last = 0.0;
    };
    const int32_t* mFrame = nullptr;
    std::vector<cWatch> mWatches;
    std::vector<std::string> mLines;
    uint32_t mDrops = 0;
};
