#pragma once

// Rooms for the lifts: the gimmick player rooms with both lifts' sprite sets and the test enemy's loaded,
// lifts placed as a set layer would with their p1, the player dropped onto a deck, and a per-frame log of a
// lift's position.

#include "game/framework/cMissingData.h"
#include "game/gimmick/cGmk03.h"
#include "game/gimmick/cGmk04.h"
#include "game/player/cPlWork.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class cGmkLiftRoomTest : public cGmkPlayerRoomTest
{
protected:
    /// The lifts hang well above the floor of openRoom.
    static constexpr float kLiftY = 112.0f;
    static constexpr float kLiftX = 160.0f;

    void SetUp() override
    {
        cMissingData::forget();
        cGmkPlayerRoomTest::SetUp();
    }

    void TearDown() override
    {
        cGmkPlayerRoomTest::TearDown();
        cMissingData::forget();
    }

    /// Both lifts' sets and the test enemy's; a test of a missing set loads fewer.
    std::vector<const char*> moreSpriteSets() const override
    {
        return {cGmk03::kSpriteSet, cGmk04::kSpriteSet, cTestEnemy::kSpriteFile};
    }

    /// A lift made through its row's create function and attached under its scene layer.
    template <class T> T* place(const IceVector3& at, uint8_t flags, uint32_t p1 = 0)
    {
        auto* lift = static_cast<T*>(T::typeRow().create(at, T::kType, flags, p1, 0, 0, 0));
        lift->attachToLayer(T::kLayer, nullptr, true);
        return lift;
    }

    cTestEnemy* enemy(const IceVector3& at)
    {
        auto* e = new cTestEnemy(at, 0, 0, 0, 0, 0);
        e->attachToLayer(6, nullptr, true);
        return e;
    }

    /// The player, made on the floor the first time, dropped from just above (x, y): it lands there in its
    /// next frame, as a player who walks or jumps on does (one set down on a deck would still hold the
    /// ground flag of where it came from for a frame).
    cTestCharacter* putPlayer(float x, float y)
    {
        cTestCharacter* p = current();
        if (p == nullptr && (p = spawn(0, 40.0f, kFloorY)) == nullptr)
        {
            return nullptr;
        }
        p->setPos({x, y + 2.0f, 0.0f});
        return p;
    }

    /// The running player's feet; the origin without one.
    static IceVector3 playerFeet() { return cPlWork::getPositionRef(cPlWork::getPlayerLink()); }
    static bool playerOnGround() { return cPlWork::isOnGround(cPlWork::getPlayerLink()); }

public:
    /// The position of a lift after every frame (while it lives).
    struct cTrack
    {
        std::vector<int32_t> frames;
        std::vector<IceVector3> at;
    };

protected:
    /// Tracks `lift` from the next frame on.
    std::shared_ptr<cTrack> track(cGmkLiftBase* lift)
    {
        auto out = std::make_shared<cTrack>();
        IceWeakLink<cGmkLiftBase> link(lift);
        afterEachFrame(
            [this, link, out]
            {
                if (cGmkLiftBase* l = link.get())
                {
                    out->frames.push_back(frame());
                    out->at.push_back(l->getPos());
                }
            });
        return out;
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
};
