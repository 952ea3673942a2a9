#pragma once

// Boss 10's own effects, drawn from its sprite set: the sword it throws up and catches in its entrance, the
// cape it casts off, and the skulls that hover about the screen in its last attack. Each follows the boss
// and ends itself once the boss is gone.

#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cBs10.h"
#include "game/boss/cEffOneShot.h"

#include <cstdint>

/// The sword of the entrance: thrown up from above the boss's head, it rises for 60 frames (112 px) and
/// falls back; once it is below the boss's y + 112 while falling it counts as caught and ends. It whooshes
/// every 16 frames while it flies.
class cEffBs10AppSword : public cEffOneShot<cBs10>
{
public:
    static constexpr int32_t kDrawLayer = 19;
    static inline const IceVector3 kOffset{0.0f, 48.0f, 0.0f};
    /// The throw: up at 3.7333333 px a frame, slowing by 0.06222222 each frame.
    static constexpr float kRiseSpeed = 3.7333333f;
    static constexpr float kGravity = -0.06222222f;
    /// Height above the boss at which the falling sword is caught.
    static constexpr float kCatchHeight = 112.0f;
    static constexpr float kSoundPeriod = 16.0f;
    static constexpr uint32_t kSound = 0x6D68F481u;
    static constexpr uint32_t kVoice = 0x8001;

    /// Makes the sword over `owner`, its motion at `startTime`, under the effect layer of the current scene;
    /// null without one.
    static cEffBs10AppSword* create(cBs10* owner, float startTime);

    cEffBs10AppSword(cBs10* owner, float startTime);
    ~cEffBs10AppSword() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    bool isCaught() const { return mState != 0; }

private:
    uint8_t mState = 0;
    float mSoundTimer = 0.0f;
};

/// The cape cast off at the end of the entrance: it drifts 1 px a frame toward the side the boss faced when
/// it was made and floats up and down for 60 frames, plays its end for 30 more and ends.
class cEffBs10AppMantle : public cEffOneShot<cBs10>
{
public:
    static constexpr int32_t kDrawLayer = 19;
    static inline const IceVector3 kOffset{0.0f, 20.0f, 0.0f};
    static constexpr float kRiseSpeed = 0.75f;
    static constexpr float kGravity = -0.015f;
    static constexpr float kDriftFrames = 60.0f;
    static constexpr float kEndFrames = 30.0f;

    static cEffBs10AppMantle* create(cBs10* owner);

    explicit cEffBs10AppMantle(cBs10* owner);
    ~cEffBs10AppMantle() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The drift (group 512); it never ends by itself.
    bool move(IceContext& ctx, IceContext::Stack& st);
};

/// A skull of the boss's last attack: hidden until its move starts, it shows "skull_start", hovers in
/// "skull" until the boss asks it to end, plays "skull_end" and ends; at once when the boss is gone.
class cEffBs10Skull : public cEffOneShot<cBs10>
{
public:
    static constexpr int32_t kDrawLayer = 16;
    /// `state` bits.
    static constexpr uint8_t kEndRequest = 0x01;
    static constexpr uint8_t kDone = 0x02;

    /// Makes a skull at `position` under the effect layer of the current scene; null without one.
    static cEffBs10Skull* create(cBs10* owner, const IceVector3& position);

    cEffBs10Skull(cBs10* owner, const IceVector3& position);
    ~cEffBs10Skull() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The skull's motions (group 512).
    bool move(IceContext& ctx, IceContext::Stack& st);

    /// Asks the skull to play its end and go.
    void requestSkullEnd() { mState = static_cast<uint8_t>(mState | kEndRequest); }
    uint8_t getState() const { return mState; }

private:
    uint8_t mState = 0;
};
