// Boss 8's attack cycle in its room, frame by frame: the charge under its loop voices, the jump to the
// player's x and its landing height, the coin rain and the march, the ring of camel shells and its signals,
// the return, and the ring cleared before the fire signal; by game type. Then the whole fight against the
// real Torhaven, played by a script by input alone (its kept frame: docs/screenshots/boss8-fight.png).

#include "tests/game/boss/cBs08RoomFixture.h"

#include "game/actor/cEffWork.h"
#include "engine/world/IceSceneContext.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "tests/game/support/cBs08FightScript.h"
#include "tests/game/support/cRoomFight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBs08MajestyA = "0xf3440fc2";
constexpr const char* kBs08MajestyB = "0xf344104f";
constexpr const char* kBs08ShellSound = "0xb9880106";

std::vector<int32_t> bs08CycleGaps(const std::vector<int32_t>& frames)
{
    std::vector<int32_t> out;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        out.push_back(frames[i] - frames[i - 1]);
    }
    return out;
}

} // namespace

class cBs08CycleTest : public cBs08RoomTest
{
protected:
    /// Runs to the fight with the player stand-in `dx` from the boss's placement, then through the charge up
    /// to the jump; answers the frame the charge began.
    int32_t runToCharge(float dx)
    {
        player(cBs08Room::kPlaceX + dx);
        if (!runToState(cStageEvent::kBossFight, 600))
        {
            return -1;
        }
        cBs08* b = boss();
        if (b == nullptr || !stepUntil([&] { return b->getRegionPattern() != cBs08::kNoPattern; }, 20))
        {
            return -1;
        }
        return frame();
    }
};

TEST_F(cBs08CycleTest, OneCycleAtGameTypeZero)
{
    cBossSwitches::setGameType(0);
    // Where each coin of the rain starts, in the order they come.
    std::vector<IceVector3> coinHomes;
    std::vector<uint64_t> coinsSeen;
    afterEachFrame(
        [&]
        {
            for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
            {
                auto* coin = dynamic_cast<cEffBs08CoinBrokenPiece*>(child.get());
                if (coin != nullptr && std::find(coinsSeen.begin(), coinsSeen.end(),
                                                 coin->getCreationSerial()) == coinsSeen.end())
                {
                    coinsSeen.push_back(coin->getCreationSerial());
                    coinHomes.push_back(coin->getHome());
                }
            }
        });
    const int32_t charge = runToCharge(40.0f);
    ASSERT_GE(charge, 0);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    const int32_t colour = b->getAttackColour();
    const IceVector3 arena = b->getArenaPoint();
    // The charge: the loop voices start at once and stop at the jump stand-by, 150 frames on.
    ASSERT_TRUE(stepUntil([&] { return b->getJumpTargetX() != 0.0f && !b->hasFlag(cBs08::kFlagMajestyLoop); }, 200));
    const int32_t standby = frame();
    EXPECT_NEAR(standby - charge, 150, 2);
    EXPECT_FALSE(b->isMajestyPlaying());
    {
        const std::vector<int32_t> a = mJournal.frames("sound", kBs08MajestyA);
        const std::vector<int32_t> bb = mJournal.frames("sound", kBs08MajestyB);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(bb, a);
        EXPECT_LE(a.front() - charge, 1);
    }
    EXPECT_FLOAT_EQ(b->getJumpTargetX(), cBs08Room::kPlaceX + 40.0f);
    // The jump lands on the arena's ground (within 72 px of its x).
    const IceVector3 landing = b->landingPoint();
    EXPECT_FLOAT_EQ(landing.y, arena.y);
    ASSERT_TRUE(stepUntil([&] { return !mJournal.frames("made", colour == cBs08::kRed ? "shell" : "shell g").empty(); },
                          400));
    EXPECT_NEAR(b->getPos().x, landing.x, 1.0f);
    // Coins alternate sides of the camera in 16-px steps at the top edge; 28 marchers one every 6 frames.
    step(250);
    const std::vector<int32_t> coins = mJournal.frames("made", "coin");
    EXPECT_EQ(coins.size(), 7u);
    ASSERT_EQ(coinHomes.size(), 7u);
    for (size_t i = 0; i < coinHomes.size(); ++i)
    {
        // Right of the camera's x first, then left, in columns of 16 px (0-176), at the top edge; the camera
        // shakes by up to a pixel meanwhile.
        const float dx = (i % 2 == 0 ? 1.0f : -1.0f) * (coinHomes[i].x - kCameraX);
        const float column = std::round(dx / 16.0f);
        EXPECT_NEAR(dx, column * 16.0f, 1.01f) << "coin " << i;
        EXPECT_GE(column, 0.0f) << "coin " << i;
        EXPECT_LE(column, 11.0f) << "coin " << i;
        EXPECT_NEAR(coinHomes[i].y, kCameraY + 120.0f, 1.01f) << "coin " << i;
    }
    const std::vector<int32_t> marchers = mJournal.frames("made", "region");
    ASSERT_EQ(marchers.size(), 28u);
    for (int32_t g : bs08CycleGaps(marchers))
    {
        EXPECT_EQ(g, 6);
    }
    // The ring: 12 shells 8 frames apart, the last 88 frames after the first, turning +3.75°/frame with the
    // player on the right; one spawn sound each.
    const std::vector<int32_t> shells = mJournal.frames("made", colour == cBs08::kRed ? "shell" : "shell g");
    ASSERT_EQ(shells.size(), 12u);
    EXPECT_EQ(shells.back() - shells.front(), 88);
    EXPECT_EQ(mJournal.frames("sound", kBs08ShellSound).size(), 12u);
    EXPECT_FLOAT_EQ(b->getCamelSpawn().angularSpeed, 3.75f);
    EXPECT_FLOAT_EQ(b->getCamelSpawn().ringRadius, colour == cBs08::kRed ? 45.0f : 95.0f);
    // Stop and fire signals, then back to the hover height and the next stay.
    EXPECT_TRUE(b->hasFlag(cBs08::kFlagShellsStop));
    ASSERT_TRUE(stepUntil([&] { return b->hasFlag(cBs08::kFlagShellsFire); }, 200));
    ASSERT_TRUE(stepUntil([&] { return std::fabs(b->getPos().y - b->getHomeY()) < 0.01f; }, 200));
    const size_t poses = mJournal.frames("sound", kBs08MajestyA).size();
    ASSERT_TRUE(stepUntil([&] { return mJournal.frames("sound", kBs08MajestyA).size() > poses; }, 120));
}

TEST_F(cBs08CycleTest, LoopVoicesPauseWithAFreezeAndStopWithTheBossRemovedMidCharge)
{
    cBossSwitches::setGameType(0);
    const int32_t charge = runToCharge(40.0f);
    ASSERT_GE(charge, 0);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    step(10);
    ASSERT_TRUE(b->isMajestyPlaying());
    IceSSoundEng::IcePlayer::SPtr voices[2] = {b->getMajestyVoice(0), b->getMajestyVoice(1)};
    ASSERT_TRUE(voices[0] && voices[1]);
    EXPECT_TRUE(voices[0]->isPlaying());
    EXPECT_TRUE(voices[1]->isPlaying());
    // Frozen: both stop at once; thawed: both start again from their beginning.
    betweenFrames([&] { b->startFrozen(); });
    step(2);
    ASSERT_TRUE(b->isFrozen());
    EXPECT_FALSE(b->isMajestyPlaying());
    EXPECT_FALSE(voices[0]->isPlaying());
    EXPECT_FALSE(voices[1]->isPlaying());
    ASSERT_TRUE(stepUntil([&] { return !b->isFrozen(); }, 800));
    step(1);
    EXPECT_TRUE(b->isMajestyPlaying());
    EXPECT_EQ(mJournal.frames("sound", kBs08MajestyA).size(), 2u);
    EXPECT_EQ(mJournal.frames("sound", kBs08MajestyB).size(), 2u);
    ASSERT_TRUE(b->hasFlag(cBs08::kFlagMajestyLoop)) << "still charging";
    voices[0] = b->getMajestyVoice(0);
    voices[1] = b->getMajestyVoice(1);
    ASSERT_TRUE(voices[0] && voices[1]);
    // The boss removed mid-charge: nobody is left to stop the loops, so they stop with it.
    betweenFrames([&] { b->requestEnd(); });
    step(2);
    EXPECT_EQ(boss(), nullptr);
    EXPECT_FALSE(voices[0]->isPlaying());
    EXPECT_FALSE(voices[1]->isPlaying());
}

TEST_F(cBs08CycleTest, GameTypeOneRingOfTwentyFourFromTheLeftAndARingClearedEarly)
{
    cBossSwitches::setGameType(1);
    const int32_t charge = runToCharge(-200.0f);
    ASSERT_GE(charge, 0);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    const int32_t colour = b->getAttackColour();
    const char* shellName = colour == cBs08::kRed ? "shell" : "shell g";
    ASSERT_TRUE(stepUntil([&] { return !b->hasFlag(cBs08::kFlagMajestyLoop) && b->getJumpTargetX() != 0.0f; }, 200));
    EXPECT_NEAR(frame() - charge, 100, 2);
    // Farther than 72 px from the arena's x: the jump aims 32 px lower.
    EXPECT_FLOAT_EQ(b->getJumpTargetX(), cBs08Room::kPlaceX - 200.0f);
    EXPECT_FLOAT_EQ(b->landingPoint().y, b->getArenaPoint().y - 32.0f);
    // The boss lands on the player's x; the player steps to its left before the ring.
    ASSERT_TRUE(stepUntil([&] { return !mJournal.frames("motion", "landing").empty(); }, 200));
    betweenFrames([&] { player(cBs08Room::kPlaceX - 300.0f); });
    // The ring: 24 shells 4 frames apart, the last 92 after the first, turning −3.75°/frame (player left).
    ASSERT_TRUE(stepUntil([&] { return mJournal.frames("made", shellName).size() == 24u; }, 600));
    const std::vector<int32_t> shells = mJournal.frames("made", shellName);
    EXPECT_EQ(shells.back() - shells.front(), 92);
    for (int32_t g : bs08CycleGaps(shells))
    {
        EXPECT_EQ(g, 4);
    }
    EXPECT_FLOAT_EQ(b->getCamelSpawn().angularSpeed, -3.75f);
    if (colour == cBs08::kBlue)
    {
        EXPECT_FLOAT_EQ(b->getCamelSpawn().brakeTime, 30.0f);
    }
    // The whole ring cleared before the stop signal: the boss goes back at once, and never fires.
    step(2);
    ASSERT_FALSE(b->hasFlag(cBs08::kFlagShellsStop));
    betweenFrames([&] {
        for (cEshBs08Camel* shell : shots<cEshBs08Camel>())
        {
            shell->setSpent();
        }
    });
    ASSERT_TRUE(stepUntil([&] { return b->hasMotionChannel(IceObjMotion::kPosY); }, 4));
    EXPECT_TRUE(b->getShellLinks().empty());
    step(60);
    EXPECT_FALSE(b->hasFlag(cBs08::kFlagShellsStop));
    EXPECT_FALSE(b->hasFlag(cBs08::kFlagShellsFire));
}


/// Frames the whole fight may take, from the intro to the boss's removal: the recorded run's 3424 and a
/// margin.
static constexpr int32_t kBs08FightLimit = 4000;

class cBs08RoomFightTest : public cRoomFight
{
protected:
    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = cBs08Room::setup(cBs08::typeRow());
        setup.playerX = cBs08Room::kPlaceX - 160.0f;
        setup.mode = cGameData::kModeCasual;
        return setup;
    }
    /// The stage-8 event's answers: the boss's cues and the room's clear, whose glass bursts are noted in the
    /// journal ("glass", the kind) as they are asked for, in the frame they are asked.
    void beforeStart() override
    {
        cEvent08Responder::install();
        mGlassMaker = cEvent08::effectMakers().glassPiece;
        sGlassJournal = &mJournal;
        cEvent08::effectMakers().glassPiece = &noteGlass;
    }
    void afterStop() override
    {
        cEvent08::effectMakers().glassPiece = mGlassMaker;
        sGlassJournal = nullptr;
    }

    static cWork* noteGlass(int32_t kind, const IceVector3& position, float sizeA, float sizeB, uint32_t tag)
    {
        if (sGlassJournal != nullptr)
        {
            sGlassJournal->add("glass", std::to_string(kind));
        }
        return cEffBs08StainedGlassParts::create(kind, position, sizeA, sizeB, tag);
    }

    static inline cBossJournal* sGlassJournal = nullptr;
    cEvent08::cEffectMakers::GlassPiece mGlassMaker = nullptr;
};

TEST_F(cBs08RoomFightTest, TorhavenBeatsBossEightByInputAlone)
{
    cBs08Script script;
    keepFrameWhen(&cBs08Script::isRingOnScreen, "boss8-fight",
                  []
                  {
                      std::vector<cShownWorks::cShown> shown = {{"boss 8", cBs08Script::findBoss()}};
                      for (cEshBs08Camel* shell : cBs08Script::ringOnScreen())
                      {
                          shown.push_back({"a shell of the ring", shell});
                      }
                      return shown;
                  });
    const int32_t lives = sGameManager::instance()->getLives();
    ASSERT_TRUE(fight(script, kBs08FightLimit));
    // The hand-shake from the intro on, without 6 (boss 8 gives no extra life), to the boss's removal.
    EXPECT_EQ(record().stateValues(), (std::vector<int32_t>{1, 4, 5, 7, 8, 11})) << record().traceText();
    EXPECT_EQ(sGameManager::instance()->getLives(), lives) << "no extra life";
    EXPECT_EQ(cEvent08Responder::current()->soulOuts, 0);
    EXPECT_GE(record().removedFrame(), record().frameOf(cEventBase::kBossDefeatHandled));
    EXPECT_GE(record().removedFrame(), 0);
    // The room's clear cue comes with the death reaction, in the frame the boss turned to it: the eight
    // windows burst, of kinds 1 and 2, and the glass's two sounds play (the entrance's cue burst one window
    // of kind 0 and played them long before).
    const std::vector<int32_t> death = mJournal.frames("motion", "dead_reaction");
    ASSERT_EQ(death.size(), 1u) << record().traceText();
    EXPECT_LT(death[0], record().frameOf(cEventBase::kBossDefeated));
    for (const std::string sound : {"0x41bbf900", "0x41bc8225"})
    {
        // Asked for, whether or not the loaded sounds hold it.
        std::vector<int32_t> played = mJournal.frames("sound", sound);
        const std::vector<int32_t> refused = mJournal.frames("sound", sound + " refused");
        played.insert(played.end(), refused.begin(), refused.end());
        EXPECT_NE(std::find(played.begin(), played.end(), death[0]), played.end()) << sound;
    }
    std::vector<std::string> windows;
    for (const cBossJournal::cEntry& e : mJournal.entries())
    {
        if (e.kind == "glass" && e.frame >= death[0])
        {
            EXPECT_EQ(e.frame, death[0]);
            windows.push_back(e.text);
        }
    }
    EXPECT_EQ(windows, (std::vector<std::string>{"1", "2", "1", "2", "2", "1", "2", "1"}));
    EXPECT_GT(record().lifeLost(), 0) << "the boss fights back";
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    // The kept frame: taken with a whole ring of shells on the screen, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}

TEST_F(cBs08RoomFightTest, TwoFightsWithTheSameSeedRecordTheSameTrace)
{
    std::vector<std::string> traces;
    for (int32_t run = 0; run < 2; ++run)
    {
        if (run > 0)
        {
            TearDown();
            SetUp();
        }
        cBs08Script script;
        ASSERT_TRUE(fight(script, kBs08FightLimit));
        traces.push_back(record().traceText());
    }
    EXPECT_EQ(traces[0], traces[1]);
}
