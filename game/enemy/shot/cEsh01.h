#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>

/// The name hashes the shells of enemy 04 play.
namespace cEsh01Names
{
inline constexpr uint32_t kShell = IceNameHash("shell");
inline constexpr uint32_t kShellEnd = IceNameHash("shell_end");
inline constexpr uint32_t kShell2 = IceNameHash("shell2");
inline constexpr uint32_t kShell2End = IceNameHash("shell2_end");
} // namespace cEsh01Names

/// The shell enemy 04 throws, in four types: a straight shell sliding along the ground (0), a lobbed shell
/// that rests where it lands, then bursts (1), a falling fire shell that bursts into two chains of flames
/// (2), and a flame of such a chain (4), which lights the next one 8 px on while the floor goes on. Every
/// shell ends through `actionDead`, which plays its end motion before the shell removes itself.
class cEsh01 : public cEshWork
{
public:
    enum Type : uint8_t
    {
        kTypeStraight = 0,
        kTypeResting = 1,
        kTypeFire = 2,
        kTypeFlame = 4,
    };

    /// What a type is.
    struct TypeRow
    {
        const char* spriteSet = nullptr;
        uint32_t motion = 0;
        /// The hit parameter the shell starts with (the thrower sets its own).
        int32_t hitParamId = 0;
        /// The sprite is drawn this far above the shell's position.
        float spriteRaise = 0.0f;
        /// Turns to the player instead of taking the given direction.
        bool facesPlayer = false;
        /// Falls from its start.
        bool falls = false;
    };

    static constexpr int32_t kTypeIndex = 1;
    static constexpr int32_t kDrawLayer = 16;
    /// The shell's position sits this far below the point it is thrown from.
    static constexpr float kStartDrop = 8.0f;
    /// The body every type moves with. The solid-shape bit (0x10) is left out of the pass-through mask, so
    /// walls stop a straight shell and a falling one lands on the floor.
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x28020000u};
    static constexpr ViewRect kViewRect = {0, 0, 8, 8};
    static constexpr float kViewMargin = 32.0f;
    /// The straight shell: pixels a second, before and after its end motion starts, and its travel.
    static constexpr float kStraightSpeed = 100.0f;
    static constexpr float kEndingSpeed = 60.0f;
    static constexpr int32_t kTravel = 320;
    /// The lobbed and the fire shell fall at half the usual pull: −25/441 px over one frame from rest.
    static constexpr float kLobFallDistance = -25.0f / 441.0f;
    static constexpr float kLobFallFrames = 1.0f;
    /// Frames a lobbed shell rests on the ground before it bursts.
    static constexpr int32_t kRestFrames = 60;
    /// A flame lights the next one after kFlameDelay frames and burns out kFlameHold frames later.
    static constexpr int32_t kFlameDelay = 5;
    static constexpr int32_t kFlameHold = 10;
    /// Flames stand kFlameStep px apart; a chain ends after kLastGeneration flames.
    static constexpr float kFlameStep = 8.0f;
    static constexpr uint8_t kLastGeneration = 6;
    /// A flame is not lit where a chip or body with this attribute bit stands.
    static constexpr uint32_t kBlockingAttribute = 0x10;

    static constexpr uint32_t kSoundBurst = 0x124BE823u;
    static constexpr uint32_t kSoundFire = 0xE315D527u;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    /// The row of `type`; a type without one reads as the straight shell's.
    static const TypeRow& row(uint8_t type);

    /// A shell of `type` thrown from `start` facing `direction` (0 right, 1 left; types 1 and 2 face the
    /// player instead), handing `layerData` on.
    cEsh01(uint8_t type, const IceVector3& start, int32_t direction, uint32_t layerData);
    ~cEsh01() override = default;

    /// Makes a shell, gives it `hitParamId` and attaches it under the shot layer; null without a scene.
    static cEsh01* throwShell(uint8_t type, const IceVector3& start, int32_t direction, uint32_t layerData,
                              int32_t hitParamId);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    bool move(IceContext& ctx, IceContext::Stack& st);
    bool shellA(IceContext& ctx, IceContext::Stack& st);
    bool shellB(IceContext& ctx, IceContext::Stack& st);
    bool shellC(IceContext& ctx, IceContext::Stack& st);
    bool shellCfire(IceContext& ctx, IceContext::Stack& st);
    bool actionDead(IceContext& ctx, IceContext::Stack& st);

    /// Lights flame `index` (0: 8 px right, facing left; 1: 8 px left, facing right) of generation
    /// `generation` + 1, unless the generation is past the chain's end or the point is blocked.
    void spawnFlame(int32_t index, uint8_t generation);
    /// No chip or platform body with kBlockingAttribute stands just under `point`.
    bool isPointFree(const IceVector3& point);

    uint8_t getShellType() const { return mType; }
    float getDistance() const { return mDistance; }
    uint8_t getGeneration() const { return mGeneration; }
    IceObjSeq* getSeq() const { return mSeq; }

private:
    IceObjSeq::IcePlayer* playMotion(uint32_t hash);
    /// Requests `hash` as a plain work sound: heard whether or not the shell is on screen.
    void playPlainSound(uint32_t hash);
    /// Starts the falls of the lobbed and the fire shell.
    void startLobFall();
    /// One fall step: the animator's change of the frame against the map.
    void fallStep(bool stand, bool bodies);

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    uint32_t mMotionName = 0;
    uint8_t mType = kTypeStraight;
    float mDistance = 0.0f;
    uint8_t mGeneration = 0;
};
