// Boss 10's shot controller and the shots it makes so far, driven through the controller of the real boss
// in its room (and in a room without a far wall): one chain, blade and set of hands at a time; the chain's
// flight, stop, links and end; the boss's crossing on it; the hands' rise, rumble and sinking; the blade's
// landing and strike; everything without the boss; the slots the amulets are kept in.

#include "tests/game/boss/cBs10RoomFixture.h"

#include "engine/core/IceMatrix.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cWork.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kEshBs10LaunchSound = "0x6b3c0bba";
constexpr const char* kEshBs10ClankSound = "0xc25de507";
constexpr const char* kEshBs10RumbleSound = "0x8865cdc2";
constexpr const char* kEshBs10SinkSound = "0xead04953";
constexpr const char* kEshBs10BladeSound = "0xe5ff301b";

std::vector<int32_t> eshBs10Gaps(const std::vector<int32_t>& frames)
{
    std::vector<int32_t> out;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        out.push_back(frames[i] - frames[i - 1]);
    }
    return out;
}

size_t eshBs10Shown(const cEshBs10Hand& hands)
{
    size_t n = 0;
    for (size_t i = 0; i < cEshBs10Hand::kStoneCount; ++i)
    {
        n += hands.getStone(i)->isVisible() ? 1 : 0;
    }
    return n;
}
} // namespace

class cEshBs10Test : public cBs10RoomTest
{
};

TEST_F(cEshBs10Test, OneOfEachAtATimeAndNothingWithoutTheBoss)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // With no chain the question starts one and answers no.
    EXPECT_FALSE(control->isChainStopped());
    cEshBs10Chain* chain = control->getChain();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(control->startChain(), chain);
    EXPECT_FALSE(control->isChainStopped());

    // No blade: the attack makes no hands.
    control->bladeAttack();
    EXPECT_EQ(control->getHands(), nullptr);
    cEshBs10Blade* blade = control->startBlade(IceVector3(200.0f, 150.0f, 0.0f));
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(control->startBlade(IceVector3(100.0f, 150.0f, 0.0f)), blade);
    EXPECT_FALSE(control->isBladeLanded());
    cEshBs10Hand* hands = control->createHand(IceVector3(200.0f, kFloorTop, 0.0f));
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(control->createHand(IceVector3(100.0f, kFloorTop, 0.0f)), hands);
    step(1);
    EXPECT_EQ(live<cEshBs10Chain>(cEshWork::kLayer).size(), 1u);
    EXPECT_EQ(live<cEshBs10Blade>(cEshWork::kLayer).size(), 1u);
    EXPECT_EQ(live<cEshBs10Hand>(cEshWork::kLayer).size(), 1u);

    // A bit the amulets do not have: a line, nothing set.
    testing::internal::CaptureStderr();
    control->setAmuletFlag(9);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("flag bit 9"), std::string::npos) << log;

    // The boss asks to go: in that frame every make answers null and every question no.
    boss()->requestEnd();
    EXPECT_EQ(control->startChain(), chain);
    control->endChain();
    chain->raise(cEshBs10Chain::kStopped);
    EXPECT_TRUE(control->isChainStopped());
    step(1);
    step(1);
    EXPECT_TRUE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
    EXPECT_TRUE(live<cEshBs10Blade>(cEshWork::kLayer).empty());
    EXPECT_TRUE(live<cEshBs10Hand>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10Test, WithTheBossGoneTheControllerMakesNothing)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    boss()->requestEnd();
    EXPECT_EQ(control->startChain(), nullptr);
    EXPECT_FALSE(control->isChainStopped());
    EXPECT_EQ(control->getChain(), nullptr);
    EXPECT_EQ(control->startBlade(IceVector3(200.0f, 100.0f, 0.0f)), nullptr);
    EXPECT_FALSE(control->isBladeLanded());
    EXPECT_EQ(control->createHand(IceVector3(200.0f, kFloorTop, 0.0f)), nullptr);
    EXPECT_EQ(control->createAppAmulet(IceVector3(), IceVector3(1.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_EQ(control->createAmulet(IceVector3()), nullptr);
    EXPECT_EQ(control->createSickleWave(IceVector3(), IceVector3(1.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_EQ(control->createFire(IceVector3(), IceVector3(1.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_EQ(control->createSkullFire(IceVector3(), IceVector3(1.0f, 0.0f, 0.0f)), nullptr);
    control->stopAll();
    step(2);
    EXPECT_TRUE(live<cEshWork>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10Test, TheSlotsTakeTheFirstFreePlace)
{
    ASSERT_NE(boss(), nullptr);
    cBs10Slots<cWork, 3> slots;
    std::vector<IceTSharedPointer<cTestActor>> works;
    for (int32_t i = 0; i < 4; ++i)
    {
        works.emplace_back(new cTestActor);
    }
    EXPECT_EQ(slots.firstFree(), 0u);
    EXPECT_EQ(slots.put(works[0].get()), 0u);
    EXPECT_EQ(slots.put(works[1].get()), 1u);
    EXPECT_EQ(slots.put(works[2].get()), 2u);
    // Full: refused.
    using Slots = cBs10Slots<cWork, 3>;
    EXPECT_EQ(slots.put(works[3].get()), Slots::kFull);
    EXPECT_EQ(slots.firstFree(), Slots::kFull);
    // A work that ends frees its place; the places after it are still reached.
    works[1] = nullptr;
    EXPECT_EQ(slots.at(1), nullptr);
    std::vector<cWork*> seen;
    slots.forEach([&](cWork& w) { seen.push_back(&w); });
    EXPECT_EQ(seen, (std::vector<cWork*>{works[0].get(), works[2].get()}));
    EXPECT_EQ(slots.put(works[3].get()), 1u);
    EXPECT_EQ(slots.at(1), works[3].get());
}

TEST_F(cEshBs10Test, TheChainFliesByTheBossesFacingAndStopsAtTheWall)
{
    struct Row
    {
        float x;
        int32_t direction;
        float step;
    };
    for (const Row& row : {Row{40.0f, 0, 12.0f}, Row{360.0f, 1, -12.0f}})
    {
        SCOPED_TRACE(row.direction);
        cEshBs10Control* control = stillControl(row.x, row.direction);
        ASSERT_NE(control, nullptr);
        cEshBs10Chain* chain = control->startChain();
        ASSERT_NE(chain, nullptr);
        // Made on the boss's hand: only the head shows, every link at a number.
        EXPECT_EQ(chain->getPos().x, boss()->getChainAnchorPos().x);
        EXPECT_EQ(chain->shownLinks(), 1u);
        for (size_t i = 0; i < cEshBs10Chain::kLinkCount; ++i)
        {
            EXPECT_FALSE(std::isnan(chain->getLink(i)->getLocalMatrix().getTranslation().x));
        }
        const size_t clanks = mJournal.frames("sound", kEshBs10ClankSound).size();
        step(1);
        EXPECT_EQ(mJournal.frames("sound", kEshBs10LaunchSound).back(), frame());
        step(3);
        float x = chain->getPos().x;
        std::vector<float> steps;
        for (int32_t i = 0; i < 3; ++i)
        {
            step(1);
            steps.push_back(chain->getPos().x - x);
            x = chain->getPos().x;
        }
        EXPECT_EQ(steps, (std::vector<float>{row.step, row.step, row.step}));
        ASSERT_TRUE(runUntil([&] { return control->isChainStopped(); }, 60));
        EXPECT_EQ(mJournal.frames("sound", kEshBs10ClankSound).size(), clanks + 1);
        // Stopped against the far wall, 2 px off its face (half the head's body).
        const float face = row.direction == 0 ? cBs10Room::kRightWallFace - 2.0f : cBs10Room::kLeftWallFace + 2.0f;
        step(2);
        EXPECT_NEAR(chain->getPos().x, face, 0.01f);
        // The links fill the gap back to the hand in 8-px steps.
        const float gap = std::fabs(chain->getPos().x - chain->getAnchor().x);
        EXPECT_EQ(chain->shownLinks(), std::min<size_t>(static_cast<size_t>(gap / 8.0f) + 1, 48));
        control->endChain();
        step(2);
        EXPECT_TRUE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
    }
}

TEST_F(cEshBs10Test, TheLinksShowUpToTheHandAndTheChainEndsWhenTheHandReachesTheHead)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Chain* chain = control->startChain();
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(runUntil([&] { return control->isChainStopped(); }, 60));
    step(1);
    const float head = chain->getPos().x;
    cBs10* b = boss();
    // The hand exactly 40 px short of the head: links 0-5 show (the sixth at 40 exactly).
    b->setPos(IceVector3(head - 40.0f - 22.0f, kFloorTop, 0.0f));
    step(1);
    EXPECT_EQ(chain->getAnchor().x, head - 40.0f);
    EXPECT_EQ(chain->shownLinks(), 6u);
    EXPECT_TRUE(chain->getLink(5)->isVisible());
    EXPECT_FALSE(chain->getLink(6)->isVisible());
    EXPECT_EQ(chain->getLink(5)->getLocalMatrix().getTranslation().x, -40.0f);
    EXPECT_FALSE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
    // The hand on the head: gone in the next frame.
    b->setPos(IceVector3(head - 22.0f, kFloorTop, 0.0f));
    step(2);
    EXPECT_TRUE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
    EXPECT_EQ(control->getChain(), nullptr);

    // A chain still flying goes at once with the boss.
    cEshBs10Chain* second = control->startChain();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, chain);
    step(3);
    b->requestEnd();
    step(1);
    EXPECT_TRUE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10Test, TheCrossingRunsToTheFarWallsPointAndFacesBack)
{
    cEshBs10Control* control = stillControl(23.0f, 0);
    ASSERT_NE(control, nullptr);
    cBs10* b = boss();
    b->launchCoroutine(&cBs10::chainMove, new IceTask::IceCoArgs, cWork::kGroupAction);
    step(1);
    EXPECT_EQ(b->getMotionIndex(), cBs10Names::kWallChainShot);
    ASSERT_TRUE(runUntil([&] { return b->getMotionIndex() == cBs10Names::kChainMove; }, 60));
    ASSERT_TRUE(runUntil([&] { return b->getMotionIndex() == cBs10Names::kWallLanding; }, 120));
    EXPECT_EQ(b->getPos().x, kCameraX + 176.0f);
    EXPECT_EQ(b->getDirection(), 1);
    step(2);
    EXPECT_TRUE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
    EXPECT_EQ(b->getPos().x, kCameraX + 176.0f);
}

class cEshBs10OpenRoomTest : public cEshBs10Test
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs10Room::setup(cBs10::typeRow());
        setup.layout.width = 120;
        setup.layout.rightWall = false;
        return setup;
    }
};

TEST_F(cEshBs10OpenRoomTest, AChainThatMeetsNoWallFliesOnUntilItsEnd)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Chain* chain = control->startChain();
    ASSERT_NE(chain, nullptr);
    step(80);
    EXPECT_FALSE(control->isChainStopped());
    EXPECT_GT(chain->getPos().x, 900.0f);
    EXPECT_EQ(chain->shownLinks(), cEshBs10Chain::kLinkCount);
    EXPECT_TRUE(mJournal.frames("sound", kEshBs10ClankSound).empty());
    control->endChain();
    step(2);
    EXPECT_TRUE(live<cEshBs10Chain>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10Test, HandsRiseInPairsRumbleAndSinkInTheOrderTheyRose)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Hand* hands = control->createHand(IceVector3(kCameraX, kFloorTop, 0.0f));
    ASSERT_NE(hands, nullptr);
    // Where they stand: floor pairs outward, wall pairs upward; the right wall's always mirrored, the left's
    // never, and every one flipped at random on its other axis.
    struct Place
    {
        size_t i;
        float x;
        float y;
        float mirrored;
    };
    for (const Place& p : {Place{0, 16.0f, 0.0f, 0.0f}, Place{1, -16.0f, 0.0f, 0.0f}, Place{21, -176.0f, 0.0f, 0.0f},
                           Place{22, 184.0f, 40.0f, -1.0f}, Place{23, -184.0f, 40.0f, 1.0f},
                           Place{39, -184.0f, 168.0f, 1.0f}})
    {
        SCOPED_TRACE(p.i);
        const IceMatrix& m = hands->getStone(p.i)->getLocalMatrix();
        EXPECT_EQ(m.getTranslation().x, p.x);
        EXPECT_EQ(m.getTranslation().y, p.y);
        EXPECT_EQ(std::fabs(m(0, 0)), 1.0f);
        EXPECT_EQ(std::fabs(m(1, 1)), 1.0f);
        if (p.mirrored != 0.0f)
        {
            EXPECT_EQ(m(0, 0), p.mirrored);
        }
        else
        {
            EXPECT_EQ(m(1, 1), 1.0f);
        }
    }
    EXPECT_EQ(eshBs10Shown(*hands), 0u);
    std::vector<int32_t> pairs;
    size_t shown = 0;
    for (int32_t i = 0; i < 100 && shown < cEshBs10Hand::kStoneCount; ++i)
    {
        step(1);
        if (i == 10)
        {
            // Asked to sink while rising: only after the last pair.
            control->retractHands();
        }
        if (eshBs10Shown(*hands) != shown)
        {
            EXPECT_EQ(eshBs10Shown(*hands), shown + 2);
            shown = eshBs10Shown(*hands);
            pairs.push_back(frame());
        }
    }
    ASSERT_EQ(pairs.size(), 20u);
    EXPECT_EQ(pairs.back() - pairs.front(), 76);
    EXPECT_EQ(eshBs10Gaps(pairs), std::vector<int32_t>(19, 4));
    EXPECT_EQ(eshBs10Gaps(mJournal.frames("sound", kEshBs10RumbleSound)), std::vector<int32_t>(5, 15));
    EXPECT_EQ(firstFrame("sound", kEshBs10RumbleSound), pairs.front());
    EXPECT_TRUE(mJournal.frames("sound", kEshBs10SinkSound).empty());
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("ended", "hands").empty(); }, 120));
    const std::vector<int32_t> sinks = mJournal.frames("sound", kEshBs10SinkSound);
    ASSERT_EQ(sinks.size(), 40u);
    EXPECT_EQ(sinks.front(), pairs.back() + 1);
    std::vector<int32_t> sinkPairs;
    for (size_t i = 0; i < sinks.size(); i += 2)
    {
        EXPECT_EQ(sinks[i], sinks[i + 1]);
        sinkPairs.push_back(sinks[i]);
    }
    EXPECT_EQ(eshBs10Gaps(sinkPairs), std::vector<int32_t>(19, 4));
    // Removed 4 frames after the last pair (the mark, then the end in the frame after).
    EXPECT_NEAR(firstFrame("ended", "hands") - sinks.back(), 5, 1);
    // The sinking motions follow the rising order: the floor's pairs first.
    const std::vector<std::string> motions = mJournal.texts("motion");
    const auto firstOf = [&](const std::string& name)
    { return std::find(motions.begin(), motions.end(), name) - motions.begin(); };
    EXPECT_LT(firstOf("hand_shell_groundend"), firstOf("hand_shell_wallend"));
}

TEST_F(cEshBs10Test, StopAllDisarmsTheHandsBeforeTheySink)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // With nothing alive it does nothing.
    control->stopAll();
    step(1);
    EXPECT_TRUE(live<cEshWork>(cEshWork::kLayer).empty());
    cEshBs10Hand* hands = control->createHand(IceVector3(kCameraX, kFloorTop, 0.0f));
    cEshBs10Chain* chain = control->startChain();
    cEshBs10Blade* blade = control->startBlade(IceVector3(kCameraX, 150.0f, 0.0f));
    ASSERT_NE(hands, nullptr);
    step(90);
    ASSERT_EQ(eshBs10Shown(*hands), cEshBs10Hand::kStoneCount);
    EXPECT_NE(hands->getHitParams().attackActive, 0);
    control->stopAll();
    EXPECT_EQ(hands->getHitParams().attackActive, 0);
    EXPECT_NE(hands->getFlags() & cEshBs10Hand::kRetract, 0);
    EXPECT_NE(chain->getFlags() & cEshBs10Chain::kEndRequest, 0);
    ASSERT_EQ(control->getBlade(), blade);
    EXPECT_NE(blade->getFlags() & cEshBs10Blade::kEndRequest, 0);
    step(1);
    EXPECT_EQ(mJournal.frames("sound", kEshBs10SinkSound).size(), 2u);
    EXPECT_EQ(hands->getHitParams().attackActive, 0);
}

TEST_F(cEshBs10Test, TheBladeLandsThenShakesThrowsStonesAndSendsItsWave)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Blade* blade = control->startBlade(IceVector3(kCameraX, 200.0f, 0.0f));
    ASSERT_NE(blade, nullptr);
    step(2);
    // Thrown down at 16 px a frame under the boss's gravity.
    const float y = blade->getPos().y;
    step(1);
    EXPECT_NEAR(blade->getPos().y - y, cEshBs10Blade::kThrowSpeed + 1.5f * cEshBs10Blade::kGravity, 1e-3f);
    ASSERT_TRUE(runUntil([&] { return control->isBladeLanded(); }, 60));
    const int32_t landed = frame();
    EXPECT_NEAR(blade->getPos().y, kFloorTop, 0.01f);
    // In the landing frame, after the mark: the sound, the stones, the shake and the wave.
    EXPECT_EQ(firstFrame("sound", kEshBs10BladeSound), landed);
    EXPECT_EQ(firstFrame("made", "debris 5"), landed);
    EXPECT_EQ(firstFrame("made", "wave"), landed);
    EXPECT_EQ(firstFrame("motion", "blade_stay"), landed);
    EXPECT_EQ(mJournal.texts("shake"), (std::vector<std::string>{"h 8 8", "v 8 8"}));
    EXPECT_EQ(mJournal.frames("shake", "v 8 8"), std::vector<int32_t>{landed});
    step(10);
    EXPECT_NEAR(blade->getPos().y, kFloorTop, 0.01f);
    EXPECT_TRUE(firstFrame("motion", "blade_attack") < 0);
    // The strike, with the hands at the blade.
    control->bladeAttack();
    step(1);
    EXPECT_EQ(firstFrame("motion", "blade_attack"), frame());
    ASSERT_NE(control->getHands(), nullptr);
    EXPECT_EQ(control->getHands()->getPos().x, blade->getPos().x);
    // The wave plays once and goes, its hits on to the end.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("ended", "wave").empty(); }, 30));
    EXPECT_NEAR(firstFrame("ended", "wave") - landed, 21, 1);
    control->endBlade();
    step(2);
    EXPECT_TRUE(live<cEshBs10Blade>(cEshWork::kLayer).empty());
}

TEST_F(cEshBs10Test, AStrikeAskedWhileFallingStrikesAsItLands)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    cEshBs10Blade* blade = control->startBlade(IceVector3(kCameraX, 200.0f, 0.0f));
    ASSERT_NE(blade, nullptr);
    step(2);
    control->bladeAttack();
    ASSERT_TRUE(runUntil([&] { return control->isBladeLanded(); }, 60));
    EXPECT_EQ(firstFrame("motion", "blade_attack"), frame());
}

TEST_F(cEshBs10Test, AnEndWhileFallingRemovesTheBladeWithoutItsLanding)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->startBlade(IceVector3(kCameraX, 200.0f, 0.0f)), nullptr);
    step(3);
    control->endBlade();
    step(1);
    step(1);
    EXPECT_TRUE(live<cEshBs10Blade>(cEshWork::kLayer).empty());
    step(30);
    EXPECT_TRUE(mJournal.frames("sound", kEshBs10BladeSound).empty());
    EXPECT_TRUE(mJournal.frames("made", "wave").empty());
    EXPECT_TRUE(mJournal.frames("made", "debris 5").empty());
}

TEST_F(cEshBs10Test, ALandingAfterTheBossHasGoneMakesNoWave)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // Made standing on the floor: it lands on its second frame, the one the boss goes in.
    ASSERT_NE(control->startBlade(IceVector3(kCameraX, kFloorTop, 0.0f)), nullptr);
    step(1);
    boss()->requestEnd();
    step(3);
    EXPECT_TRUE(mJournal.frames("made", "wave").empty());
    EXPECT_TRUE(live<cEshBs10Blade>(cEshWork::kLayer).empty());
    EXPECT_TRUE(mJournal.frames("motion", "blade_stay").empty());
}

TEST_F(cEshBs10Test, TheBladeLandsOnTheFloorFromAnyHeight)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    // Its fall steps outgrow a chip on the way down; none passes through the floor.
    for (float height : {150.0f, 200.0f, 330.0f})
    {
        SCOPED_TRACE(height);
        cEshBs10Blade* blade = control->startBlade(IceVector3(kCameraX, height, 0.0f));
        ASSERT_NE(blade, nullptr);
        ASSERT_TRUE(runUntil([&] { return control->isBladeLanded(); }, 60));
        step(3);
        EXPECT_EQ(blade->getPos().y, kFloorTop);
        control->endBlade();
        step(2);
        ASSERT_EQ(control->getBlade(), nullptr);
    }
}

/// The room with the real Torhaven for the player, whose body the hands hit.
class cEshBs10PlayerTest : public cBs10PlayerRoomTest
{
};

TEST_F(cEshBs10PlayerTest, TheHandsHurtThePlayerByThree)
{
    cEshBs10Control* control = stillControl(40.0f, 0);
    ASSERT_NE(control, nullptr);
    auto* player = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, kCameraX + 16.0f, kFloorTop));
    ASSERT_NE(player, nullptr);
    step(2);
    const int32_t vital = player->getVital();
    ASSERT_GT(vital, 3);
    cEshBs10Hand* hands = control->createHand(IceVector3(kCameraX, kFloorTop, 0.0f));
    ASSERT_NE(hands, nullptr);
    step(1);
    cHitInjector::touch(*player, *hands);
    EXPECT_EQ(player->getVital(), vital - 3);
    // A hit does not use the hands up.
    step(2);
    EXPECT_EQ(control->getHands(), hands);
}
