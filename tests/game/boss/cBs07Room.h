#pragma once

// Boss 7's room, shared by the boss's tests and its shots' tests: one screen, 25 × 15 chips, walled on every
// side: the floor's top at y 16, the ceiling's underside at y 224, the walls' faces at x 16 and 384; the camera
// at its centre (200, 120), so the screen spans x 0-400 and y 0-240; stage 7's sounds; the room's dimming
// animations "RoomBoss" and "RoomBoss_Re".

#include "tests/game/support/cBossRoom.h"

namespace cBs07Room
{
inline constexpr float kCameraX = 200.0f;
inline constexpr float kCameraY = 120.0f;
inline constexpr float kFloorTop = 16.0f;
inline constexpr float kCeiling = 224.0f;
inline constexpr float kLeftFace = 16.0f;
inline constexpr float kRightFace = 384.0f;

/// Fills in the room, the camera and the sound group of `setup`; the placement stands at the camera's x.
inline void fill(cBossRoom::cBossSetup& setup)
{
    setup.placeX = kCameraX;
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.soundGroup = "GROUP_ST_07";
    setup.layout.width = 25;
    setup.layout.height = 15;
    setup.layout.floorRows = 1;
    setup.layout.ceilingRows = 1;
    setup.layout.leftWall = true;
    setup.layout.rightWall = true;
    // The break's dimming and its return.
    for (const char* name : {"RoomBoss", "RoomBoss_Re"})
    {
        setup.layout.sequences.push_back({name, '.', {{'.', 4}}});
    }
}
} // namespace cBs07Room
