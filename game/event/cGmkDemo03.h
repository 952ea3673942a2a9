#pragma once

#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// The quake of stage 8's endings: an unseen controller that shakes the screen every kShakeInterval frames,
/// drops 1 to 3 stones (cGmkDemo03Rubble) from the top of the view every kRubbleInterval frames and loops
/// the rumble, aura and bomb sounds while their bits are raised. The director switches it through `flags`
/// and may give a sound loop a duration (frames) as it raises the loop's bit.
class cGmkDemo03 : public cGmkWork
{
public:
    /// Bits of the flags.
    static constexpr uint8_t kFlagShakePaused = 0x01;
    static constexpr uint8_t kFlagFinished = 0x02;
    static constexpr uint8_t kFlagQuake = 0x04;
    static constexpr uint8_t kFlagAura = 0x08;
    static constexpr uint8_t kFlagBomb = 0x10;

    static constexpr float kShakeAmplitude = 4.0f;
    static constexpr float kShakeInterval = 60.0f;
    static constexpr float kRubbleInterval = 30.0f;
    /// Stones per spawn are 1 to this; their kinds 0 to kRubbleKinds − 1.
    static constexpr uint32_t kMostStones = 3;
    static constexpr uint32_t kRubbleKinds = 3;
    /// A sound loop's duration local while it has none.
    static constexpr float kNoDuration = 1.0e10f;

    /// One sound a loop plays.
    struct cSound
    {
        uint32_t hash = 0;
        uint32_t flags = 0;
    };
    /// A sound loop: while `bit` is raised its sounds play at once and every `interval` frames; the duration
    /// member, when above 0, is taken as the loop's run and set back to 0.
    struct cSoundLoop
    {
        const char* name;
        uint8_t bit;
        float cGmkDemo03::*duration;
        float interval;
        std::array<cSound, 2> sounds;
    };
    static const std::array<cSoundLoop, 3> kSoundLoops;

    explicit cGmkDemo03(const IceVector3& pos);
    ~cGmkDemo03() override;

    /// The controller at `pos`, attached under scene layer 2 with that layer's transform as its parent;
    /// null (nothing made) without a current scene.
    static cGmkDemo03* create(const IceVector3& pos);

    /// Starts ScrShake, FallRubble and the three sound loops in group 128; then ends.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Drops the stones of one spawn from the top edge of the view: the count is drawn first, then for each
    /// stone its kind before its x, from the application's generator.
    void spawnRubble();

    uint8_t getFlags() const { return mFlags; }
    void setFlags(uint8_t flags) { mFlags = flags; }
    void raiseFlags(uint8_t bits) { mFlags = static_cast<uint8_t>(mFlags | bits); }
    void clearFlags(uint8_t bits) { mFlags = static_cast<uint8_t>(mFlags & ~bits); }
    float getShakeTimer() const { return mShakeTimer; }
    float getRubbleTimer() const { return mRubbleTimer; }
    float getQuakeTime() const { return mQuakeTime; }
    float getAuraTime() const { return mAuraTime; }
    float getBombTime() const { return mBombTime; }
    void setQuakeTime(float frames) { mQuakeTime = frames; }
    void setAuraTime(float frames) { mAuraTime = frames; }
    void setBombTime(float frames) { mBombTime = frames; }

private:
    struct IceCoArgsSoundLoop : IceCoArgs
    {
        explicit IceCoArgsSoundLoop(const cSoundLoop& l) : loop(&l) {}
        const cSoundLoop* loop;
    };

    bool ScrShake(IceContext& ctx, IceContext::Stack& st);
    bool FallRubble(IceContext& ctx, IceContext::Stack& st);
    /// seQuake, seAura and seBomb: one loop of kSoundLoops.
    bool soundLoop(IceContext& ctx, IceContext::Stack& st);

    float mShakeTimer = 0.0f;
    float mRubbleTimer = 0.0f;
    float mQuakeTime = 0.0f;
    float mAuraTime = 0.0f;
    float mBombTime = 0.0f;
    uint8_t mFlags = 0;
};
