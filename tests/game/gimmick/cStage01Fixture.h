#pragma once

// Stage 1's own map and placements in the room runner, with a look at what its gimmick layer holds; and the
// same stage walked by Torhaven, whom the test steers with the pad's buttons.

#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/gimmick/cGmkWork.h"
#include "game/player/cPlTorhaven.h"
#include "tests/game/player/cTorhavenRoomTest.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

/// The works of type T on the gimmick layer of `context` that are not on their way out.
template <class T> std::vector<T*> standingIn(IceSceneContext& context)
{
    std::vector<T*> out;
    for (const auto& child : context.getLayer(cGmkWork::kLayer)->getChildren())
    {
        if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
        {
            out.push_back(w);
        }
    }
    return out;
}

class cStage01RoomTest : public cRoomRunner
{
protected:
    /// The works of type T on the gimmick layer that are not on their way out.
    template <class T> std::vector<T*> standing() { return standingIn<T>(context()); }
};

/// Stage 1 with Torhaven as the player; the camera runs as the game's does (areas, doors) unless a test pins
/// it.
class cStage01TorhavenTest : public cTorhavenRoomTest
{
protected:
    /// The upper corridor's floor, where the stage starts, and the lower corridor's.
    static constexpr float kUpperFloorY = 1712.0f;
    static constexpr float kLowerFloorY = 272.0f;
    static constexpr float kStartX = 496.0f;

    template <class T> std::vector<T*> standing() { return standingIn<T>(context()); }

    /// Stage 1's map and placements (or another stage's files) with Torhaven standing at (x, y), after his
    /// first frame.
    cPlTorhaven* enterStage(float x, float y, const char* placement = "Patch:map01.stb",
                            const char* map = "map01.scb")
    {
        registerTypes({});
        if (!loadRoom(placement, map))
        {
            return nullptr;
        }
        mPlayer = torhaven(x, y);
        // The camera follows him from where he stands, as the stage's start has it do.
        if (cTaskCamera* camera = scene()->getCamera(); camera != nullptr && mPlayer != nullptr)
        {
            camera->setFollowed(mPlayer);
            camera->setPosition(mPlayer->getPos() + camera->getFollowOffset(), false);
        }
        return mPlayer;
    }

    float x() const { return mPlayer->getPos().x; }
    float y() const { return mPlayer->getPos().y; }

    /// Holds `button` (left or right) until he has not moved for five frames on the ground (the camera's
    /// moves between areas aside), then lets go and lets him settle; false (and a test failure) when he still walks after `limit` frames.
    bool walkUntilStopped(int32_t button, int32_t limit = 600)
    {
        hold(button);
        float last = x();
        int32_t still = 0;
        const bool stopped = runUntil(
            [&]
            {
                // The scene stands still while the camera moves into another area: that is no stop.
                const cTaskCamera* camera = scene()->getCamera();
                const bool moving = camera != nullptr && camera->isInTransition();
                still = !moving && std::fabs(x() - last) < 0.01f && mPlayer->isOnGround() ? still + 1 : 0;
                last = x();
                return still >= 5;
            },
            limit);
        release(button);
        step(4);
        return stopped;
    }

    /// Walks with `button` held until `reached` answers true; false (and a test failure) after `limit`.
    bool walkUntil(int32_t button, const std::function<bool()>& reached, int32_t limit = 600)
    {
        hold(button);
        const bool done = runUntil(reached, limit);
        release(button);
        return done;
    }

    /// One slash, run to its end.
    void slash()
    {
        press(kAttack);
        step(30);
    }
    /// The charged slash: attack held two seconds, then let go.
    void chargedSlash()
    {
        hold(kAttack);
        step(120);
        release(kAttack);
        step(40);
    }

    cPlTorhaven* mPlayer = nullptr;
};
