#pragma once

// Rooms for the arena of enemy 24 with the real Torhaven: a flat floor (top at y 16) 60 chips wide and 15 high,
// the view pinned over the arena, its three markers for arena 1, the guardian's and the doors' sprite sets
// loaded (unless a test asks for them missing), and helpers that make the director or a guardian alone.

#include "game/enemy/cEm24.h"
#include "game/framework/cMissingData.h"
#include "game/gimmick/cEm24Door.h"

#include "engine/world/IceObjSeq.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class cEm24ArenaFixture : public cTorhavenRoomTest
{
protected:
    static constexpr float kFloor = 16.0f;
    static constexpr float kEntryX = 64.0f;
    static constexpr float kExitX = 400.0f;
    static constexpr float kHomeX = 232.0f;
    static constexpr float kHomeY = 116.0f;
    static constexpr float kCameraX = 232.0f;
    static constexpr float kCameraY = 112.0f;
    static constexpr uint32_t kArena = 1;
    static constexpr uint32_t kLayerData = 0x24;

    void SetUp() override
    {
        cMissingData::forget();
        cTorhavenRoomTest::SetUp();
        if (loadsArenaSprites())
        {
            betweenFrames(
                [&]
                {
                    for (const char* name : {"Em_24_a.osb", "Em_24_b.osb", "Em_24_c.osb", cEm24Door::kSpriteSet})
                    {
                        mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                    }
                });
            for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
            {
                ASSERT_EQ(sprites->failed(), 0);
            }
        }
        std::vector<std::string> rows(14, std::string(60, '.'));
        rows.push_back(std::string(60, '#'));
        ASSERT_TRUE(room(rows, cameraX(), kCameraY, markers()));
    }

    void TearDown() override
    {
        cTorhavenRoomTest::TearDown();
        cMissingData::forget();
    }

    virtual bool loadsArenaSprites() const { return true; }
    virtual float cameraX() const { return kCameraX; }
    virtual std::vector<cNamedPosition> markers() const
    {
        return {{"cEm24_BOOT_E_1", kHomeX, kHomeY}, {"cEm24_DOOR_I_1", kEntryX, kFloor},
                {"cEm24_DOOR_O_1", kExitX, kFloor}};
    }

    /// A director of arena `number` placed at (300, 16), after its first frame; `made` follows it from its
    /// making on (one that ends at once is gone by then).
    cEm24Controller* arena(uint32_t number = kArena, uint8_t flags = 0, IceWeakLink<cEm24Controller>* made = nullptr)
    {
        IceWeakLink<cEm24Controller> director;
        betweenFrames(
            [&]
            {
                auto* work = static_cast<cEm24Controller*>(cEm24Controller::create(
                    IceVector3(300.0f, kFloor, 0.0f), cEm24Controller::kType, flags, 0, number, 0, kLayerData));
                director.set(work);
                if (made != nullptr)
                {
                    made->set(work);
                }
                work->attachToLayer(cEm24Controller::kLayer, nullptr, true);
            });
        step(1);
        return director.get();
    }

    /// A guardian alone at home, after its first frame.
    cEm24* guardian(uint32_t flags = 0)
    {
        cEm24* enemy = nullptr;
        betweenFrames(
            [&]
            {
                enemy = new cEm24(IceVector3(kHomeX, kHomeY, 0.0f), flags, 0, kArena, 0, kLayerData);
                enemy->attachToLayer(cEm24::kLayer, nullptr, true);
            });
        step(1);
        return enemy;
    }

    /// Steps until the guardian has finished waking and rising (active); false past `limit` frames.
    bool wake(cEm24* enemy, int32_t limit = 400)
    {
        enemy->requestStart();
        return stepUntil([&] { return enemy->isActive(); }, limit);
    }

    static bool isDemo() { return cPlWork::isDemoControl(cPlWork::getPlayerLink()); }
    static IceVector3 playerMiddle() { return cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f); }
};
