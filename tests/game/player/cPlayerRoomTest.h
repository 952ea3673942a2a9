#pragma once

// Rooms for the player's tests: the room runner with a play-through record in use and the test characters.

#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestCharacter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class cPlayerRoomTest : public cRoomRunner
{
protected:
    /// Logical buttons.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kUp = 2;
    static constexpr int32_t kDown = 3;
    static constexpr int32_t kJump = 4;
    static constexpr int32_t kAttack = 5;
    static constexpr int32_t kSub = 6;
    static constexpr int32_t kChangeBack = 12;
    static constexpr int32_t kChangeNext = 13;
    /// Seconds of one frame.
    static constexpr float kDt = 1.0f / 60.0f;

    /// A flat room 20 chips wide, the floor's top at y 16.
    static inline const std::vector<std::string> kFlatRoom = {
        "....................", "....................", "....................",
        "....................", "....................", "####################",
    };
    /// Stairs rising to the right from the floor (top at y 16; foot chip in column 4) to an upper floor
    /// whose top is at y 80 from column 8 on (a stairs top in column 8).
    static inline const std::vector<std::string> kStairsRoom = {
        "####################", "#..................#", "#..................#", "#......rT###########",
        "#.....r............#", "#....r.............#", "#...r..............#", "####F###############",
    };

    void SetUp() override
    {
        cRoomRunner::SetUp();
        startRecord(0, 0);
    }

    /// A new play-through of `type` and `mode` in slot 0, made the record in use.
    cGameData& startRecord(int32_t type, int32_t mode)
    {
        cGameData& data = startNewGame(type, mode);
        // Every member at full life.
        data.recalcMaxLife();
        return data;
    }
    cGameData& record() { return *sGameManager::instance()->getGameData(); }

    /// Builds the room and pins the camera on (x, y).
    bool room(const std::vector<std::string>& rows, float x, float y,
              const std::vector<cNamedPosition>& positions = {})
    {
        cRoom r;
        r.rows = rows;
        r.positions = positions;
        lookAt(x, y);
        return buildRoom(r);
    }

    /// Character `index` standing at (x, y), after its first frame.
    cTestCharacter* spawn(int32_t index, float x, float y, bool entry = false)
    {
        auto* player = dynamic_cast<cTestCharacter*>(addPlayer(index, x, y, entry));
        if (player != nullptr)
        {
            step(1);
        }
        return player;
    }

    /// Character `index` at (x, 16) in `rows` seen from (160, 48), two frames after its first.
    cTestCharacter* startIn(const std::vector<std::string>& rows, int32_t index = 0, float x = 100.0f)
    {
        if (!room(rows, 160.0f, 48.0f))
        {
            return nullptr;
        }
        cTestCharacter* player = spawn(index, x, 16.0f);
        step(2);
        return player;
    }

    /// The player the stage event holds now.
    cTestCharacter* current() const
    {
        return stageEvent() != nullptr ? dynamic_cast<cTestCharacter*>(stageEvent()->getPlayer()) : nullptr;
    }

    /// Holds `button` from the next frame on, or releases it.
    void hold(int32_t button) { script(frame() + 1, button, cAction::kHold); }
    void release(int32_t button) { script(frame() + 1, button, cAction::kRelease); }
    void press(int32_t button) { script(frame() + 1, button, cAction::kPress); }

    bool isLayerPaused(int32_t layer) { return scene()->getContext().getLayer(layer)->isSkip(); }
};
