#pragma once

// What the enemy families share beyond their base classes: motion lengths, the motion channels of walks,
// hops and falls, the map tests ahead of an enemy, tables indexed by placement flags, debris and coin
// bursts, the ice-block request, the muzzle point and sound records. A helper only one family needs stays
// in that family's unit.

#include "engine/core/IceVector3.h"
#include "game/actor/cActWork.h"
#include "game/actor/cEffBrokenPiece.h"
#include "engine/world/IceSSetEng.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class IceObjSeq;
class cWork;

namespace TitleUtil
{
class cObjSeq;
}

namespace cEmKit
{
/// A sound as the enemies name it: {name hash, voice flags}; kNoSound plays nothing.
struct SoundRecord
{
    uint32_t hash = 0xFFFFFFFFu;
    uint32_t flags = 0xFFFFFFFFu;
};
inline constexpr SoundRecord kNoSound = {};
/// Requests the sound through the work's own sound operation (an enemy is heard only on screen): no delay,
/// the action group, the handle dropped at once.
void playSound(cWork& work, const SoundRecord& sound);
/// The same through the work base's own sound operation: heard also while the enemy is off screen.
void playSoundAnywhere(cWork& work, const SoundRecord& sound);

/// Frames of motion `hash` of the sequence's sprite set; 0 without a sequence or for a motion it lacks.
float motionLength(const IceObjSeq* seq, uint32_t hash);
/// Frames left of the sequence's current motion (its length minus its play time, never below 0); 0 without
/// a sequence or a player, and when the current motion is one the sprite set lacks.
float motionRest(const IceObjSeq* seq);

/// Walks on x at `pxPerSecond` toward `sign` (±1) on an endless motion channel; the animator scales the
/// step by the work's time step.
void startWalkChannel(cWork& work, float pxPerSecond, int32_t sign);
/// A hop `width` pixels toward `sign`, `height` pixels high, landing after `frames`: x at width / frames,
/// y from 2 × height / (frames / 2) under −2 × height / (frames / 2)², both endless (the hop ends where it
/// lands). A hop of 0 frames or fewer starts no channel and answers false.
bool startHopChannel(cWork& work, int32_t sign, float width, float height, float frames);
/// Frames a fall or rise of `distance` takes from rest under `acceleration` (pixels per frame², either
/// sign): sqrt(2 × |distance| / |acceleration|), never below one frame.
float freeFallTime(float distance, float acceleration);
/// One post-process frame of a table-driven enemy: moves by the change the animator handed out at its last
/// update, then, `extraSteps` times, advances the animator once more and moves by that change too (the
/// enemies whose post-process runs twice a frame pass 1).
void postStep(cActWork& work, const cHitWork::MoveBody& body, int32_t extraSteps);
/// postStep's extra step alone, for a state that steps its fall twice a frame on top of the post-process:
/// advances the animator once more and moves by that change (standing by the ground flag, bodies on).
void stepAgain(cHitWork& work, const cHitWork::MoveBody& body);

/// The side the last move was stopped on: +1 right, −1 left (right when both), 0 neither.
int32_t blockedSide(const cHitWork& work);
/// The last move was stopped on the side of `sign` (±1).
bool isBlockedAhead(const cHitWork& work, int32_t sign);
/// What stops a walk toward `moveSign` (±1) of a work facing `facing` (±1): a solid platform body (not a
/// one-way one) at the feet `reach` pixels ahead, or else the last move's wall on either side. Answers +1
/// when that side is the facing side, −1 when it is the back side, 0 when the way is free.
int32_t blockedSideAhead(cHitWork& work, int32_t moveSign, int32_t facing, float reach);
/// A wall face within `distance` pixels toward `sign`, probed at the feet (1/256 above them) and at half
/// `height`; one-way blocks are never walls.
bool isWallAhead(cHitWork& work, int32_t sign, float distance, float height);
/// A landing spot on the column `ahead` pixels toward `sign`: the highest ground at or below `top` pixels
/// above the feet that lies no more than `depth` pixels below that point (one-way blocks count). False,
/// with `landingY` unchanged, for none.
bool findJumpTarget(cHitWork& work, int32_t sign, float ahead, float top, float depth, float& landingY);

/// Ground (attribute bit 0x10) at the point `ahead` pixels in front of the feet in the work's facing, 1/256
/// px under them: a platform body's or a map chip's.
bool isGroundAhead(cActWork& work, float ahead);

/// One frame of a post-process that moves by the change the animator handed out at its last update, with
/// `body` and neither the standing nor the bodies switch.
void moveFree(cHitWork& work, const cHitWork::MoveBody& body);

/// Gives the horizontal scale the facing's sign (negative facing left) and applies the motion at once: the
/// mirror of a work that took its facing before it was set to flip on a turn.
void mirrorToFacing(cActWork& work);

/// A coroutine body a work's own body forwards to: moveFree with `body` every frame for the work's life
/// (the work's post-process advances the channels).
bool moveFreeEveryFrame(cHitWork& work, const cHitWork::MoveBody& body, IceTask::IceContext& ctx,
                        IceTask::IceContext::Stack& st);
/// A coroutine body a work's own body forwards to: every frame the last position kept as the previous one,
/// then stepByMotion (through the map) for the work's life.
bool stepByMotionEveryFrame(cHitWork& work, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st);

/// Moves the position only, by the change the animator handed out at its last update: no map, no bodies.
void stepByMotion(cHitWork& work);

/// The height of the ground under `at` for `body` (the map and the platform bodies); `at`'s own height when
/// there is none.
float groundUnder(cHitWork& work, const IceVector3& at, const cHitWork::MoveBody& body);
/// Sets the work (position and previous position) on the ground under it; false, the work unmoved, when
/// there is none.
bool snapToGround(cHitWork& work, const cHitWork::MoveBody& body);

/// What an enemy or shot is made of: its type row (vital and resistances of its kind), its hit-parameter
/// row, and the sprite set drawn in scene layer `layer` whose keyed hit boxes become the work's own (unless
/// `bindHits` is off).
struct Look
{
    int32_t typeIndex = 0;
    int32_t hitParamId = 0;
    const char* spriteSet = nullptr;
    int32_t layer = 0;
    bool bindHits = true;
};
/// Sets the work's type and hit-parameter rows, then holds its sprite set in `holder` as holdSprites does.
/// False when the set is not loaded (the rows are set all the same).
bool setLook(cHitWork& work, TitleUtil::cObjSeq& holder, const Look& look);
/// The sprite half of setLook for a work whose rows are set elsewhere: a new sequence of `spriteSet` under
/// the work in `holder`, drawn in `layer`, its keyed hit boxes bound as the work's own. False, the holder as
/// it was, when the set is not loaded.
bool holdSprites(cHitWork& work, TitleUtil::cObjSeq& holder, const char* spriteSet, int32_t layer,
                 bool bindHits = true);

/// Without its sprite sequence an enemy could neither be seen nor hit: when `seq` is null this logs once per
/// sprite set that `owner`'s `what` ("the enemy", "the shell" …) is removed, hides the work, takes it out of
/// the hit pass and requests its end (the placement stays, to be placed again later) and answers true.
bool leaveWithoutSprites(cHitWork& work, const IceObjSeq* seq, const char* owner, const char* spriteSet,
                         const char* what = "the enemy");

/// `leaveWithoutSprites` for a work that already found its sprite set missing.
void leaveForMissingSprites(cHitWork& work, const char* owner, const char* spriteSet, const char* what = "the enemy");

/// The object-type factory of an enemy class built from the placement as it stands (the type word is the
/// class's own); a class that reads more than that writes its own create.
template <class T>
IceWorkBase* make(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                  uint32_t layerHash)
{
    return new T(pos, flags, p1, p2, p3, layerHash);
}

/// The object-type row of enemy class `T` (its kType, kPreload or else kSpriteSet, and create) under scene
/// `layer`.
template <class T> IceSetObjInfo objectRow(int32_t layer, float spawnMargin)
{
    IceSetObjInfo info;
    info.type = T::kType;
    info.layer = layer;
    if constexpr (requires { T::kPreload; })
    {
        info.preload = T::kPreload;
    }
    else
    {
        info.preload = T::kSpriteSet;
    }
    info.create = T::create;
    info.spawnMargin = spawnMargin;
    return info;
}

/// objectRow under the class's own kLayer and kSpawnMargin: what a class names as its typeRow.
template <class T> IceSetObjInfo typeRow()
{
    return objectRow<T>(T::kLayer, T::kSpawnMargin);
}

/// Logs once per owner and flags value that the flags lie outside a table of `size` entries.
void logFlagsPastTable(const char* owner, uint32_t flags, size_t size);
/// The entry of `table` for placement `flags`; flags past the table take `fallback`, with one log line.
template <class T, size_t N>
const T& tableAt(uint32_t flags, const std::array<T, N>& table, const T& fallback, const char* owner)
{
    if (flags < N)
    {
        return table[flags];
    }
    logFlagsPastTable(owner, flags, N);
    return fallback;
}

/// Debris in one-piece bursts, piece i playing motions[i] from position + offsets[i] (x negated by
/// `xSign`), thrown at `speed` along baseAngle + angles[i] (radians; a piece without an angle takes the
/// base angle, one without an offset none).
struct Debris
{
    const char* spriteSet = nullptr;
    std::span<const uint32_t> motions;
    std::span<const IceVector3> offsets;
    std::span<const float> angles;
    float baseAngle = 0.0f;
    float speed = 0.0f;
    /// Each piece's angle deviates by up to spread × π/2 either side, its speed lies between speed ×
    /// (1 − speedVariance) and speed (both in [0, 1]; none by default).
    float spread = 0.0f;
    float speedVariance = 0.0f;
    IceVector3 gravity;
    int32_t mode = cEffBrokenPiece::kModeFree;
    uint8_t mirrorX = 0;
    /// The launch is mirrored about the floor's normal (the pieces fly upward).
    bool reflect = false;
    /// Each piece starts at a random point of a box this wide and high about its own start.
    float jitterX = 0.0f;
    float jitterY = 0.0f;
    /// How far outside the screen a piece may go before it is removed.
    float cullDistance = 32.0f;
    /// Pixels per frame a piece bounces off the ground with (the bouncing modes).
    float bounceSpeed = 0.0f;
};
/// Makes the pieces under the effect layer; answers how many were made (none without a scene or sprite
/// set).
int32_t spawnDebris(const Debris& debris, const IceVector3& position, float xSign, uint32_t owner);

/// The coin burst: `count` coins ("coineff") of `spriteSet` thrown up from `position`, bouncing once;
/// null without a scene, the sprite set, or for a count outside 1 to kMaxCoins.
inline constexpr int32_t kMaxCoins = 8;
cEffBrokenPiece* spawnCoinBurst(const IceVector3& position, uint32_t owner, const char* spriteSet,
                                int32_t count);

/// The ice-block request of a work's held sequence: its label, the freeze and thaw motions, the box.
cActWork::FreezeBlock makeFreezeBlock(const TitleUtil::cObjSeq& holder, uint32_t freezeMotion,
                                      uint32_t thawMotion, const IceObjAdjust::Shape& box);
/// The wince request of a work's held sequence: its label only, so the animation holds while it winces.
cActWork::FreezeBlock makeHoldBlock(const TitleUtil::cObjSeq& holder);

/// The world position of node `nodeHash` of the held sequence (a muzzle such as "Shell_pos"); the work's
/// centre when the sequence lacks the node or no scene is current.
IceVector3 muzzle(const TitleUtil::cObjSeq& holder, uint32_t nodeHash, cHitWork& work);
/// muzzle, and one log line for `owner` the first time its sequence lacks the node.
IceVector3 muzzleOrLog(const TitleUtil::cObjSeq& holder, uint32_t nodeHash, cHitWork& work,
                       const char* owner);

/// The hit-parameter id of the attacking side of a hit record; −1 without one.
int32_t attackerParamId(const cHitWork::IceHitRecord& record);
/// The attack flags of the attacking side of a hit record; 0 without one.
uint32_t attackerFlags(const cHitWork::IceHitRecord& record);

/// `prefix` followed by `number` in decimal; a number negative as a signed word adds nothing.
std::string markerName(const char* prefix, uint32_t number);
/// The named point `name` of the running scene's placement data as (x, y, 0); false, `out` untouched,
/// without a scene, its placement data or such a point.
bool findNamedPoint(const std::string& name, IceVector3& out);
} // namespace cEmKit
