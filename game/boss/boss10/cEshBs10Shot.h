#pragma once

// What boss 10's shots share on the shot frame: the boss's sprite set and motion table, the object record
// (kind 4, index 30; the amulets 31), their hit parameter, the boss's facing, and motions of the boss's
// table played only while the boss is there.

#include "game/boss/boss10/cBs10.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

class cEshBs10Shot : public cBsShotFrame<cBs10>
{
public:
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kTypeIndex = 30;
    static constexpr int32_t kAmuletTypeIndex = 31;
    /// The terrain mask of the shots that move against the map.
    static constexpr uint32_t kGroundMask = 0x28020000u;

    /// `boss` may be null (the shot then plays the boss's sprite set under its own name and ends at once);
    /// the shot takes its spawn parameter, object record `typeIndex` and hit parameter `hitParamId`; with
    /// `faceBoss` it faces as the boss (left when the boss's horizontal scale is negative, mirrored).
    cEshBs10Shot(cBs10* boss, int32_t hitParamId, bool faceBoss, int32_t drawLayer = kDrawLayer,
                 int32_t typeIndex = kTypeIndex);
    ~cEshBs10Shot() override = default;

    /// The boss while it is there and has not asked to go (fresher than owner(), which the watchdog renews
    /// once a frame).
    cBs10* liveBoss() const
    {
        cBs10* boss = owner();
        return boss != nullptr && !boss->isEndRequested() ? boss : nullptr;
    }
    /// Plays entry `index` of the boss's motion table on the shot's sprite; nothing once the boss is gone.
    void playBossMotion(int32_t index);
    /// The boss's motion `index` on one of the shot's own sequences (`seq` with the shot's label); nothing
    /// once the boss is gone.
    void playBossMotionOn(IceObjSeq* seq, int32_t index);
    /// Sets the shot flying along `vector` (of any length; a zero vector leaves it still) at `speed` px a
    /// frame.
    void launch(const IceVector3& vector, float speed);
    /// Plays a sound in the action group, its handle dropped.
    void playShotSound(uint32_t sound, uint32_t flags);
    /// A new sequence of the boss's sprite set under the shot, its hit boxes the shot's, on draw layer 16.
    IceObjSeq* makeSprite();

    /// The shot's flag byte: its requests and states, bits named by each shot.
    uint8_t getFlags() const { return mFlags; }
    void raise(uint8_t bits) { mFlags = static_cast<uint8_t>(mFlags | bits); }

    /// The bits of holdUntilRemoved.
    struct IceCoArgsholdUntilRemoved : IceCoArgs
    {
        IceCoArgsholdUntilRemoved(uint8_t end, uint8_t rm) : endRequest(end), remove(rm) {}
        uint8_t endRequest;
        uint8_t remove;
    };
    /// Sub-coroutine of a shot's main: ends the shot in the frame `remove` is raised; from its second frame
    /// on, the boss gone or `endRequest` raised raises `remove`.
    bool holdUntilRemoved(IceContext& ctx, IceContext::Stack& st);

private:
    uint8_t mFlags = 0;
};
