// Boss 4's upper head in the held boss-4 room, its controller's words written by the test: the entrance and
// its neck hanging beside it, the weighted choice between flame and burst, the burst's timing by game type,
// the flame breath from where the head is, and the death point under the top edge with an exit that does not
// shake the room.

#include "tests/game/boss/cBs04HeadRoomFixture.h"

#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace cBs04Flags;

class cBs04HeadTopTest : public cBs04HeadRoomTest
{
protected:
    /// The upper head's entrance with the lower head in place already; true once it is ready (bit 6).
    bool enterUpper(cBs04HeadTop* head)
    {
        // The lower head's in-place bit is raised before the heads-created bit, so the upper head
        // never stops to wait for it after settling. With a null head, `&&` returns false without
        // stepping any frames. Otherwise it steps up to 600 frames until the ready bit rises.
        partWord().set(kLowerInPlace);
        partWord().set(kHeadsCreated);
        return head != nullptr && runUntil([&] { return partWord().has(kUpperReady); }, 600);
    }
    cBs04HeadTop* readyUpper()
    {
        // A failed entrance is only an EXPECT, so the head is still returned and each caller
        // checks just for null.
        cBs04HeadTop* head = makeUpper();
        EXPECT_TRUE(enterUpper(head));
        return head;
    }
    /// Whether `task` hangs directly under the root of the boss layer.
    bool underPartLayer(const IceTask* task)
    {
        // Only the direct children of the part layer's root are compared, so a task nested under a
        // head is not found here and the result is false.
        for (const auto& child : context().getLayer(cBs04Ctrl::kPartLayer)->getChildren())
        {
            if (child.get() == task)
            {
                return true;
            }
        }
        return false;
    }
    // Static, because it reads only `head`'s own direct children, comparing raw pointers.
    static bool underHead(const cBs04Head& head, const IceTask* task)
    {
        for (const auto& child : head.getChildren())
        {
            if (child.get() == task)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(cBs04HeadTopTest, TheEntranceGlidesUnderTheTopEdgeRoarsSilentlyWithTheLowerHeadAndSettles)
{
    cBs04HeadTop* head = makeUpper();
    ASSERT_NE(head, nullptr);
    // Before the heads-created bit, three frames pass and the head stays hidden.
    step(3);
    EXPECT_FALSE(head->isVisible());
    partWord().set(kHeadsCreated);
    step(1);
    const int32_t first = frame();
    EXPECT_TRUE(head->isVisible());
    EXPECT_EQ(head->getHitParams().bodyActive, 0) << "it cannot be hurt yet";
    // It appears one frame after the bit, 80 past the right edge and 96 above the top edge.
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight + 80.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kTop - 96.0f);
    ASSERT_TRUE(runUntil([&] { return head->getBasePos().x == kRight - 16.0f; }, 200));
    // The glide from kRight + 80 to kRight - 16 covers 96 units in 120 frames, 0.8 a frame.
    EXPECT_EQ(frame() - first, 120);
    ASSERT_TRUE(runUntil([&] { return partWord().has(kUpperInPlace); }, 60));
    // The in-place bit follows the arrival 30 frames later.
    EXPECT_EQ(frame() - first, 150);
    step(20);
    EXPECT_TRUE(mJournal.frames("motion", "flame_head_A").empty()) << "it waits for the lower head";

    partWord().set(kLowerInPlace);
    step(1);
    const int32_t roar = frame();
    EXPECT_EQ(mJournal.frames("motion", "flame_head_A"), std::vector<int32_t>{roar});
    EXPECT_TRUE(head->isBreathing());
    EXPECT_TRUE(head->isAttacking());
    // The roar's sounds and shake are the lower head's.
    EXPECT_TRUE(mJournal.frames("sound", "0x0870fed2").empty());
    EXPECT_TRUE(mJournal.texts("shake").empty());

    ASSERT_TRUE(runUntil([&] { return partWord().has(kUpperReady); }, 300));
    // Ready about 200 frames after the roar, within 2 either way. By then the head has moved a
    // further 32 left, from kRight - 16 to kRight - 48.
    EXPECT_NEAR(frame() - roar, 120 + 20 + 60, 2);
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight - 48.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kTop - 96.0f);
    EXPECT_EQ(head->getHitParams().bodyActive, 1);
    EXPECT_FALSE(head->getHitParams().bodyBoxSets.empty());
    EXPECT_TRUE(head->isWaveActive());
    EXPECT_FALSE(head->isAttacking());

    // It hovers at the height it breathes from: a jump slash from the floor reaches it there.
    const int32_t vital = head->getVital();
    IceWeakLink<cBoxAttacker> slash(jumpSlashUnder(*head));
    step(3);
    EXPECT_LT(head->getVital(), vital);
    // The link reads null once the attacker has gone by itself, so an end is requested only while
    // it lives.
    if (slash.get() != nullptr)
    {
        slash.get()->requestEnd();
    }

    // Its jaw hangs within a standing slash's reach (30 x 20, its centre 15 ahead and 12 up from the feet)
    // from under it on the floor of stage 4's boss room (bottom edge + 48), at the bob's top as at its bottom.
    for (int32_t at = 0; at < 2; ++at)
    {
        // The first pass waits for the bob to rise above the base by more than 3.5 and the second
        // for it to fall more than 3.5 below it. Each pass has 200 frames to get there.
        ASSERT_TRUE(runUntil(
            [&]
            {
                const float bob = head->getPos().y - head->getBasePos().y;
                return at == 0 ? bob > 3.5f : bob < -3.5f;
            },
            200));
        const int32_t before = head->getVital();
        IceWeakLink<cBoxAttacker> standing((new cBoxAttacker(cWork::kKindPlayer, 0, {{15, 12, 30, 20, 0}}))
                                               ->place({head->getPos().x - 16.0f, kBottom + 48.0f, 0.0f}, false,
                                                       kPlayerLayer));
        step(2);
        EXPECT_LT(head->getVital(), before) << (at == 0 ? "at the bob's top" : "at the bob's bottom");
        if (standing.get() != nullptr)
        {
            standing.get()->requestEnd();
        }
    }
}

TEST_F(cBs04HeadTopTest, ItsNeckHangsBesideItUnderTheBossLayerAndEndsWithIt)
{
    cBs04HeadTop* head = makeUpper();
    ASSERT_NE(head, nullptr);
    step(4);
    // Four frames after creation the neck has its two segments.
    const std::vector<cBs04HeadBody*> neck = neckOf(*head);
    ASSERT_EQ(neck.size(), 2u);
    EXPECT_EQ(neck[0]->getVariant(), cBs04Head::kNeckUpper);
    EXPECT_TRUE(underPartLayer(neck[0]));
    EXPECT_FALSE(underHead(*head, neck[0]));
    // Weak links let the loop below see null for ended segments instead of reading freed pointers.
    std::vector<IceWeakLink<cBs04HeadBody>> links(neck.begin(), neck.end());
    // The neck is not among the head's children, yet it must still be gone within three frames of
    // the head's end.
    head->requestEnd();
    step(3);
    for (const auto& s : links)
    {
        EXPECT_EQ(s.get(), nullptr);
    }
}

TEST_F(cBs04HeadTopTest, TheChoiceFollowsThePlayersHeightAndTheWeightsAndNeverGivesAThirdFlame)
{
    {
        // The inner block creates and ends its own head, which is gone before the main head is
        // made.
        SCOPED_TRACE("no player");
        cBs04HeadTop* alone = makeUpper();
        ASSERT_NE(alone, nullptr);
        step(2);
        cRandomScript random;
        random.raw({15});
        // One scripted draw of 15 would be a flame for a high player. Without a player it is a
        // burst.
        EXPECT_TRUE(alone->selectBurst()) << "without a player the player counts as low";
        alone->requestEnd();
        step(2);
    }
    cBs04HeadTop* head = makeUpper();
    ASSERT_NE(head, nullptr);
    cPlBase* player = placePlayer([] { return new cTestPlayer; }, 400.0f, floorTop());
    ASSERT_NE(player, nullptr);
    step(2);
    EXPECT_EQ(head->getLastChoice(), cBs04HeadTop::kNoChoice);
    // The line between high and low lies between kBottom + 107.9 and kBottom + 108.
    const float high = kBottom + 108.0f;
    const float low = kBottom + 107.9f;
    struct cChoice
    {
        const char* name;
        float feetY;
        uint32_t raw;
        bool burst;
        int32_t flameCount;
    };
    // High: (3, 13), a burst below 3 of 16; low: (16, 0), a burst whatever is drawn.
    const cChoice choices[] = {
        {"the first flame is no repeat", high, 3, false, 0},
        {"a second flame", high, 15, false, 1},
        {"a third flame becomes a burst", high, 15, true, 2},
        {"a flame after the burst starts again", high, 3, false, 0},
        {"high, under 3: a burst", high, 2, true, 0},
        {"burst after burst", high, 16, true, 0},
        {"a flame", high, 13, false, 0},
        {"low: a burst where high would flame", low, 15, true, 0},
        {"low again", low, 0xFFFFFFFFu, true, 0},
    };
    cRandomScript random;
    for (const cChoice& c : choices)
    {
        SCOPED_TRACE(c.name);
        player->setPos(IceVector3(400.0f, c.feetY, player->getPos().z));
        random.raw({c.raw});
        EXPECT_EQ(head->selectBurst(), c.burst);
        EXPECT_EQ(head->getLastChoice(), c.burst ? cBs04HeadTop::kChoiceBurst : cBs04HeadTop::kChoiceFlame);
        EXPECT_EQ(head->getFlameCount(), c.flameCount);
        // Each choice takes exactly one draw, so no draw is left over to skew the next row.
        EXPECT_EQ(random.pending(), 0u) << "one draw a choice";
    }
}

TEST_F(cBs04HeadTopTest, TheBurstFiresTwoShellsAheadOfTheHeadChargeAndGapByGameType)
{
    struct cType
    {
        int32_t type;
        int32_t charge;
        int32_t gap;
    };
    // Game type 0 charges for 100 frames with no gap, so the shells are 100 apart. Type 1 charges
    // for 60 with a 10-frame gap, so they are 70 apart.
    for (const cType& t : {cType{0, 100, 0}, cType{1, 60, 10}})
    {
        SCOPED_TRACE(t.type);
        cBossSwitches::setGameType(t.type);
        mShots.clear();
        // The ready and done bits are cleared so the second pass sees them rise again for its new
        // head.
        partWord().clear(kUpperReady | kUpperAttackDone);
        cBs04HeadTop* head = readyUpper();
        ASSERT_NE(head, nullptr);
        // The journal keeps the first pass's entries, so counts are taken here and compared as
        // increases.
        const size_t shotMotions = mJournal.frames("motion", "painshot_head_A").size();
        const size_t chargeMotions = mJournal.frames("motion", "paincharge_head_A").size();
        const size_t shellSounds = mJournal.frames("sound", "0x00d13ab7").size();
        partWord().set(kUpperAttackRequest);
        std::vector<int32_t> shotFrames;
        float secondChargeTime = -1.0f;
        // Up to 400 frames, stopping once the done bit rises.
        for (int32_t i = 0; i < 400 && !partWord().has(kUpperAttackDone); ++i)
        {
            const size_t before = mShots.size();
            step(1);
            if (mShots.size() > before)
            {
                shotFrames.push_back(frame());
                const cBs04ShotRequest& shot = mShots.back();
                EXPECT_EQ(shot.kind, cBs04ShotRequest::kPainShell);
                EXPECT_EQ(shot.facing, 1);
                EXPECT_EQ(shot.owner.get(), ctrl());
                // Each shell starts 32 left of the head, at its height, with facing 1.
                EXPECT_NEAR(shot.position.x, head->getPos().x - 32.0f, 1e-3f);
                EXPECT_NEAR(shot.position.y, head->getPos().y, 1e-3f);
                EXPECT_TRUE(head->isAttacking());
                if (shotFrames.size() == 2)
                {
                    secondChargeTime = head->getObjSeq().getPlayer()->getPlayTime();
                }
            }
        }
        ASSERT_TRUE(partWord().has(kUpperAttackDone));
        EXPECT_FALSE(partWord().has(kUpperAttackRequest));
        ASSERT_EQ(shotFrames.size(), 2u);
        EXPECT_EQ(shotFrames[1] - shotFrames[0], t.charge + t.gap);
        const std::vector<int32_t> shots = mJournal.frames("motion", "painshot_head_A");
        const std::vector<int32_t> charges = mJournal.frames("motion", "paincharge_head_A");
        ASSERT_EQ(shots.size(), shotMotions + 2);
        ASSERT_EQ(charges.size(), chargeMotions + 2);
        // In type 1, the first shell comes at frame F, its shot motion at F + 60, and the second
        // charge and shell at F + 70.
        EXPECT_EQ(shots[shotMotions], shotFrames[0] + t.charge);
        // The second charge follows the first shot after the gap, 12 frames into its motion.
        EXPECT_EQ(charges[chargeMotions + 1] - shots[shotMotions], t.gap);
        EXPECT_NEAR(secondChargeTime, 12.0f, 1.0f);
        EXPECT_EQ(shots[shotMotions + 1], shotFrames[1] + t.charge);
        // The last shot's 20 frames and the end motion's 20.
        EXPECT_NEAR(frame() - shots[shotMotions + 1], 40, 1);
        EXPECT_EQ(mJournal.frames("sound", "0x00d13ab7").size(), shellSounds + 2);
        EXPECT_EQ(mJournal.frames("sound", "0x00d13b44").size(), shellSounds + 2);
        EXPECT_FALSE(head->isAttacking());
        EXPECT_TRUE(head->isWaveActive());
        head->requestEnd();
        step(2);
    }
    // The game type is reset so later tests start in type 0.
    cBossSwitches::setGameType(0);
}

TEST_F(cBs04HeadTopTest, TheFlameStartsFromWhereTheHeadIsAndSpitsFifteenFireBallsAtTheBreathingHeight)
{
    cBs04HeadTop* head = readyUpper();
    ASSERT_NE(head, nullptr);
    cPlBase* player = placePlayer([] { return new cTestPlayer; }, 400.0f, floorTop());
    ASSERT_NE(player, nullptr);
    step(1);
    // The feet are at kBottom + 150, above the line, so the scripted 15 gives a flame.
    player->setPos(IceVector3(400.0f, kBottom + 150.0f, player->getPos().z));
    cRandomScript random;
    random.raw({15});
    const IceVector3 saved = head->getBasePos();
    const float xBefore = head->getPos().x;
    // The sway is read before the request, since the breath holds it from that moment.
    const float sway = 4.0f * std::sin(head->getSwayPhase());
    partWord().set(kUpperAttackRequest);
    step(1);
    const int32_t asked = frame();
    ASSERT_TRUE(runUntil([&] { return partWord().has(kUpperAttackDone); }, 600));
    ASSERT_EQ(mShots.size(), 15u);
    EXPECT_EQ(mJournal.frames("motion", "flamecharge_head_A"), std::vector<int32_t>{asked});
    const std::vector<int32_t> streams = mJournal.frames("motion", "flame_head_A");
    ASSERT_FALSE(streams.empty());
    // The stream's motion starts about 175 frames after the charge in game type 0.
    EXPECT_NEAR(streams.back() - asked, 175, 1) << "the rise of game type 0";
    // The target is the drawn head's x, the sway held on top of it: twice the sway from the base point.
    EXPECT_NEAR(mShots.front().position.x, xBefore + sway + 0.1f, 0.3f);
    EXPECT_NEAR(mShots.front().position.y, kBottom + 144.0f, 1e-2f);
    // After the breath the base point is back where it was before the attack.
    EXPECT_NEAR(head->getBasePos().x, saved.x, 1e-3f);
    EXPECT_NEAR(head->getBasePos().y, saved.y, 1e-3f);
}

TEST_F(cBs04HeadTopTest, TheDeathPointIsUnderTheTopEdgeAndTheExitLeavesTheRoomStill)
{
    cBs04HeadTop* head = readyUpper();
    ASSERT_NE(head, nullptr);
    IceWeakLink<cBs04HeadTop> link(head);
    head->setVital(1);
    // With vital 1, a single contact hit from a player shot raises the killed bit within the same
    // call.
    cHitInjector::hit(*head, cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
    EXPECT_TRUE(partWord().has(kUpperKilled));
    step(2);
    EXPECT_TRUE(partWord().has(kUpperAttackDone));
    EXPECT_EQ(motionOf(*head), "deadreaction_head_A");
    EXPECT_EQ(mJournal.frames("sound", "0xd58f3fa6").size(), 1u);
    EXPECT_TRUE(effectWord().has(kShake));
    // It sinks to its death point, 32 left of the right edge and 56 under the top, within 300
    // frames. By then the shake has ended.
    ASSERT_TRUE(runUntil([&] { return partWord().has(kUpperDown); }, 300));
    EXPECT_FLOAT_EQ(head->getBasePos().x, kRight - 32.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kTop - 56.0f);
    EXPECT_EQ(motionOf(*head), "dead_head_A");
    EXPECT_FALSE(effectWord().has(kShake));

    // The exit starts only once the lower head is down. It is checked every frame so that any
    // shake stops the test at once.
    partWord().set(kLowerDown);
    for (int32_t i = 0; i < 200 && !partWord().has(kUpperOut); ++i)
    {
        step(1);
        ASSERT_FALSE(effectWord().has(kShake)) << i;
    }
    ASSERT_TRUE(partWord().has(kUpperOut));
    // The head is removed within two frames of its out bit.
    step(2);
    EXPECT_EQ(link.get(), nullptr);
}
} // namespace
