// The water swimmers in a room: where they may live, how their water's change ends them, the swim and the
// turn at walls, the leap with its arc, ceilings and rest, freezing, a missing sprite set, and the swimmers'
// generators.

#include "game/enemy/cEm10.h"

#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cEffVfxBase.h"
#include "game/enemy/cEmTypes.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm10Floor = 16.0f;
constexpr uint16_t kEm10Empty = 0;
constexpr uint16_t kEm10Water = 2;
constexpr uint16_t kEm10Ice = 3;
/// The pool: water over columns 2-21, rows 1-4 (x 32-352, y 16-80), walled on both sides; a roof over its
/// columns 16-21 leaves 32 px of water over the floor there (x 256-352).
constexpr float kEm10PoolLeft = 32.0f;
constexpr float kEm10PoolRight = 352.0f;
constexpr float kEm10RoofLeft = 256.0f;
/// The low cave: water one chip high under rock over columns 24-33 (x 384-544), walled at both ends.
constexpr float kEm10CaveLeft = 384.0f;
/// Dry floor from column 35 on.
constexpr float kEm10DryLeft = 560.0f;
/// The hit parameter of a plain blow of 2.
constexpr int32_t kEm10Blow = 92;

class cEm10Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        tile('.', 0, kEm10Empty);
        tile('#', 16, 1);
        tile(kWaterTile, cHitWork::kAttrWater, kEm10Water);
        tile('I', cEm10::kAttrFrozen | 16u, kEm10Ice);
        constexpr int32_t kWidth = 44;
        constexpr int32_t kHeight = 12;
        cRoom room;
        room.rows.assign(kHeight, std::string(kWidth, '.'));
        const auto at = [&](int32_t column, int32_t row) -> char&
        { return room.rows[kHeight - 1 - row][column]; };
        for (int32_t c = 0; c < kWidth; ++c)
        {
            at(c, 0) = '#';
        }
        for (int32_t r = 1; r <= 4; ++r)
        {
            at(1, r) = '#';
            at(22, r) = '#';
            for (int32_t c = 2; c <= 21; ++c)
            {
                at(c, r) = r >= 3 && c >= 16 ? '#' : kWaterTile;
            }
        }
        for (int32_t c = 23; c <= 34; ++c)
        {
            at(c, 1) = c == 23 || c == 34 ? '#' : kWaterTile;
            at(c, 2) = '#';
        }
        // The ice chip is defined by the map once a tile shows it.
        at(0, 11) = 'I';
        const std::vector<IceSetObjInfo> rows = {cEm10a::typeRow(), cEm10b::typeRow(), cGnt10m::row()};
        setUpFamily(rows, {cEm10a::kSpriteSet, cEm10b::kSpriteSet, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    /// The stand-in player, its feet at (x, y), a body 16 × 32 centred over them.
    cTestActor* player(float x, float y = kEm10Floor) { return bodyPlayer(x, y); }

    template <class T> T* swimmer(float x, float y = kEm10Floor, uint8_t flags = 0)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x66);
        return e;
    }

    static uint32_t motion(int32_t index) { return cEm10Names::kMotions[static_cast<size_t>(index)]; }

    /// Writes chip `chip` over the cells of row 1 from x - 16 to x + 16.
    static void paintAround(float x, uint16_t chip)
    {
        const auto column = static_cast<int32_t>(std::floor(x / 16.0f));
        for (int32_t c = column - 1; c <= column + 1; ++c)
        {
            ASSERT_TRUE(cGmkChips::currentMap()->setChipIndex(0, c, 1, chip));
        }
    }

    /// Common effects under the effect layer, playing `name` when one is given.
    size_t effects(const char* name = nullptr)
    {
        size_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            if (effect != nullptr && !effect->isEndRequested() &&
                (name == nullptr ||
                 (effect->getSeq() != nullptr && effect->getSeq()->getCurrentHash() == IceNameHash(name))))
            {
                ++n;
            }
        }
        return n;
    }

    /// The feet of `e` on every frame for `frames` frames.
    std::vector<IceVector3> track(cEm10* e, int32_t frames)
    {
        std::vector<IceVector3> out;
        for (int32_t i = 0; i < frames; ++i)
        {
            step(1);
            out.push_back(e->getPos());
        }
        return out;
    }

    cRandomScript mRandom;
};

TEST_F(cEm10Test, OutsideWaterAndIceItIsGoneBeforeItsFirstFrame)
{
    struct cCase
    {
        float x;
        float y;
        bool lives;
    };
    ASSERT_TRUE(cGmkChips::currentMap()->setChipIndex(0, 10, 1, kEm10Ice));
    const std::vector<cCase> cases = {
        {100.0f, kEm10Floor, true}, // water
        {168.0f, kEm10Floor, true}, // frozen water
        {kEm10DryLeft + 40.0f, kEm10Floor, false},
        {100.0f, 160.0f, true}, // over water: snapped down onto the pool's floor
        {kEm10DryLeft + 40.0f, 160.0f, false},
    };
    for (const cCase& c : cases)
    {
        IceTSharedPointer<cEm10b> e(new cEm10b(IceVector3(c.x, c.y, 0.0f), 0, 0, 0, 0, 0));
        EXPECT_EQ(e->isEndRequested(), !c.lives) << c.x << ", " << c.y;
        EXPECT_FALSE(e->isFinished());
        EXPECT_FLOAT_EQ(e->getPos().y, kEm10Floor);
    }
}

TEST_F(cEm10Test, ItsChipFrozenItVanishesWithoutEffectAndDrainedItBurstsInBloodWithoutScore)
{
    struct cCase
    {
        uint16_t chip;
        size_t blood;
    };
    for (const cCase& c : {cCase{kEm10Ice, 0}, cCase{kEm10Empty, 1}})
    {
        SCOPED_TRACE(c.chip);
        cEm10a* e = swimmer<cEm10a>(150.0f);
        step(6);
        ASSERT_FALSE(e->isEndRequested());
        const size_t before = effects();
        const uint32_t score = sGameManager::instance()->getScore();
        paintAround(e->getPos().x, c.chip);
        ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 3));
        EXPECT_FALSE(e->isFinished());
        EXPECT_EQ(effects("deadeff_blood"), c.blood);
        EXPECT_EQ(effects(), before + c.blood);
        EXPECT_EQ(sGameManager::instance()->getScore(), score);
        step(60);
        paintAround(150.0f, kEm10Water);
    }
}

TEST_F(cEm10Test, ItSwimsAboutFourThirdsOfAPixelAFrameAndTurnsAtAWallWithinTwoFrames)
{
    cEm10a* e = swimmer<cEm10a>(150.0f);
    step(4);
    ASSERT_EQ(e->getDirection(), 0) << "without a player it faces right";
    const float from = e->getPos().x;
    step(60);
    EXPECT_NEAR((e->getPos().x - from) / 60.0f, 80.0f / 60.0f, 0.05f);
    ASSERT_TRUE(stepUntil([&] { return e->isWallRight() != 0; }, 200));
    // Its body stands against the wall.
    EXPECT_NEAR(e->getPos().x + 7.5f, kEm10PoolRight, 0.01f);
    int32_t frames = 0;
    while (e->getDirection() == 0 && frames < 5)
    {
        step(1);
        ++frames;
    }
    EXPECT_LE(frames, 2);
    EXPECT_EQ(e->getDirection(), 1);
    step(10);
    EXPECT_LT(e->getPos().x + 7.5f, kEm10PoolRight - 5.0f);
    EXPECT_LT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f) << "mirrored";
}

TEST_F(cEm10Test, ALeapCoversFortyEightPeaksAtFrameTwentyLandsAtFrameFortyAndRestsThirty)
{
    constexpr float kX = 150.0f;
    cTestActor* p = player(kX + 40.0f);
    cEm10b* e = swimmer<cEm10b>(kX);
    const int32_t jumpSounds = soundRequests(cEm10::kSoundJump);
    const size_t splashes = effects("splash");
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y > kEm10Floor; }, 10));
    const IceVector3 takeOff = e->getPrevPos();
    EXPECT_EQ(effects("splash"), splashes + 1);
    EXPECT_EQ(soundRequests(cEm10::kSoundJump), jumpSounds + 1);
    // The splash's own sound shares the second cue's hash.
    EXPECT_EQ(soundRequests(cEm10::kSoundLeap), 2);
    // The first frame of the arc is frame 1.
    std::vector<IceVector3> arc = {e->getPos()};
    for (const IceVector3& at : track(e, 45))
    {
        arc.push_back(at);
    }
    const auto peak = std::max_element(arc.begin(), arc.end(),
                                       [](const IceVector3& a, const IceVector3& b) { return a.y < b.y; });
    EXPECT_EQ(peak - arc.begin() + 1, 20);
    EXPECT_NEAR(peak->y - takeOff.y, 48.0f, 0.01f);
    const auto landing =
        std::find_if(arc.begin(), arc.end(), [&](const IceVector3& a) { return a.y < takeOff.y + 0.01f; });
    ASSERT_NE(landing, arc.end());
    EXPECT_EQ(landing - arc.begin() + 1, 40);
    EXPECT_NEAR(landing->x - takeOff.x, 48.0f, 0.01f) << landing->y;
    EXPECT_EQ(effects("splash"), 1u) << "it landed in water (the take-off's splash is over)";
    EXPECT_EQ(motionOf(e), motion(cEm10::kMotionSwim));
    // Landed 5 frames ago; with the player in front again it leaps as soon as its rest of 30 frames is over.
    const int32_t landed = frame() - 5;
    ASSERT_FALSE(e->isEndRequested());
    p->setPos(IceVector3(e->getPos().x + 40.0f, kEm10Floor, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y > kEm10Floor; }, 60));
    EXPECT_GE(frame() - landed, 31);
    EXPECT_LE(frame() - landed, 34);
}

TEST_F(cEm10Test, UnderACeilingLowerThanThirtyTwoItNeverLeapsAndACeilingMetMidLeapTurnsItToAFall)
{
    // In the low cave the player stands in front of it all the while.
    cTestActor* p = player(kEm10CaveLeft + 80.0f);
    cEm10b* cave = swimmer<cEm10b>(kEm10CaveLeft + 40.0f);
    for (int32_t i = 0; i < 200; ++i)
    {
        p->setPos(
            IceVector3(cave->getPos().x + (cave->getDirection() == 0 ? 40.0f : -40.0f), kEm10Floor, 0.0f));
        step(1);
        ASSERT_FLOAT_EQ(cave->getPos().y, kEm10Floor) << i;
        ASSERT_NE(motionOf(cave), motion(cEm10::kMotionJumpUp)) << i;
    }
    cave->requestEnd();
    // Under the roof 32 px over the floor it leaps, meets the roof 17 px up and falls back.
    p->setPos(IceVector3(kEm10RoofLeft + 70.0f, kEm10Floor, 0.0f));
    cEm10b* e = swimmer<cEm10b>(kEm10RoofLeft + 30.0f);
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y > kEm10Floor; }, 10));
    float top = 0.0f;
    bool fell = false;
    for (int32_t i = 0; i < 40 && !(fell && e->isOnGroundFlag() != 0); ++i)
    {
        step(1);
        top = std::max(top, e->getPos().y);
        fell = fell || motionOf(e) == motion(cEm10::kMotionJumpDown);
    }
    EXPECT_TRUE(fell);
    EXPECT_NEAR(top, 48.0f - 15.0f, 0.5f) << "its head met the roof";
    EXPECT_FLOAT_EQ(e->getPos().y, kEm10Floor);
    step(4);
    EXPECT_FALSE(e->isEndRequested()) << "it came down in water";
}

TEST_F(cEm10Test, AChipDrainedUnderALeapingSwimmerKillsItOnLanding)
{
    constexpr float kX = 150.0f;
    player(kX + 40.0f);
    cEm10b* e = swimmer<cEm10b>(kX);
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y > kEm10Floor; }, 10));
    paintAround(kX + 48.0f, kEm10Empty);
    const uint32_t score = sGameManager::instance()->getScore();
    ASSERT_TRUE(stepUntil([&] { return e->isOnGroundFlag() != 0; }, 45));
    ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 3));
    EXPECT_EQ(effects("splash"), 0u) << "no splash where it landed (the take-off's is over)";
    EXPECT_EQ(effects("deadeff_blood"), 1u);
    EXPECT_EQ(sGameManager::instance()->getScore(), score);
}

TEST_F(cEm10Test, AFreezingAttackHurtsThePlainSwimmerButNeverIcesItWhileTheLeaperFreezes)
{
    for (const bool leaper : {false, true})
    {
        SCOPED_TRACE(leaper);
        cEm10* e = leaper ? static_cast<cEm10*>(swimmer<cEm10b>(150.0f)) : swimmer<cEm10a>(150.0f);
        step(3);
        e->setVital(10);
        EXPECT_EQ(e->isFreezable(), leaper);
        cHitInjector::hit(*e, kEm10Blow, cHitParams::kAttackFreezes);
        step(2);
        EXPECT_EQ(e->getVital(), 8);
        EXPECT_EQ(e->isFrozen(), leaper);
        EXPECT_FALSE(e->isEndRequested()) << "frozen in its water it stays";
        e->requestEnd();
        step(2);
    }
}

TEST_F(cEm10Test, WithoutItsSpriteSetItLeavesUndefeated)
{
    struct cBare : cEm10a
    {
        cBare() : cEm10a(IceVector3(150.0f, kEm10Floor, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em10_missing.osb"; }
    };
    IceTSharedPointer<cBare> e(new cBare);
    e->attachToLayer(cEm10::kLayer, nullptr, true);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());
}

TEST_F(cEm10Test, TheMixedGeneratorBuildsALeaperOnAnOddWordAndThePlainSwimmerOnAnEvenOne)
{
    // Two at most, every 30 frames, in a 32 × 32 area round the generator, its points in water; the player
    // 100 px right of it.
    constexpr uint32_t kP1 = 2u | 4u << 4 | 0u << 8 | 0u << 12 | (480u / 16u) << 16 | (640u / 16u) << 24;
    constexpr uint32_t kP2 = 0u | 0u << 8 | (32u / 16u) << 16 | (32u / 16u) << 24;
    player(250.0f);
    // Each spawn draws the candidate first, then the swimmer's word.
    mRandom.raw({0u, 7u, 0u, 4u});
    auto* g = static_cast<cGnt10m*>(
        cGnt10m::create(IceVector3(150.0f, 24.0f, 0.0f), cGnt10m::kType, 0, kP1, kP2, 0, 0x31));
    g->attachToLayer(cGntWork::kLayer, nullptr, true);
    std::vector<cEm10*> made;
    const auto collect = [&]
    {
        made.clear();
        for (const auto& child : context().getLayer(cEm10::kLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<cEm10*>(child.get()); e != nullptr && !e->isEndRequested())
            {
                made.push_back(e);
            }
        }
    };
    step(2);
    collect();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(dynamic_cast<cEm10b*>(made[0]), nullptr);
    EXPECT_FLOAT_EQ(made[0]->getPos().y, kEm10Floor) << "on the pool's floor";
    step(30);
    collect();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(dynamic_cast<cEm10a*>(made[1]), nullptr);
    EXPECT_EQ(made[1]->getPlacement(), 0x31u);
}

TEST(cEm10Rows, TheSwimmersAndTheirGeneratorsTakeTheirRows)
{
    struct cCase
    {
        uint32_t type;
        int32_t layer;
        float margin;
        std::string preload;
    };
    const std::vector<cCase> cases = {
        {0x10015u, 6, 32.0f, "Em10_a.osb"},
        {0x10016u, 6, 32.0f, "Em10_b.osb"},
        {0xA0010u, 10, 2048.0f, "Em10_a.osb"},
        {0xA0011u, 10, 2048.0f, "Em10_b.osb"},
        {0xA0012u, 10, 2048.0f, "Em10_a.osb/Em10_b.osb"},
    };
    std::vector<IceSetObjInfo> rows(cEmTypes::typeRows().begin(), cEmTypes::typeRows().end());
    rows.insert(rows.end(), cEmTypes::generatorRows().begin(), cEmTypes::generatorRows().end());
    for (const cCase& c : cases)
    {
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const IceSetObjInfo& r) { return r.type == c.type; });
        ASSERT_NE(row, rows.end()) << std::hex << c.type;
        EXPECT_EQ(row->layer, c.layer);
        EXPECT_FLOAT_EQ(row->spawnMargin, c.margin);
        EXPECT_EQ(std::string(row->preload), c.preload);
    }
}
} // namespace
