#pragma once

// The effects of the stage-8 boss room: a falling coin of boss 8's coin rain, the stained-glass bursts of
// the room's cues, and the burst a killed "g" camel shell leaves.

#include "engine/core/IceVector3.h"
#include "game/boss/boss08/cBs08Names.h"
#include "game/boss/cBsOwner.h"
#include "game/boss/cEffOneShot.h"
#include "game/gimmick/cGmkDebris.h"

#include <array>
#include <cstdint>
#include <string>

/// One coin of the coin rain: a one-piece burst of the creator's sprite set that falls from where it is
/// made and comes to rest on the ground it meets; it fades after 180 frames.
class cEffBs08CoinBrokenPiece : public cGmkBrokenPiece
{
public:
    static constexpr int32_t kDrawLayer = 17;
    static constexpr uint32_t kPieces = 1;
    static constexpr float kSpread = 0.5f;
    static constexpr float kLife = 180.0f;

    /// The burst's values: `spriteSet` from `position`, thrown at up to `speed` (straight down the fall at
    /// 0), starting within a `spreadX` × `spreadY` box around it.
    static cGmkDebris debris(const char* spriteSet, const IceVector3& position, float speed, float spreadX,
                             float spreadY);
    /// Makes a coin of `creator`'s sprite set, taking its spawn parameter, under the effect layer of the
    /// current scene; null without one, without the creator's work or when the set is not loaded.
    static cEffBs08CoinBrokenPiece* create(iBsWorkOwner& creator, const IceVector3& position, float speed,
                                           float spreadX, float spreadY);

    explicit cEffBs08CoinBrokenPiece(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam) {}
    ~cEffBs08CoinBrokenPiece() override = default;

    /// One draw of the application's generator picks "stone1" or "stone2" (its low bit).
    IceObjSeq* setupPiece(const Desc& desc, uint32_t index) override;
};

/// A burst of stained-glass fragments thrown up from a window of the room: type 0 (16 fragments of
/// "Set35_01.osb"), 1 or 2 (8 of "Set35_02.osb" or "Set35_03.osb"); every fragment shows "Hahen_a". They fly
/// through everything and fade after 180 frames.
class cEffBs08StainedGlassParts : public cGmkBrokenPiece
{
public:
    static constexpr int32_t kTypeCount = 3;
    static constexpr std::array<const char*, kTypeCount> kSpriteSets = {"Set35_01.osb", "Set35_02.osb",
                                                                         "Set35_03.osb"};
    static constexpr std::array<uint32_t, kTypeCount> kPieceCounts = {16, 8, 8};
    static constexpr int32_t kDrawLayer = 17;
    static constexpr float kLaunchSpeed = 8.0f;
    static constexpr float kSpread = 1.0f;
    static constexpr float kLife = 180.0f;
    /// Every fragment's motion, one entry a fragment of the largest burst.
    static constexpr auto kPieceMotions = []
    {
        std::array<uint32_t, 16> motions{};
        motions.fill(cBs08Names::kGlassMotions[0]);
        return motions;
    }();
    static_assert(kPieceMotions.size() >= 16, "a motion for every fragment of type 0");

    /// The burst's values of `type` (0-2).
    static cGmkDebris debris(int32_t type, const IceVector3& position, float spreadX, float spreadY);
    /// Makes a burst of `type` under the effect layer of the current scene; null without one, when the set
    /// is not loaded, and (with a log line) for a type outside 0-2.
    static cEffBs08StainedGlassParts* create(int32_t type, const IceVector3& position, float spreadX,
                                             float spreadY, uint32_t spawnParam);

    explicit cEffBs08StainedGlassParts(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam) {}
    ~cEffBs08StainedGlassParts() override = default;

    IceObjSeq* setupPiece(const Desc& desc, uint32_t index) override;
};

/// The burst a killed "g" camel shell leaves at its centre: one motion of a sprite set on draw layer 19, a
/// sound as it starts, and the end with its motion. It keeps its own copy of the set's name, as the shell
/// that names it may end first.
class cEffBs08CamelGDead : public cEffOneShot<iBsWorkOwner>
{
public:
    static constexpr int32_t kDrawLayer = 19;
    static constexpr uint32_t kSound = 0xE4B76820u;
    static constexpr uint32_t kVoice = 0x8001;

    /// Makes the burst at `creator`'s centre, with its spawn parameter, under the effect layer of the current
    /// scene; null without one.
    static cEffBs08CamelGDead* create(cHitWork& creator, const char* spriteSet, uint32_t motion);

    cEffBs08CamelGDead(cHitWork& creator, const char* spriteSet, uint32_t motion);
    ~cEffBs08CamelGDead() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    const std::string& getSpriteSet() const { return mSpriteSet; }
    uint32_t getMotion() const { return mMotion; }

private:
    std::string mSpriteSet;
    uint32_t mMotion;
};
