/*
 * Keeps a frame-stamped log of a run. start points the file's single recording pointer at this
 * object and gives the engine two static observers, which pass each sound and sequence play to add
 * while that pointer is set. afterFrame polls the watched readers and logs a value only when it
 * changes. Call start before the run so lines carry the frame number, and call stop afterwards so
 * the engine no longer reports to this object.
 */
#include "tests/game/support/cRunRecords.h"

#include "engine/platform/IceSSoundEng.h"
#include "engine/world/IceObjSeq.h"

#include <cstdio>
#include <sstream>

namespace
{
/// The recording the engine's observers report to.
cRunRecords* sRecording = nullptr;

std::string hex(uint32_t value)
{
    // Sixteen bytes hold "0x", eight hex digits and the terminator, e.g. "0x0000002a" for 42.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}
} // namespace

void cRunRecords::start(const int32_t* frame)
{
    mFrame = frame;
    sRecording = this;
    IceSSoundEng::setPlayObserver(&onSound);
    IceObjSeq::setPlayObserver(&onSequence);
}

void cRunRecords::stop()
{
    // Only the current recording unregisters the observers, so stopping an older one leaves a
    // newer recording's observers in place.
    if (sRecording == this)
    {
        IceSSoundEng::setPlayObserver(nullptr);
        IceObjSeq::setPlayObserver(nullptr);
        sRecording = nullptr;
    }
    mFrame = nullptr;
}

void cRunRecords::clear()
{
    mWatches.clear();
    clearLines();
}

void cRunRecords::add(const std::string& text)
{
    // Lines added before start or after stop are stamped with frame 0.
    mLines.push_back(std::to_string(mFrame != nullptr ? *mFrame : 0) + " " + text);
}

void cRunRecords::watch(const std::string& name, std::function<double()> read)
{
    mWatches.push_back({name, std::move(read)});
}

void cRunRecords::afterFrame()
{
    for (cWatch& w : mWatches)
    {
        const double value = w.read();
        // The first read is always logged, even a 0, so each watch's starting value appears; after
        // that a line is added only on an exact change of the double.
        if (!w.seen || value != w.last)
        {
            w.seen = true;
            w.last = value;
            std::ostringstream line;
            line << w.name << " = " << value;
            add(line.str());
        }
    }
}

void cRunRecords::onSound(uint32_t channel, uint32_t hash, bool started)
{
    // The observers are static and find their recording through the file's pointer, which is null
    // outside start/stop.
    if (sRecording != nullptr)
    {
        sRecording->add("sound " + std::to_string(channel) + " " + hex(hash) +
                        (started ? " started" : " refused"));
    }
}

void cRunRecords::onSequence(const IceObjSeq& /*sequence*/, uint32_t hash, bool started)
{
    if (sRecording != nullptr)
    {
        sRecording->add("seq " + hex(hash) + (started ? " started" : " refused"));
    }
}
