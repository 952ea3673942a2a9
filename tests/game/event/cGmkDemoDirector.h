#pragma once

// The room the ending actors' tests run in, with a scripted director: it raises an actor's request bits,
// each once the status bits it waits for are up, and notes the frame every bit of the actor's word first
// shows and every request was raised.

#include "engine/core/IceShared.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cGmkDemoPicture.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

class cGmkDemoDirector : public cRoomRunner
{
protected:
    /// A request and the status bits it waits for (0: raised at once).
    struct cCue
    {
        uint16_t after;
        uint16_t raise;
    };

    /// How the game starts: as the runner's plain rooms unless a test says otherwise.
    virtual cOptions gameOptions() const { return {}; }

    void SetUp() override
    {
        startGame(gameOptions());
        mSeen.fill(-1);
        mRaised.fill(-1);
        betweenFrames([&] { mSounds = new IceResUpdaterLoadSound("GROUP_ST_08", false); });
        afterEachFrame([this] { afterFrame(); });
    }
    void TearDown() override
    {
        mActor = nullptr;
        cRoomRunner::TearDown();
        mSets.clear();
        mSounds.reset();
    }

    /// Loads sprite sets of the data set; each must load.
    void loadSets(std::initializer_list<const char*> names)
    {
        betweenFrames(
            [&]
            {
                for (const char* name : names)
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& set : mSets)
        {
            ASSERT_EQ(set->failed(), 0);
        }
    }
    /// The resource of the i-th set loaded.
    const IceRes* loadedSet(size_t i) const { return mSets[i]->resource(); }

    /// Watches `actor` from now on, with no cues and no frames noted yet, and the records from here on.
    void follow(cGmkDemoBase* actor)
    {
        mActor = actor;
        mCues.clear();
        mNextCue = 0;
        mSeen.fill(-1);
        mRaised.fill(-1);
        clearRecords();
    }
    /// Watches `actor` and directs it by `cues`, in order; cues whose wait is met now are raised at once.
    void direct(cGmkDemoBase* actor, std::vector<cCue> cues)
    {
        follow(actor);
        mCues = std::move(cues);
        runCues();
    }
    /// The first frame after which the actor's word held `bit`; −1 for none.
    int32_t seenAt(uint16_t bit) const { return mSeen[index(bit)]; }
    /// The frame in which the actor first saw the director's `bit`; −1 for none.
    int32_t raisedAt(uint16_t bit) const { return mRaised[index(bit)]; }

    /// Records from here on only.
    void clearRecords() { mRecordsFrom = records().size(); }
    static std::string hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", value);
        return text;
    }
    /// The frames of the records (since clearRecords) that begin with `text` after their frame number.
    std::vector<int32_t> recordFrames(const std::string& text) const
    {
        std::vector<int32_t> frames;
        for (size_t i = mRecordsFrom; i < records().size(); ++i)
        {
            const std::string& line = records()[i];
            const size_t space = line.find(' ');
            if (space != std::string::npos && line.compare(space + 1, text.size(), text) == 0)
            {
                frames.push_back(std::stoi(line.substr(0, space)));
            }
        }
        return frames;
    }
    int32_t recordFrame(const std::string& text) const
    {
        const std::vector<int32_t> frames = recordFrames(text);
        return frames.empty() ? -1 : frames.front();
    }

private:
    static size_t index(uint16_t bit)
    {
        size_t i = 0;
        while (i < 15 && (bit >> i & 1u) == 0)
        {
            ++i;
        }
        return i;
    }
    void runCues()
    {
        cGmkDemoBase* actor = mActor.get();
        while (actor != nullptr && mNextCue < mCues.size() && actor->hasDemoFlags(mCues[mNextCue].after))
        {
            actor->raiseDemoFlags(mCues[mNextCue].raise);
            mRaised[index(mCues[mNextCue].raise)] = frame() + 1;
            ++mNextCue;
        }
    }
    void afterFrame()
    {
        const cGmkDemoBase* actor = mActor.get();
        if (actor == nullptr)
        {
            return;
        }
        for (size_t i = 0; i < mSeen.size(); ++i)
        {
            if (mSeen[i] < 0 && (actor->getDemoFlags() >> i & 1u) != 0)
            {
                mSeen[i] = frame();
            }
        }
        runCues();
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
    IceTSharedPointer<IceResUpdaterLoadSound> mSounds;
    IceWeakLink<cGmkDemoBase> mActor;
    std::vector<cCue> mCues;
    size_t mNextCue = 0;
    std::array<int32_t, 16> mSeen{};
    std::array<int32_t, 16> mRaised{};
    size_t mRecordsFrom = 0;
};
