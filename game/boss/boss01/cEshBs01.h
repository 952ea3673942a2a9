#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>

/// Boss 1's one shot class, in six kinds: the short and the long bazooka shell, the volcano's rising and
/// falling fire, the ground fire a falling fire leaves in the harder game types, and the last fire of the
/// meltdown. It flies by its animator against the map and ends with an end motion (or, a hard falling fire
/// that lands, by turning into a ground fire).
class cEshBs01 : public cEshWork
{
public:
    enum Kind : int32_t
    {
        kQuickShell = 0,
        kRisingFire = 1,
        kFallingFire = 2,
        kGroundFire = 3,
        kShell = 4,
        kLastFire = 5,
        kKindCount = 6,
    };

    /// The creation record.
    struct Desc
    {
        uint32_t spawnParam = 0;
        IceVector3 position;
        int32_t kind = kQuickShell;
        /// 0 right, 1 left: the boss's direction.
        int32_t direction = 0;
        /// The last fire's rise (negative: fall) over its first kLastFireRiseFrames frames.
        float yTravel = 0.0f;
        /// A falling fire that lands leaves a ground fire.
        uint8_t hardFlag = 0;
    };

    /// What each kind is: its hit parameter, motions, flight, body, hit set-up and end rule.
    struct KindRow
    {
        /// kBaseParamId keeps the shot base's.
        int32_t hitParamId;
        uint32_t motion;
        uint32_t endMotion;
        /// The end motion's sound; 0 none.
        uint32_t endSound;
        /// Forward speed and acceleration on x (turned by the facing), speed and acceleration on y.
        float forwardSpeed;
        float forwardAcceleration;
        float riseSpeed;
        float riseAcceleration;
        /// y rises by the record's y travel, decelerating.
        bool risesByTravel;
        /// Where the sprite is drawn above the shot's point; drawn upside down.
        float drawRaise;
        bool upsideDown;
        /// Sets kFlightBody as its move body.
        bool hasFlightBody;
        /// What a hit that lands answers; a hit that reaches it spends it; its vital falls under hits.
        uint8_t vanishOnHit;
        bool spentByHit;
        bool losesVital;
        int32_t hitGroup;
        /// Placed on the ground under its point; the ground under it then counts as no contact.
        bool onGround;
        /// The flight is over after this much travel or this many frames; 0 no limit.
        float travelLimit;
        float frameLimit;
        /// At its end: stands still (and, hard and landed, becomes a ground fire); throws one piece of
        /// debris; keeps flying at its speed.
        bool stopsAtEnd;
        bool debrisAtEnd;
        bool fliesOnAtEnd;
    };

    static constexpr int32_t kBaseParamId = -1;
    static constexpr const char* kSpriteFile = "Bs_01.osb";
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kTypeIndex = 17;
    /// No hit effect is spawned where a shot hits.
    static constexpr int32_t kNoHitEffect = 2;
    static constexpr uint32_t kSoundFireOut = 0x134062DAu;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr float kLastFireRiseFrames = 60.0f;
    static constexpr float kDebrisSpeed = 6.0f;
    /// The move body of the flying falling fire and last fire; the long shell and every ending shot use
    /// kEndBody, which passes through more. Its mask leaves out the solid-shape bit of the chips' attribute,
    /// so walls stop the long shell and a ground fire finds the ground.
    static constexpr MoveBody kFlightBody = {16.0f, 16.0f, 2, 2, 0};
    static constexpr MoveBody kEndBody = {16.0f, 16.0f, 2, 2, 0x28020000u};

    /// The row of `kind`; an unknown kind reads as the short shell.
    static const KindRow& row(int32_t kind);

    /// Makes a shot under the shot layer of the current scene; null without one.
    static cEshBs01* create(const Desc& desc);

    explicit cEshBs01(const Desc& desc);
    ~cEshBs01() override = default;

    int32_t getShotKind() const { return static_cast<int32_t>(getFlags()); }
    /// Plays `hash` from its start on the shot's own sprite sequence.
    IceObjSeq::IcePlayer* playSeq(uint32_t hash) { return playShotSeq(mSeq, mLabel, hash); }
    IceObjSeq* getSeq() const { return mSeq; }
    bool isHard() const { return mHardFlag != 0; }
    bool isMapCollision() const { return mMapCollision != 0; }
    bool isTouchedMap() const { return mTouchedMap != 0; }
    bool isKilled() const { return mKilled != 0; }
    bool isSpent() const { return mSpent != 0; }

    /// Kinds whose row says so are spent by a hit that reaches them; answers false.
    bool consumeOnHit(bool newContact) override;
    void onKilled(const LastHit& lastHit) override;

    /// Moves the shot against the map while map collision is on.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Watches the end of the flight.
    bool move(IceContext& ctx, IceContext::Stack& st);
    /// The end motion, then removal.
    bool disappear(IceContext& ctx, IceContext::Stack& st);

private:
    void playActionSound(uint32_t sound, uint32_t flags);

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    uint8_t mHardFlag = 0;
    uint8_t mMapCollision = 1;
    uint8_t mTouchedMap = 0;
    uint8_t mKilled = 0;
    uint8_t mSpent = 0;
};
