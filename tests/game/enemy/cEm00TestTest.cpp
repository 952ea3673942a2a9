// The stationary test enemy in a room: whom it attacks, how long a cycle lasts, its body, its defeat and its
// freeze, and sprite sets that lack what it plays.

#include "game/enemy/cEm00Test.h"

#include "engine/world/IceSScrollEng.h"
#include "game/framework/sGameManager.h"
#include "game/item/cItmItem.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/ObjSeqWriter.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// The x every test in this fixture places the enemy at; the player and the scripted attackers are
// set at offsets from it.
constexpr float kEnemyX = 300.0f;
/// Hit parameters: a blow of 1, and a freezing touch that deals nothing.
constexpr int32_t kPlainHit = 2;
constexpr int32_t kFreezingHit = 19;

// Room fixture for the stationary enemy: enemy() places one on the ground at kEnemyX, attacker()
// puts a scripted hitter beside it, and reloadSpritesWithout() replaces its sprite set with one
// that lacks a named motion.
class cEm00TestTest : public cGmkRoomTest
{
protected:
    cEm00Test* enemy() { return em00(IceVector3(kEnemyX, kGroundTop, 0.0f)); }
    /// Swaps the data set's enemy-05 sprites for the same set with its motion `name` renamed away.
    void reloadSpritesWithout(const std::string& name)
    {
        // The sprite set is rebuilt from its text description in the test data sources, so one
        // motion can be renamed before it is compiled.
        std::ifstream in(IceTestDataSet::sources() + "Em_05.osbdesc");
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        // The trailing space makes only a whole-name match count, so for "attack" a line such as
        // "sequence attackX " is not hit; only the first match is renamed.
        const std::string line = "sequence " + name + " ";
        const size_t at = description.find(line);
        ASSERT_NE(at, std::string::npos);
        description.replace(at, line.size(), "sequence " + name + "_gone ");
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(datagen::objSeqFromText(description, bytes, error)) << error;
        // The loaded set is released and one frame passes, so it is no longer resident when the
        // rewritten file goes to the data folder and is loaded again.
        mEm00Sprites.reset();
        step(1);
        ASSERT_FALSE(cWork::isResourceLoaded(cEm00Test::kSpriteSet));
        ASSERT_TRUE(IceDataGen::writeDataFile(dataFolder(), cEm00Test::kSpriteSet, bytes,
                                              IceDataGen::Body::Deflated));
        // The loader is made between frames; failed() of 0 confirms the rewritten set loaded.
        betweenFrames([&] { mEm00Sprites = new IceResUpdaterLoadOSB(cEm00Test::kSpriteSet, false); });
        ASSERT_EQ(mEm00Sprites->failed(), 0);
    }
    // A scripted attacker 10 px right of the enemy, on layer 7, whose blows use the given hit
    // parameter.
    cScriptedAttacker* attacker(int32_t param)
    {
        auto* a = new cScriptedAttacker(param);
        a->setPos(IceVector3(kEnemyX + 10.0f, kGroundTop, 0.0f));
        a->attachToLayer(7, nullptr, true);
        return a;
    }
};

// Built through create() rather than enemy() so the flags byte can be varied; the loop checks that
// flags 0 and 1 give the same kind, vital, hit parameters, facing, motion and body.
TEST_F(cEm00TestTest, ItStandsFacingRightOnItsRecordWhateverItsFlags)
{
    for (const uint8_t flags : {uint8_t{0}, uint8_t{1}})
    {
        auto* e = static_cast<cEm00Test*>(
            cEm00Test::create(IceVector3(kEnemyX, kGroundTop, 0.0f), 0x7F7F7F7Fu, flags, 5, 6, 0, 0));
        e->attachToLayer(cEm00Test::kLayer, nullptr, true);
        step(1);
        EXPECT_EQ(e->getType(), cWork::kKindEnemy);
        EXPECT_EQ(e->getTypeIndex(), 0);
        EXPECT_EQ(e->getVital(), 1);
        EXPECT_EQ(e->getHitParams().paramId, 2);
        EXPECT_EQ(e->getHitParams().attackValue, 1);
        EXPECT_EQ(e->getDirection(), 0);
        EXPECT_GT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
        EXPECT_EQ(e->getCenterOffset(), IceVector3(0.0f, 8.0f, 0.0f));
        EXPECT_EQ(motionOf(e), IceNameHash("stay"));
        const IceObjAdjust* body = e->getObjAdjust();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getAttribute(), 0x8000010u);
        EXPECT_FLOAT_EQ(body->getShape().offsetY, 9.0f);
        EXPECT_FLOAT_EQ(body->getShape().width, 16.0f);
        EXPECT_FLOAT_EQ(body->getShape().height, 14.0f);
        // Each pass ends its enemy and steps a frame so the next pass starts without it.
        e->requestEnd();
        step(1);
    }
}

// dx is the player's offset from the enemy: 0 and 168 count as in reach, 168.5 does not, and every
// negative offset is ignored.
TEST_F(cEm00TestTest, APlayerOnItsLeftIsNeverAttackedOneOnItsRightWithinReachIs)
{
    struct cCase
    {
        float dx;
        bool attacked;
    };
    // The player's body middle against the enemy's x; both ends of the reach count.
    for (const cCase& c :
         {cCase{-1.0f, false}, cCase{-30.0f, false}, cCase{-168.0f, false}, cCase{0.0f, true},
          cCase{40.0f, true}, cCase{168.0f, true}, cCase{168.5f, false}, cCase{200.0f, false}})
    {
        cEm00Test* e = enemy();
        player(kEnemyX + c.dx);
        const int32_t start = frame();
        step(1);
        // Waits up to 62 frames for "standby"; the first step plus at most 60 frames of rest fit
        // inside that bound.
        const bool attacked = stepUntil([&] { return motionOf(e) == IceNameHash("standby"); }, 62);
        EXPECT_EQ(attacked, c.attacked) << c.dx;
        if (attacked)
        {
            EXPECT_LE(frame() - start, 62) << "after at most 60 frames of rest";
        }
        else
        {
            // An ignored player is watched for 240 more frames to show the enemy never leaves
            // "stay".
            step(240);
            EXPECT_EQ(motionOf(e), IceNameHash("stay")) << c.dx;
        }
        e->requestEnd();
        step(1);
    }
}

// playsOf gives the frames at which each motion began, so differences between entries measure each
// phase of the cycle.
TEST_F(cEm00TestTest, ACycleIsAStandbyOfSixtyTheAttackAndARestOfAtLeastSixty)
{
    cEm00Test* e = enemy();
    player(kEnemyX + 100.0f);
    step(400);
    const std::vector<int32_t> standby = playsOf("standby");
    const std::vector<int32_t> attack = playsOf("attack");
    const std::vector<int32_t> stay = playsOf("stay");
    ASSERT_GE(standby.size(), 2u);
    ASSERT_GE(attack.size(), 2u);
    // "attack" is 30 frames long in the data set.
    for (size_t i = 0; i + 1 < standby.size() && i < attack.size(); ++i)
    {
        EXPECT_NEAR(attack[i] - standby[i], 60, 1) << i;
        // The rest begins when the attack has ended, and the next standby comes at least 60 frames later.
        int32_t rest = 0;
        // Finds the first "stay" that began after attack i, i.e. the start of that cycle's rest.
        for (int32_t f : stay)
        {
            if (f > attack[i])
            {
                rest = f;
                break;
            }
        }
        // The rest begins about 30 frames after the attack, which is the attack motion's length.
        EXPECT_NEAR(rest - attack[i], 30, 1) << i;
        EXPECT_GE(standby[i + 1] - rest, 60) << i;
    }
    EXPECT_FALSE(e->isEndRequested());
}

TEST_F(cEm00TestTest, ItsBodyStaysSolidWhileItAttacksAndItsAttackBoxReachesAhead)
{
    cEm00Test* e = enemy();
    player(kEnemyX + 40.0f);
    ASSERT_TRUE(runUntil([&] { return motionOf(e) == IceNameHash("attack"); }, 200));
    // The scroll engine's ring of bodies; a 2 by 2 probe at the body's middle must find the
    // enemy's own body on every attack frame and afterwards.
    IceObjAdjustRoot* ring = IceSScrollEng::instance()->getRing();
    ASSERT_NE(ring, nullptr);
    bool sawAttackBox = false;
    while (motionOf(e) == IceNameHash("attack"))
    {
        // The body's middle, 9 above the feet.
        EXPECT_EQ(ring->findOverlap(nullptr, kEnemyX, kGroundTop + 9.0f, 2.0f, 2.0f, 0), e->getObjAdjust());
        // The attack boxes need only appear on some frame of the attack, not on all of them.
        sawAttackBox = sawAttackBox || !e->getHitParams().attackBoxSets.empty();
        step(1);
    }
    EXPECT_TRUE(sawAttackBox);
    EXPECT_EQ(ring->findOverlap(nullptr, kEnemyX, kGroundTop + 9.0f, 2.0f, 2.0f, 0), e->getObjAdjust());
}

TEST_F(cEm00TestTest, ItsDefeatPaysFiveHundredAndDropsNothing)
{
    startNewGame();
    cEm00Test* e = enemy();
    // A weak link, because the enemy may be destroyed while ending; link.get() then reads null.
    IceWeakLink<cEm00Test> link(e);
    cScriptedAttacker* hit = attacker(kPlainHit);
    // Two frames let the enemy and the attacker settle into their layers before the blow.
    step(2);
    const uint32_t score = sGameManager::instance()->getScore();
    cScriptedAttacker::deliver(*e, *hit, true);
    // Stopped, out of the hit pass and ending, but not hidden by the stop itself.
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_TRUE(e->IceObjParams::isVisible());
    // The score is read three frames later: by then it has risen by 500 and the enemy is either
    // gone or still ending.
    step(3);
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 500u);
    EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
    // Any cItmItem child on the item layer would be a drop.
    for (const auto& child : context().getLayer(cItmItem::kLayer)->getChildren())
    {
        EXPECT_EQ(dynamic_cast<cItmItem*>(child.get()), nullptr) << "no item drops";
    }
}

TEST_F(cEm00TestTest, AFreezePlaysFrozenZeroThenFrozenOneThenItsMotionAgain)
{
    cEm00Test* e = enemy();
    cScriptedAttacker* hit = attacker(kFreezingHit);
    step(2);
    cScriptedAttacker::deliver(*e, *hit, true);
    step(1);
    ASSERT_TRUE(e->isFrozen());
    EXPECT_EQ(motionOf(e), IceNameHash("frozen0"));
    // The freezing hit deals no damage, so vital stays at 1.
    EXPECT_EQ(e->getVital(), 1);
    // Traced: frozen0 holds past 400 frames, frozen1 shows by frame 430, and by frame 630 the
    // freeze is over and "stay" plays again.
    step(400);
    EXPECT_EQ(motionOf(e), IceNameHash("frozen0"));
    step(30);
    EXPECT_EQ(motionOf(e), IceNameHash("frozen1"));
    step(200);
    EXPECT_FALSE(e->isFrozen());
    EXPECT_EQ(motionOf(e), IceNameHash("stay"));
    // Its body is back as it was.
    ASSERT_NE(e->getObjAdjust(), nullptr);
    // The thawed body carries the same attribute it was created with.
    EXPECT_EQ(e->getObjAdjust()->getAttribute(), 0x8000010u);
}

TEST_F(cEm00TestTest, ASpriteSetWithoutTheAttackSendsItBackToItsRestInsteadOfWaitingForEver)
{
    reloadSpritesWithout("attack");
    cEm00Test* e = enemy();
    player(kEnemyX + 60.0f);
    // The player 60 px ahead is in reach, so a standby starts within the 70-frame bound.
    ASSERT_TRUE(runUntil([&] { return motionOf(e) == IceNameHash("standby"); }, 70));
    const int32_t standby = frame();
    // The standby runs its 60 frames, the missing attack counts as ended, and the rest follows.
    ASSERT_TRUE(runUntil([&] { return motionOf(e) == IceNameHash("stay"); }, 70));
    EXPECT_NEAR(frame() - standby, 60, 2);
    // A further standby shows the cycle goes on rather than stalling on the missing motion.
    ASSERT_TRUE(runUntil([&] { return motionOf(e) == IceNameHash("standby"); }, 70));
    EXPECT_FALSE(e->isEndRequested());
}

TEST_F(cEm00TestTest, WithoutItsSpriteSetItDrawsNothingKeepsItsBodyAndCyclesHarmlessly)
{
    // Drops the fixture's enemy sprite set and steps a frame so the enemy is made with no sprites
    // at all.
    mEm00Sprites.reset();
    step(1);
    ASSERT_FALSE(cWork::isResourceLoaded(cEm00Test::kSpriteSet));
    cEm00Test* e = enemy();
    cTestActor* p = player(kEnemyX + 20.0f);
    step(300);
    EXPECT_EQ(e->getObjSeq().getObjSeq(), nullptr);
    ASSERT_NE(e->getObjAdjust(), nullptr);
    EXPECT_EQ(e->getObjAdjust()->getAttribute(), 0x8000010u);
    EXPECT_TRUE(e->getHitParams().attackBoxSets.empty());
    // With no attack boxes ever appearing, the player 20 px ahead in reach keeps its vital through
    // 300 frames.
    EXPECT_EQ(p->getVital(), 12);
    EXPECT_FALSE(e->isEndRequested());
}
} // namespace
