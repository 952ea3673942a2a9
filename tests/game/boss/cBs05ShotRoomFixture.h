#pragma once

// Boss 5's shot and effects in a boss room of their own, beside a stand-in boss (the scripted test boss,
// implementing boss 5's owner interface): the test sets the shots' requests as the boss would and reads the
// tornado byte the stand-in carries, each frame after it is written. The room is 40 chips wide and 25 high,
// open above and walled at both sides: the floor's top at y 16, the walls' faces at x 16 and 624; the camera
// stands at (200, 120), so the screen's right edge is x 400 and the tornado crosses it before its wall. The
// boss idles at the screen's right, away from where the feathers fly.

#include "game/boss/boss05/cBs05ShotNames.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/boss/boss05/cEshBs05.h"
#include "game/boss/boss05/iBs05Owner.h"
#include "tests/game/boss/cBsShotRoomFixture.h"
#include "tests/game/support/cTestEnemy.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

/// The boss the tornado reports to.
class cBs05StandIn : public cTestShotOwner<cBs05StandIn, iBs05Owner>
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x7F05;
    static IceSetObjInfo typeRow() { return row(kType, "Bs_05.osb/EmTest00.osb"); }

    using cTestShotOwner::cTestShotOwner;

};

class cBs05ShotRoomTest : public cBsShotRoomTest<cBs05StandIn>
{
protected:
    static constexpr float kCameraX = 200.0f;
    static constexpr float kCameraY = 120.0f;
    static constexpr float kFloorTop = 16.0f;
    static constexpr float kScreenRight = 400.0f;
    static constexpr float kRightFace = 624.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cBs05StandIn::typeRow();
        setup.placeX = 380.0f;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.soundGroup = "GROUP_ST_05";
        setup.layout.width = 40;
        setup.layout.height = 25;
        setup.layout.floorRows = 1;
        setup.layout.leftWall = true;
        setup.layout.rightWall = true;
        using namespace cBs05ShotNames;
        setup.motionNames.assign(std::begin(kShotNames), std::end(kShotNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(kMirageNames), std::end(kMirageNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(kEffectNames), std::end(kEffectNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(kFragmentNames), std::end(kFragmentNames));
        return setup;
    }

    void SetUp() override
    {
        cBsShotRoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        // The boss's side of the tornado byte: read and cleared every frame.
        afterEachFrame(
            [this]
            {
                cBs05StandIn* b = boss();
                if (b != nullptr && b->tornadoSoundRequest != 0)
                {
                    mTornadoFrames.push_back(frame());
                    b->tornadoSoundRequest = 0;
                }
            });
    }

    /// A shot of `kind` made between frames as the boss makes it; the tornado's front half gets the boss.
    cEshBs05* shoot(int32_t kind, const IceVector3& at, int32_t direction = 0, float parameter = 0.0f)
    {
        cEshBs05::cCreateParam rec;
        rec.pos = at;
        rec.spawnParam = boss()->getSpawnParam();
        rec.parameter = parameter;
        rec.owner = kind == cEshBs05::kTornadoFront ? boss() : nullptr;
        return cEshBs05::create(rec, kind, direction);
    }

    /// A sound's hash as the journal writes it.
    static std::string hex(uint32_t hash)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", hash);
        return text;
    }
    /// The frames on which `hash` sounded, counted from `first` (1 for the frame `first`).
    std::vector<int32_t> soundsSince(uint32_t hash, int32_t first) const
    {
        std::vector<int32_t> out;
        for (int32_t f : mJournal.frames("sound", hex(hash)))
        {
            if (f >= first)
            {
                out.push_back(f - first + 1);
            }
        }
        return out;
    }
    /// The name of the motion a shot shows.
    std::string shows(const cEshBs05& shot) const { return mJournal.nameOf(shot.getSeq()->getCurrentHash()); }

    /// Frames on which the boss found its tornado byte set.
    std::vector<int32_t> mTornadoFrames;
};
