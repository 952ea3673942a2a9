#pragma once

// Rooms for the scripted character copies: the gimmick rooms with the four characters' sprite sets, the
// shots' set, the double's set and the final boss's set loaded, and a flat room closed by a wall.

#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"

#include <string>
#include <vector>

class cGmkBs10RoomTest : public cGmkPlayerRoomTest
{
protected:
    /// The sprite sets a copy run may need.
    static inline const std::vector<const char*> kCopySpriteSets = {
        "PlTorhaven.osb", "PlCorvia.osb", "PlOstric.osb",    "PlVekkl.osb",
        "PshWeapon.osb",  "Bs_10.osb",    "PlOstriccopy.osb"};

    /// The left face of the wall of wallRoom.
    static constexpr float kWallX = 416.0f;

    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : kCopySpriteSets)
                {
                    mSprites.push_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
    }

    /// The room of openRoom (floor top at kFloorY) closed by a wall from column 26 on.
    bool wallRoom()
    {
        std::vector<std::string> rows(14, std::string(26, '.') + "####");
        rows.back() = std::string(30, '#');
        return room(rows, 240.0f, 112.0f);
    }

    /// The hash of the motion the copy's sprite last started; 0 without a sprite.
    static uint32_t shownMotion(cGmkBs10Character& copy)
    {
        const IceObjSeq* seq = copy.getSeq().getObjSeq();
        return seq != nullptr ? seq->getCurrentHash() : 0;
    }
};
