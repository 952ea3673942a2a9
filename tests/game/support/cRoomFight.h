#pragma once

// A boss's whole fight in its boss room, never through the whole program: the boss room (cBossRoom) with the
// real Torhaven, made by the stage event's own player factory on a new play-through at full life (of the game
// type and style the fixture chooses), against the real boss; the game's generator on its standard seeds, so a
// fight is the same every run. A per-boss script (a cBossScript, on the shared moves of cFightMoves) plays him
// by input alone: no invincibility, no damage given by the test. The fight records every boss state with its
// first frame, the life lost and the script's decisions, and fails at its frame limit with that trace and the
// journal's tail.
//
// The room draws on the OpenGL device, but only the one frame it keeps is rasterised: the frame is read back,
// written as test-output/<name>.png and, with ICE_SHOT_FOLDER set, copied there for docs/screenshots/.
//
//     class cBsNNRoomFightTest : public cRoomFight
//     {
//     protected:
//         cFightSetup fightSetup() override
//         {
//             cFightSetup setup;
//             setup.room = bossNNRoom();
//             setup.playerX = 200.0f;
//             return setup;
//         }
//     };
//     TEST_F(cBsNNRoomFightTest, …)
//     {
//         cBsNNScript script;
//         keepFrameWhen(&cBsNNScript::isWorthAPicture, "bossNN-room-fight",
//                       [this] { return std::vector<cShownWorks::cShown>{{"boss NN", findBoss<cBsNN>()}}; });
//         ASSERT_TRUE(fight(script, 6000));
//     }

#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cFightScript.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cShownWorks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cRoomFight : public cBossRoom
{
public:
    /// Journal entries a failure's message ends with.
    static constexpr size_t kJournalTail = 40;

    struct cFightSetup
    {
        /// The boss and its room; the fight adds Torhaven's sprite sets.
        cBossSetup room;
        /// Where Torhaven starts, on the floor.
        float playerX = 0.0f;
        /// The new play-through's game type and style.
        int32_t gameType = 0;
        int32_t mode = 0;
    };

protected:
    virtual cFightSetup fightSetup() = 0;

    void SetUp() override;
    void TearDown() override;
    cBossSetup bossRoom() final;
    cOptions options() override;
    void beforeRoom() override;

    /// Runs the fight from here: every frame the record looks and the script watches; from the frame the boss
    /// fights (state 5, input open) the script plays, until the boss has removed itself. False, with a test
    /// failure holding the trace and the journal's tail, when `limit` frames pass first.
    bool fight(cBossScript& script, int32_t limit);
    /// The first fight frame `when` answers true in, the next frame is kept as "<name>"; it must show the
    /// works `shown` names in that frame (cShownWorks::expectShown), the boss first.
    void keepFrameWhen(std::function<bool()> when, const std::string& name,
                       std::function<std::vector<cShownWorks::cShown>()> shown);

    /// The last fight's record and moves; valid once a fight ran.
    const cFightRecord& record() const { return mFights.back()->record; }
    const cFightMoves& moves() const { return mFights.back()->moves; }
    cPlBase* torhaven() const { return cFightMoves::player(); }
    /// The kept frame's file and the picture read back from it; empty until a frame was kept.
    const std::string& keptFile() const { return mKeptFile; }
    const std::optional<cRoadRunner::cShot>& keptPicture() const { return mKeptPicture; }
    /// The last `count` entries of the journal, one line each.
    std::string journalTail(size_t count) const;

    /// Reads a PNG as cRoadRunner::encodePng writes them (8-bit RGBA, unfiltered rows) into a picture of
    /// frame 0 and scene 0; none for anything else.
    static std::optional<cRoadRunner::cShot> readPng(const std::string& path);

private:
    /// The room's side of the pad: a button for the next frame.
    class cRoomPad final : public cFightPad
    {
    public:
        explicit cRoomPad(cRoomFight& room) : mRoom(room) {}
        int32_t frame() const override { return mRoom.frame(); }
        void input(int32_t button, cInputScript::cAction action) override;

    private:
        cRoomFight& mRoom;
    };
    /// One fight's pad, record and moves; every fight's is kept until the game stops, as the record's state
    /// watch lives beside the boss.
    struct cFight
    {
        explicit cFight(cRoomFight& room) : pad(room), record(pad), moves(pad, record) {}
        cRoomPad pad;
        cFightRecord record;
        cFightMoves moves;
    };

    /// Reads back the frame just drawn and keeps it.
    void keepFrame();

    cFightSetup mFightSetup;
    std::vector<std::unique_ptr<cFight>> mFights;
    std::function<bool()> mKeepWhen;
    std::string mKeepName;
    std::function<std::vector<cShownWorks::cShown>()> mShown;
    std::string mKeptFile;
    std::optional<cRoadRunner::cShot> mKeptPicture;
};
