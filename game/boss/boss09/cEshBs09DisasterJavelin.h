#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss09/cBs09.h"
#include "game/boss/cBsShotFrame.h"

#include <array>
#include <cstdint>

/// Boss 9's disaster javelin, launched by a warm hole: it slides 24 px out of the hole in 60 frames, hangs
/// for its open wait, then falls from rest along its direction at 0.1 px/frame² until it meets ground, where
/// it sticks with a camera shake and a stone. Stuck, it shows its standing motion, wakes, and (kinds 0 and 1)
/// turns its eye to the player. Struck by the player its head breaks off once: kinds 0 and 1 leave a 48 x 24
/// platform at the end of the shaft, kind 2 drops a pickup chosen by the character; it then no longer hurts.
/// A freezing hit makes an ice block of it. A beam impact within 16 px on x, the boss's clear signal or the
/// boss's loss shatters it into a 140-px chain of fragments.
class cEshBs09DisasterJavelin : public cBsShotFrame<cBs09>
{
public:
    static constexpr int32_t kTypeIndex = 28;
    static constexpr int32_t kHitParamId = 167;
    static constexpr uint32_t kSoundLand = 0xB0BA5AE9u;
    static constexpr uint32_t kSoundShatter = 0x1695D650u;
    static constexpr uint32_t kVoice1 = 0x8001;
    /// The slide out of the hole (pixels back along the direction, frames), the fall's acceleration, the
    /// landing's shake (amplitude, frames), the stand before waking.
    static constexpr float kSlideBack = 24.0f;
    static constexpr float kSlideFrames = 60.0f;
    static constexpr float kFallAcceleration = 0.1f;
    static constexpr float kShakeAmplitude = 1.0f;
    static constexpr float kShakeFrames = 20.0f;
    static constexpr float kStandFrames = 30.0f;
    /// The eye sits this far along the shaft; the platform a struck javelin leaves.
    static constexpr float kBaseLength = 20.0f;
    static constexpr float kPlatformWidth = 48.0f;
    static constexpr float kPlatformHeight = 24.0f;
    static constexpr uint32_t kPlatformShape = 0x10010;
    static constexpr cHitWork::MoveBody kMoveBody = {32.0f, 32.0f, 2, 2, 0x20430000u};

    /// Per kind: the motions (entries of the effect list: falling, standing, waking, the first eye motion or
    /// -1, the frozen pair, struck), the shaft's length, the platform's x offset, the hit effect kind.
    struct Kind
    {
        int32_t fall;
        int32_t stand;
        int32_t wake;
        int32_t firstEye;
        int32_t frozen0;
        int32_t frozen1;
        int32_t struck;
        float shaft;
        float boxX;
        int32_t effectKind;
    };
    static constexpr std::array<Kind, 3> kKinds = {{{12, 13, 14, 15, 24, 25, 26, 20.0f, 8.0f, 0},
                                                     {12, 13, 27, 28, 37, 38, 39, 52.0f, 40.0f, 0},
                                                     {40, 41, 42, -1, 43, 44, 45, 84.0f, 72.0f, 1}}};
    /// The eye number (1-9 as on a numeric keypad) of each 45° direction to the player, counter-clockwise
    /// from the right, for a javelin drawn as authored (side ≠ 0) and a mirrored one (side 0).
    static constexpr std::array<int32_t, 8> kEyesAuthored = {6, 9, 8, 7, 4, 1, 2, 3};
    static constexpr std::array<int32_t, 8> kEyesMirrored = {4, 7, 8, 9, 6, 3, 2, 1};
    /// The pickup of a struck long javelin by character: when the member's sub-weapon byte equals `when`,
    /// `item`, else `otherwise`; characters beyond the table get "life_S" (0).
    struct ItemChoice
    {
        int32_t when;
        int32_t item;
        int32_t otherwise;
    };
    static constexpr std::array<ItemChoice, 4> kItems = {{{1, 4, 13}, {2, 19, 17}, {1, 21, 20}, {-1, 4, 4}}};
    static constexpr int32_t kOtherItem = 0;

    /// Makes a javelin of `boss` from `record` under the shot layer of the current scene; null without one.
    static cEshBs09DisasterJavelin* create(cBs09* boss, const cBs09::JavelinRecord& record);

    cEshBs09DisasterJavelin(cBs09* boss, const cBs09::JavelinRecord& record);
    ~cEshBs09DisasterJavelin() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Standing, waking, then the eye on the player; the break once struck (group 128).
    bool eye(IceContext& ctx, IceContext::Stack& st);
    /// Shatters and ends the javelin once its boss is gone, clears its shots or a beam lands near it
    /// (group 96).
    bool abnormal(IceContext& ctx, IceContext::Stack& st);

    /// A struck javelin hurts no more.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// The kind's frozen pair and an ice block over the shaft's end.
    void makeFreezeInfo(FreezeParams& record) override;

    /// The point `length` along the shaft (up and towards the javelin's side).
    IceVector3 getShaftPoint(bool base);
    /// The eye motion (an effect-list entry) for a direction `v` to the player; -1 for kind 2.
    static int32_t eyeMotion(int32_t kind, int32_t side, const IceVector3& v);
    /// The pickup a struck long javelin drops for `character` whose sub-weapon byte is `subWeapon`.
    static int32_t chooseJavelinItem(int32_t character, int32_t subWeapon);

    const cBs09::JavelinRecord& getRecord() const { return mRecord; }
    bool isStruck() const { return mStruck; }
    bool isBroken() const { return mBroken; }
    bool isLanded() const { return mLanded; }

protected:
    /// The javelin's own watchdog shatters it when its boss goes; the frame's leaves it to that.
    bool needsOwner() const override { return false; }

private:
    const Kind& kind() const { return kKinds[static_cast<size_t>(mRecord.kind >= 0 && mRecord.kind < 3 ? mRecord.kind : 0)]; }
    float sideSign() const { return mRecord.side != 0 ? 1.0f : -1.0f; }
    /// Plays effect-list entry `entry` (restarting it or not).
    void playEntry(int32_t entry, bool restart);
    void breakJavelin();
    void shatterJavelin();
    /// The current player's pickup for a struck long javelin.
    int32_t currentItem();

    cBs09::JavelinRecord mRecord;
    bool mStruck = false;
    bool mBroken = false;
    bool mLanded = false;
};
