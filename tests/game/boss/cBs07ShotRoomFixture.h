#pragma once

// Boss 7's shot and effects in a boss room of their own, owned by a stand-in boss (the scripted test boss,
// implementing boss 7's owner interface): the test writes its status bytes and reads the sound operations
// its works called, each with its frame; the stand-in plays their sounds from stage 7's group as the boss
// does. The room is one screen, 25 × 15 chips, walled on every side: the floor's top at y 16, the ceiling's
// underside at y 224, the walls' faces at x 16 and 384; the camera stands at its centre (cBs07Room.h).

#include "game/boss/boss07/cBs07ShotNames.h"
#include "game/boss/boss07/cEffBs07.h"
#include "game/boss/boss07/cEshBs07.h"
#include "game/boss/boss07/iBs07Owner.h"
#include "tests/game/boss/cBs07Room.h"
#include "tests/game/boss/cBsShotRoomFixture.h"
#include "tests/game/support/cTestEnemy.h"

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

/// The owner every work of these tests has.
class cBs07StandIn : public cTestShotOwner<cBs07StandIn, iBs07Owner>
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x7F07;
    static IceSetObjInfo typeRow() { return row(kType, "Bs_07.osb/EmTest00.osb"); }

    using cTestShotOwner::cTestShotOwner;

    const cBs07Status::A& getStatusA() const override { return statusA; }
    const cBs07Status::B& getStatusB() const override { return statusB; }

    void seEarthShot() override
    {
        heard("seEarthShot");
        iBs07Owner::seEarthShot();
    }
    void seShotA() override
    {
        heard("seShotA");
        iBs07Owner::seShotA();
    }
    void seNeedleMove() override
    {
        heard("seNeedleMove");
        iBs07Owner::seNeedleMove();
    }
    void seLightningShot() override
    {
        heard("seLightningShot");
        iBs07Owner::seLightningShot();
    }
    void seGroundCross() override
    {
        heard("seGroundCross");
        iBs07Owner::seGroundCross();
    }
    void seEffectA() override
    {
        heard("seEffectA");
        iBs07Owner::seEffectA();
    }
    void seEffectB() override
    {
        heard("seEffectB");
        iBs07Owner::seEffectB();
    }

    /// The frames on which `name` was called.
    std::vector<int32_t> framesOf(const std::string& name) const
    {
        std::vector<int32_t> out;
        for (const auto& [frame, n] : calls)
        {
            if (n == name)
            {
                out.push_back(frame);
            }
        }
        return out;
    }

    cBs07Status::A statusA;
    cBs07Status::B statusB;
    /// Every sound operation called, with the clock's frame.
    std::vector<std::pair<int32_t, std::string>> calls;
    std::function<int32_t()> clock;

private:
    void heard(const char* name) { calls.emplace_back(clock ? clock() : 0, name); }
};

class cBs07ShotRoomTest : public cBsShotRoomTest<cBs07StandIn>
{
protected:
    static constexpr float kCameraX = cBs07Room::kCameraX;
    static constexpr float kCameraY = cBs07Room::kCameraY;
    static constexpr float kFloorTop = cBs07Room::kFloorTop;
    static constexpr float kCeiling = cBs07Room::kCeiling;
    static constexpr float kLeftFace = cBs07Room::kLeftFace;
    static constexpr float kRightFace = cBs07Room::kRightFace;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cBs07StandIn::typeRow();
        cBs07Room::fill(setup);
        setup.motionNames.assign(std::begin(cBs07ShotNames::kShotNames),
                                 std::end(cBs07ShotNames::kShotNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs07ShotNames::kEffectNames),
                                 std::end(cBs07ShotNames::kEffectNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs07ShotNames::kFragmentNames),
                                 std::end(cBs07ShotNames::kFragmentNames));
        return setup;
    }

    void SetUp() override
    {
        cBsShotRoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        boss()->clock = [this] { return frame(); };
    }

    /// A shot of `kind` owned by the stand-in, made between frames.
    cEshBs07* shoot(int32_t kind, int32_t variant, const IceVector3& at, int32_t direction = 0)
    {
        cEshBs07::Desc desc;
        desc.spawnParam = boss()->getPlacement();
        desc.owner = boss();
        desc.position = at;
        desc.kind = kind;
        desc.variant = variant;
        desc.direction = direction;
        return cEshBs07::create(desc);
    }
    /// An effect of `kind` owned by the stand-in, made between frames.
    cEffBs07* effect(int32_t kind, const IceVector3& at)
    {
        cEffBs07::Desc desc;
        desc.owner = boss();
        desc.position = at;
        desc.kind = kind;
        return cEffBs07::create(desc);
    }

    std::vector<cEshBs07*> shots() { return live<cEshBs07>(cEshWork::kLayer); }

    /// Steps until `w` is gone, at most `limit` frames; the frames it took (limit + 1 when it stayed).
    template <class T> int32_t framesUntilGone(const IceWeakLink<T>& w, int32_t limit)
    {
        for (int32_t f = 1; f <= limit; ++f)
        {
            step(1);
            if (gone(w))
            {
                return f;
            }
        }
        return limit + 1;
    }
};
