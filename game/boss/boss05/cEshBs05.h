#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss05/iBs05Owner.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsShotFrame.h"
#include "game/boss/cBsTimer.h"

#include <cstdint>
#include <span>

/// Boss 5's one shot class, in eight kinds fixed at creation and carried in the creation flags: the feather
/// that rises off screen, falls, and raises a thunder on the boss's go request (0) and that thunder (1); the
/// shock waves of the walhalla kick (2); the tornado's front half, which crosses the room to its first wall,
/// and its back half riding on it (3, 4); the large and small thunderbolts (5, 6); and the mirage afterimages
/// trailing the boss in a chain of three (7). The boss ends them by the request bytes; the tornado alone
/// follows its boss and reports back, through the owner's tornado byte. Any damaging hit ends any kind,
/// except that a feather lets the feather thunder and the tornado pass through it.
class cEshBs05 : public cBsShotFrame<iBs05Owner>
{
public:
    enum Kind : int32_t
    {
        kFeather = 0,
        kFeatherThunder = 1,
        kShockWave = 2,
        kTornadoFront = 3,
        kTornadoBack = 4,
        kBigThunder = 5,
        kSmallThunder = 6,
        kAfterimage = 7,
        kKindCount = 8,
    };

    /// The creation record.
    struct cCreateParam
    {
        IceVector3 pos;
        /// The boss's spawn parameter.
        uint32_t spawnParam = 0;
        /// The shock wave's delay in frames, the afterimage's chain index; 0 otherwise.
        float parameter = 0.0f;
        /// The boss, for the tornado's front half only: the shot follows it and raises its tornado byte.
        /// The other kinds are made without one and end by their requests.
        iBs05Owner* owner = nullptr;
    };

    /// What the kinds differ in at construction.
    struct KindRow
    {
        /// Index into cBs05ShotNames::kShotMotions; −1 plays nothing (the boss gives the afterimage its pose).
        int32_t motion;
        int32_t drawLayer;
        /// The 16 × 16 move body, against the map; the others keep the shot default and move freely.
        bool body16;
        int32_t hitParamId;
        int32_t objectIndex;
        /// The wide view rectangle of the tornado's halves.
        bool wideView;
    };
    /// The row of `kind`; null outside 0-7.
    static const KindRow* kindRow(int32_t kind);

    static constexpr int32_t kDrawLayer = 16;
    /// The feather's hit groups, apart from the enemies' shots: the player's attacks and the boss's other
    /// shots reach it.
    static constexpr int32_t kFeatherHitGroup = 2;
    static constexpr MoveBody kBody16 = {16.0f, 16.0f, 2, 2, 0x20020000u};
    /// The feather: y acceleration of its rise and fall (px/frame², y up), the height from the camera's
    /// centre at which it stops, its hover, and where its thunder stands above it.
    static constexpr float kFeatherAccel = 8.0f / 9.0f;
    static constexpr float kFeatherTurnHeight = 152.0f;
    static constexpr float kFeatherHover = 5.0f;
    static constexpr float kThunderRaise = 16.0f;
    /// The tornado's speed to the right, px/frame, and its push of a player who is not invincible, by game
    /// type.
    static constexpr float kTornadoSpeed = 4.0f;
    static constexpr cBsKit::GameTypeTable<float> kTornadoPush = {4.0f, 5.0f, 5.0f};
    /// Sound periods, frames.
    static constexpr float kFeatherThunderPeriod = 17.0f;
    static constexpr float kBigThunderPeriod = 15.0f;
    static constexpr float kSmallThunderPeriod = 14.0f;
    static constexpr float kPosePeriod = 3.0f;
    /// Afterimages in a chain.
    static constexpr int32_t kChainLength = 3;

    /// One sound: its name hash and voice flags.
    struct cSound
    {
        uint32_t hash;
        uint32_t voice;
    };
    static constexpr cSound kFeatherLandSound = {0x438BAAFEu, 0x8001};
    static constexpr cSound kFeatherBreakSound = {0xFA13450Cu, 0x8001};
    static constexpr cSound kThunderSounds[] = {{0x798C5264u, 0x8003}, {0x798BC93Fu, 0x8001}};
    static constexpr cSound kBigThunderSounds[] = {
        {0x30226128u, 0x8001}, {0x3022E9C0u, 0x8002}, {0x3022EA4Du, 0x8003}};
    static constexpr cSound kSmallThunderSounds[] = {{0xD50C141Fu, 0x8001}};

    /// Makes a shot of `kind` under the shot layer of the current scene, facing `direction` (0 right, 1
    /// left); null without a scene.
    static cEshBs05* create(const cCreateParam& rec, int kind, int direction);
    /// Makes afterimage `index` (0-2) under the effect layer, and with it the rest of the chain: afterimage
    /// 0 makes 1, which makes 2. Null without a scene.
    static cEshBs05* createAfterimage(const IceVector3& pos, int index, int direction, uint32_t spawnParam);

    cEshBs05(const cCreateParam& rec, int kind, int direction);
    ~cEshBs05() override = default;

    /// The kind as the creation flags carry it (unchecked).
    uint32_t getShotKind() const { return getFlags(); }
    float getParameter() const { return mParameter; }
    int32_t getIndex() const { return mIndex; }

    /// Requests, each read once a frame by the shot. The end request ends the thunders (the boss's, and the
    /// feather's own); the feather end request a feather; the go request makes a landed feather raise its
    /// thunder; the stop request ends an afterimage and, through it, the rest of its chain.
    void setEndRequest() { mEndRequest = 1; }
    void setFeatherEndRequest() { mFeatherEndRequest = 1; }
    void setGoRequest() { mGoRequest = 1; }
    void setStopRequest() { mStopRequest = 1; }

    /// The hit switch: while off the shot neither hits nor is hit. The boss switches the first afterimage's
    /// off when it is frozen, and the afterimages pass it on.
    void setHitSwitch(bool on);
    bool isHitSwitchOn() const;

    /// The feather's thunder, the tornado's back half; null once gone.
    cEshBs05* getPartner() const { return liveShot(mPartner); }
    /// The next afterimage of the chain; null for the last or once gone.
    cEshBs05* getNext() const { return liveShot(mNext); }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The tornado's wind: pushes a player it touches who is not invincible. Never keeps a partner.
    bool isAlwaysHit(const IceHitRecord& record) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    /// The movement coroutines, one a kind; the feather's thunder and the large and small thunderbolts share
    /// one, which sounds on the kind's period until the end request and then plays the kind's end.
    bool feather(IceContext& ctx, IceContext::Stack& st);
    bool thunder(IceContext& ctx, IceContext::Stack& st);
    bool walhallaThunder(IceContext& ctx, IceContext::Stack& st);
    bool tornadoStorm(IceContext& ctx, IceContext::Stack& st);
    bool afterimage(IceContext& ctx, IceContext::Stack& st);
    bool actionDead(IceContext& ctx, IceContext::Stack& st);

protected:
    bool needsOwner() const override { return mFollowsOwner != 0; }

private:
    /// The shot a link holds while it lives: not destroyed, not asked to go, not marked as removed.
    static cEshBs05* liveShot(const IceWeakLink<cEshBs05>& link);

    void play(int32_t motion);
    void playSounds(std::span<const cSound> sounds);
    /// One frame of a thunder's sound timer: its sounds when it fires.
    void tickSounds(cBsTimer& timer, std::span<const cSound> sounds);
    /// Hands this afterimage's place, facing, hit switch and mirage variant on to the next one.
    void passPose();
    /// Leaves for actionDead once.
    void die();

    float mParameter = 0.0f;
    uint8_t mEndRequest = 0;
    uint8_t mFeatherEndRequest = 0;
    uint8_t mStopRequest = 0;
    uint8_t mGoRequest = 0;
    int32_t mIndex = 0;
    uint8_t mFollowsOwner = 0;
    IceWeakLink<cEshBs05> mPartner;
    IceWeakLink<cEshBs05> mNext;
};
