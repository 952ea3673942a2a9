#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss04/cBs04Base.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cEshBs04.h"
#include "game/boss/cBsFlags.h"
#include "game/boss/cBsKit.h"

#include <cstdint>

class cBs04HeadBody;
class cWork;

/// What a head asks of boss 4's shot: a fire ball (kind 0), a pain shell (1) or a flame pillar (2), where it
/// starts, which way it faces and how long a pillar burns (frames): the shot's own creation record.
using cBs04ShotRequest = cEshBs04::SpawnInfo;

/// What boss 4's three heads share: their parameters, the neck they trail, their placement from the base
/// point with the bob turned by the heading and the sideways sway, the flame breath, the death reaction and
/// exit of the two first heads, the kill hook guarded by the head's killed bit, and the freeze hooks that
/// take the neck along. What differs between the heads stands in one row each (cRow); each head class adds
/// its entrance, its idle state and its own attacks.
class cBs04Head : public cBs04Base
{
public:
    using PartBit = cBs04Flags::PartWord::Bit;

    /// The heads' parameters: contact attack, draw priority and a freeze one frame longer than a boss's, so
    /// that a head thaws in the same frame as its neck, which freezes a frame after it.
    static constexpr int32_t kHitParamContact = 133;
    static constexpr int32_t kHeadDrawPriority = 17;
    static constexpr float kHeadFrozenTime = 301.0f;
    /// The reset coroutine clears the pulses here; a freeze stops this group, so the frozen pulse holds.
    static constexpr uint32_t kGroupReset = kGroupFreeze;
    /// The neck hangs under (or beside) the head with the boss layer's transform.
    static constexpr int32_t kNeckLayer = cBs04Ctrl::kPartLayer;

    /// The bob and the sway (pixels).
    static constexpr float kWaveAmp = 4.0f;
    static constexpr float kSwayAmp = 4.0f;

    /// The flame breath: a fire ball every 4 frames while the base point drifts right by 0.1 px a frame,
    /// and the 30-frame glide back.
    static constexpr float kShotEvery = 4.0f;
    static constexpr float kFlameDrift = 0.1f;
    static constexpr float kFlameReturn = 30.0f;
    static constexpr uint32_t kSoundFlame = 0xAA8AE6E7u;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice2 = 0x8002;
    static constexpr uint32_t kVoice3 = 0x8003;
    static constexpr uint32_t kVoice6 = 0x8006;
    static constexpr uint32_t kVoice7 = 0x8007;

    /// The death reaction: the two sounds after the head's own, the white blink on the additive colours
    /// (period in frames), the move to the death point and the exit past the right edge.
    static constexpr uint32_t kSoundDeath2 = 0xD591119Cu;
    static constexpr uint32_t kSoundDeath3 = 0xD5903D02u;
    static constexpr int32_t kBlinkFirstComponent = 4;
    static constexpr int32_t kBlinkComponents = 3;
    static constexpr float kBlinkPeriod = 3.0f;
    static constexpr float kDeathMove = 120.0f;
    static constexpr float kOutMove = 120.0f;
    static constexpr float kOutMargin = 96.0f;

    /// The entrance of the two first heads: from right edge + 80 in 120 frames, a pause, the roar, then the
    /// glide to where it settles (frames).
    static constexpr float kEnterFromRight = 80.0f;
    static constexpr float kEnterFrames = 120.0f;
    static constexpr float kInPlaceWait = 30.0f;
    static constexpr float kSettleFrames = 60.0f;

    /// The roar of the lower and the merged head: three voices and a vertical shake (amplitude, frames).
    static constexpr uint32_t kSoundRoar1 = 0x0870FED2u;
    static constexpr uint32_t kSoundRoar2 = 0x0870FF5Fu;
    static constexpr uint32_t kSoundRoar3 = 0x0872D155u;
    static constexpr float kRoarFrames = 120.0f;
    static constexpr float kRoarShake = 8.0f;

    /// Neck variants, in the neck's placement word.
    static constexpr uint32_t kNeckLower = 0;
    static constexpr uint32_t kNeckUpper = 1;
    static constexpr uint32_t kNeckMerged = 2;

    /// One head's own values (a head's row names only those that differ from these defaults); its parameter
    /// row (type index, facing, first motion) is the part row with the heads' contact attack, draw priority
    /// and freeze.
    struct cRow : cParamRow
    {
        cRow()
            : cParamRow(partRow({.typeIndex = 5,
                                 .hitParamId = kHitParamContact,
                                 .drawPriority = kHeadDrawPriority,
                                 .initialDirection = 1,
                                 .frozenTime = kHeadFrozenTime}))
        {
        }
        /// The frozen and thawing motions.
        int32_t frozenMotions[2] = {0, 0};
        /// Vital and maximum vital outside game type 0, set at the start of the entrance.
        int32_t raisedVital = 70;
        /// The neck: its variant, its segments, and whether it hangs under the head (else under the boss
        /// layer's root beside it).
        uint32_t neckVariant = kNeckLower;
        uint32_t neckLength = 3;
        bool neckUnderHead = true;
        /// The controller bits of this head and of the other first head.
        PartBit killed{0};
        PartBit done{0};
        PartBit down{0};
        PartBit out{0};
        PartBit otherKilled{0};
        PartBit otherDown{0};
        /// Whether a kill is the boss's defeat: defeated state, score and the defeat cues.
        bool defeatOnKill = false;
        /// The flame breath: charge, stream and end motions; the target x is the base point's x or the
        /// head's drawn x; the mouth ends at bottom edge + flameY; rise frames by game type; stream frames.
        int32_t flameMotions[3] = {0, 0, 0};
        bool flameFromBase = true;
        float flameY = 0.0f;
        cBsKit::GameTypeTable<float> flameRise = {0.0f, 0.0f, 0.0f};
        float flameStream = 0.0f;
        /// The entrance of the two first heads: the hover height (pixels from the top or the bottom
        /// edge), where it stops before the roar and settles after it (pixels inside the right edge), the
        /// bob's speed; the controller bits of this head in place and ready and of the other in place; whether
        /// the roar's sounds and shake are this head's.
        bool hoverFromTop = false;
        float hover = 0.0f;
        float enterToRight = 0.0f;
        float settleToRight = 0.0f;
        float waveSpeed = 0.0f;
        PartBit inPlace{0};
        PartBit ready{0};
        PartBit otherInPlace{0};
        bool roars = false;
        /// The death reaction: reaction and dead motions, the first sound with its voice, the death point
        /// (right edge − deathFromRight; top edge or bottom edge + deathY).
        int32_t deathMotions[2] = {0, 0};
        uint32_t deathSound = 0;
        uint32_t deathVoice = 0;
        float deathFromRight = 0.0f;
        bool deathFromTop = false;
        float deathY = 0.0f;
        /// The exit shakes the room (effect bit 8) while it lasts.
        bool exitShakes = false;
    };

    /// Makes a shot for a head. The heads call it through here, so the shot class stays one seam; a test may
    /// replace it (null puts back the game's).
    using ShotMaker = cWork* (*)(const cBs04ShotRequest& request);
    static void setShotMaker(ShotMaker maker);
    /// Makes the shot with the current maker; null when none could be made.
    static cWork* makeShot(const cBs04ShotRequest& request);
    /// Asks a shot made through the maker to end in its own way (a flame pillar's vanish request). A test
    /// may replace it (null puts back the game's).
    using ShotVanisher = void (*)(cWork& shot);
    static void setShotVanisher(ShotVanisher vanisher);
    static void vanishShot(cWork& shot);

    /// The maker of the controller's part table for head `T` (the lower, upper or merged head): the head at
    /// `pos` owned by `owner`, unattached (the controller attaches it).
    template <class T> static cBs04Base* makePart(const IceVector3& pos, uint32_t layerData, cBs04Ctrl& owner)
    {
        return T::create(pos, IceWeakLink<cBs04Ctrl>(&owner), layerData);
    }

    /// `row` belongs to the class and outlives the head.
    cBs04Head(const cRow& row, const IceWeakLink<cBs04Ctrl>& owner, const IceVector3& pos,
              uint32_t layerData);
    /// Ends the neck (its segments end one another in turn).
    ~cBs04Head() override;

    // ---- Hooks ----
    /// Once per head (its killed bit guards it): the killed bit, out of the hit pass, the work's dead mark;
    /// the defeat only for a head whose row says so.
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    /// The head placement: base point plus the bob turned by the heading and the sway along x.
    void posUpdate() override;
    /// Waits for the head's killed bit, then replaces the running state by the death reaction.
    bool chkDie(IceContext& ctx, IceContext::Stack& st) override;
    /// Clears the frozen and thawed pulses every frame (group kGroupReset).
    bool abnomalReset(IceContext& ctx, IceContext::Stack& st);
    /// The entrance of the two first heads over the row: they come in together, roar, and settle; then the
    /// head's idle state. The merged head has its own.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// The idle state the attacks go back to; the head classes give theirs.
    virtual bool stay(IceContext& ctx, IceContext::Stack& st);
    /// The flame breath over the row's values.
    bool flame(IceContext& ctx, IceContext::Stack& st);
    /// The death reaction of the first two heads; it hangs at the death point until the other head is down.
    virtual bool die(IceContext& ctx, IceContext::Stack& st);
    /// The exit to the right, then the head ends (and its neck with it).
    bool out(IceContext& ctx, IceContext::Stack& st);

    /// The offset the bob and the sway give a point whose phases are these, along `heading` (normalised or
    /// zero).
    static IceVector3 waveOffset(const IceVector3& heading, float wavePhase, float swayPhase, float waveAmp);

    cBs04HeadBody* getNeck() const;
    const cRow& row() const { return mRow; }
    bool isAttacking() const { return mAttacking != 0; }
    bool isBreathing() const { return mBreathing != 0; }
    bool isFrozenPulse() const { return mFrozenPulse != 0; }
    bool isThawedPulse() const { return mThawedPulse != 0; }

protected:
    /// The controller's part word: a bit of it, or false once the controller is gone (the head ends itself
    /// in that frame).
    bool hasPart(PartBit bit) const;
    void setPart(PartBit bit);
    void clearPart(PartBit bit);
    void setEffect(cBs04Flags::EffectWord::Bit bit);
    void clearEffect(cBs04Flags::EffectWord::Bit bit);
    /// The screen's edges around the camera as they are now; 0 without an application.
    static float edgeLeft();
    static float edgeRight();
    static float edgeBottom();
    static float edgeTop();
    /// Makes the neck (its outermost segment, which makes the rest) and hangs it as the row says.
    void makeNeck();
    /// The start of every entrance: the vital by game type, the bob and its heading, the neck.
    void prepareEntrance(float waveSpeed, const IceVector3& heading);
    /// Shown and hurting on contact, but not to be hurt until the entrance allows.
    void appearUnhurtable();
    /// The roar's sounds and shake.
    void roarCues();
    /// The height the row's entrance hovers at.
    float hoverY() const;
    /// Frames left of the current motion; 0 without one.
    float restOfMotion() const;
    /// A shot of `kind` at `at` facing `facing` (1 left), burning `life` frames when it is a pillar; null
    /// when none was made.
    cWork* fireShot(int32_t kind, const IceVector3& at, int32_t facing, float life = 0.0f);
    /// A fire ball from the head's position, facing left.
    void fireBall();

    void setAttacking(bool on) { mAttacking = on ? 1 : 0; }
    void setBreathing(bool on) { mBreathing = on ? 1 : 0; }

private:
    /// The game's maker, used while no test has set one.
    static cWork* gameShotMaker(const cBs04ShotRequest& request);
    static void gameShotVanisher(cWork& shot);
    static inline ShotMaker sShotMaker = nullptr;
    static inline ShotVanisher sShotVanisher = nullptr;

    const cRow& mRow;
    IceWeakLink<cBs04HeadBody> mNeckLink;
    uint8_t mAttacking = 0;
    uint8_t mBreathing = 0;
    uint8_t mFrozenPulse = 0;
    uint8_t mThawedPulse = 0;
};
