/*
 * Shared enemy helpers as free functions over a work passed in; they keep no state beyond two file
 * constants and a constant coin-motion table. The motion helpers turn speeds and hop shapes into
 * per-frame animator channels. The step helpers then move the work by the animator's delta,
 * through the map or straight, once or with extra animator updates. The map probes read the wall
 * flags left by the last move, or query ground, wall and platform attributes at points ahead.
 * Other helpers build effect descriptors, ice-block requests and muzzle points from a held sprite
 * sequence, and log missing data once each through cMissingData.
 */
#include "game/enemy/cEmKit.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSceneContext.h"
#include "game/actor/cCellMove.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cWork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
// The largest float, used as a channel duration, so a walk or hop channel keeps running until
// something replaces it.
constexpr float kEmKitEndless = std::numeric_limits<float>::max();
constexpr uint32_t kCoinMotion = IceNameHash("coineff");
} // namespace

void cEmKit::playSound(cWork& work, const SoundRecord& sound)
{
    IceSSoundEng::IcePlayer::SPtr handle;
    // The handle is a local dropped on return, so nothing here can stop or track the sound
    // afterward; the delay is 0 and the group is the action group.
    work.playSound(handle, sound.hash, sound.flags, 0.0f, static_cast<int32_t>(cWork::kGroupAction));
}

void cEmKit::playSoundAnywhere(cWork& work, const SoundRecord& sound)
{
    IceSSoundEng::IcePlayer::SPtr handle;
    // Naming cWork:: in the call turns off virtual dispatch, so cWork's own playSound runs even
    // when the work's class overrides it.
    work.cWork::playSound(handle, sound.hash, sound.flags, 0.0f, static_cast<int32_t>(cWork::kGroupAction));
}

float cEmKit::motionLength(const IceObjSeq* seq, uint32_t hash)
{
    // Either null pointer answers 0, so callers can time against a missing sequence without
    // checking it first.
    if (seq == nullptr || seq->getSetup() == nullptr)
    {
        return 0.0f;
    }
    return seq->getSetup()->getSequenceLength(*seq, hash);
}

float cEmKit::motionRest(const IceObjSeq* seq)
{
    if (isShotSeqEnded(seq))
    {
        // Only past this test is seq->getPlayer() dereferenced.
        return 0.0f;
    }
    const IceObjSeq::IcePlayer* player = seq->getPlayer();
    // Clamped at 0, so a play time past the length reads as no time left rather than a negative
    // count.
    return std::max(0.0f, player->getLength() - player->getPlayTime());
}

void cEmKit::startWalkChannel(cWork& work, float pxPerSecond, int32_t sign)
{
    // Speeds are per second and channels are per frame, so the speed is divided by 60: 120 px/s
    // toward sign −1 gives −2 px per frame. Any negative sign means left; zero or positive means
    // right.
    work.setMotionChannelEntry(IceObjMotion::kPosX, (sign < 0 ? -1.0f : 1.0f) * pxPerSecond / 60.0f,
                               kEmKitEndless);
}

bool cEmKit::startHopChannel(cWork& work, int32_t sign, float width, float height, float frames)
{
    // Written as a negated greater-than, so NaN frames, for which every comparison is false, are
    // refused along with zero and negative ones.
    if (!(frames > 0.0f))
    {
        return false;
    }
    const float half = frames / 2.0f;
    // y follows v0·t + a·t²/2 with its apex at half. Width 64, height 32 and 32 frames give half
    // 16, x speed 2, v0 4 and acceleration −0.25, so y peaks at 32 on frame 16 and is back at 0 on
    // frame 32.
    const float acceleration = -2.0f * height / (half * half);
    work.setMotionChannelEntry(IceObjMotion::kPosX, (sign < 0 ? -1.0f : 1.0f) * width / frames,
                               kEmKitEndless);
    work.setMotionChannel(IceObjMotion::kPosY, 2.0f * height / half, acceleration, kEmKitEndless);
    return true;
}

float cEmKit::freeFallTime(float distance, float acceleration)
{
    // The signs of both inputs are dropped, so rises and falls are timed alike.
    const float a = std::fabs(acceleration);
    if (a == 0.0f)
    {
        // Zero acceleration would divide by zero, so one frame is answered instead.
        return 1.0f;
    }
    // From d = a·t²/2, a distance of 32 under 0.25 gives sqrt(256) = 16 frames. The one-frame
    // floor keeps tiny drops from timing as zero.
    return std::max(1.0f, std::sqrt(2.0f * std::fabs(distance) / a));
}

void cEmKit::postStep(cActWork& work, const cHitWork::MoveBody& body, int32_t extraSteps)
{
    // The first move uses the delta the animator already computed this frame; standing follows the
    // ground flag, and bodies are on.
    work.movePosWithParams(work.getMotion().getDelta(), body, work.isOnGroundFlag() != 0, true);
    for (int32_t i = 0; i < extraSteps; ++i)
    {
        // Each extra pass updates the animator before moving, so extraSteps 1 makes two moves per
        // call.
        stepAgain(work, body);
    }
}

void cEmKit::stepAgain(cHitWork& work, const cHitWork::MoveBody& body)
{
    // The update must come first; moving before it would repeat the previous delta.
    work.getMotion().update();
    work.movePosWithParams(work.getMotion().getDelta(), body, work.isOnGroundFlag() != 0, true);
}

int32_t cEmKit::blockedSide(const cHitWork& work)
{
    // Right is tested first, so a work blocked on both sides reports +1.
    if (work.isWallRight() != 0)
    {
        return 1;
    }
    return work.isWallLeft() != 0 ? -1 : 0;
}

bool cEmKit::isBlockedAhead(const cHitWork& work, int32_t sign)
{
    return (sign < 0 ? work.isWallLeft() : work.isWallRight()) != 0;
}

int32_t cEmKit::blockedSideAhead(cHitWork& work, int32_t moveSign, int32_t facing, float reach)
{
    // A platform hit is reported relative to facing: moving the way it faces gives +1, backing up
    // gives −1.
    const int32_t side = moveSign == facing ? 1 : -1;
    if (const IceObjAdjustRoot* ring = cCellMove::currentRing(); ring != nullptr)
    {
        const IceVector3 p = work.getPos();
        const float x = p.x + static_cast<float>(moveSign) * reach;
        // The probe is a zero-size box at feet height, reach pixels along moveSign; only a solid,
        // non-one-way body counts.
        const IceObjAdjust* body = ring->findOverlap(cCellMove::ownerKey(work), x, p.y, 0.0f, 0.0f, 0);
        if (body != nullptr && cCellMove::shapeOf(body->getAttribute()) == cCellMove::kShapeSolid &&
            !cCellMove::isOneWay(body->getAttribute()))
        {
            return side;
        }
    }
    // Without a ring or a matching body, the wall flags of the last move decide, mapped to facing:
    // a work facing −1 with a left wall (−1) gets +1.
    const int32_t wall = blockedSide(work);
    if (wall == 0)
    {
        return 0;
    }
    return wall == facing ? 1 : -1;
}

bool cEmKit::isWallAhead(cHitWork& work, int32_t sign, float distance, float height)
{
    const IceVector3 pos = work.getPos();
    // There are two heights, one sub-pixel above the feet and one sub-pixel under half the height,
    // so low and mid-height walls are both seen; either one within distance is enough.
    for (const float y : {pos.y + TitleUtil::kSubPixel, pos.y + height * 0.5f - TitleUtil::kSubPixel})
    {
        const IceVector3 probe(pos.x, y, pos.z);
        bool found = false;
        const float face = sign < 0 ? work.findWallLeft(probe, 0, found) : work.findWallRight(probe, 0, found);
        // The gap is measured from the work's x to the face as an absolute value, and only when
        // the probe actually found a wall.
        if (found && std::fabs(face - pos.x) <= distance)
        {
            return true;
        }
    }
    return false;
}

bool cEmKit::findJumpTarget(cHitWork& work, int32_t sign, float ahead, float top, float depth, float& landingY)
{
    const IceVector3 pos = work.getPos();
    // With ahead 16, top 24 and depth 48, the probe sits 16 px forward and 24 px above the feet.
    // Ground 8 px below the feet then lies 32 below the probe and is taken.
    const IceVector3 probe(pos.x + (sign < 0 ? -ahead : ahead), pos.y + top, pos.z);
    bool found = false;
    const float ground = work.findGround(probe, 0, found);
    // Ground above the probe means the probe started inside a block: no spot to land on there.
    if (!found || ground > probe.y || probe.y - ground > depth)
    {
        return false;
    }
    // landingY is written only on success.
    landingY = ground;
    return true;
}

void cEmKit::logFlagsPastTable(const char* owner, uint32_t flags, size_t size)
{
    char key[128];
    // The key holds owner and flags, so logOnce repeats nothing for the same pair while other
    // flags values still log. snprintf cuts overlong text to the buffer.
    std::snprintf(key, sizeof key, "flags %s %u", owner, flags);
    char line[192];
    std::snprintf(line, sizeof line, "%s: placement flags %u lie past its table of %zu; it takes its default.",
                  owner, flags, size);
    cMissingData::logOnce(key, line);
}

int32_t cEmKit::spawnDebris(const Debris& debris, const IceVector3& position, float xSign, uint32_t owner)
{
    int32_t made = 0;
    // There is one burst per motion entry. offsets and angles may be shorter; a missing entry
    // falls back to a zero offset or the base angle.
    for (size_t i = 0; i < debris.motions.size(); ++i)
    {
        IceVector3 offset = i < debris.offsets.size() ? debris.offsets[i] : IceVector3();
        // Only x is mirrored: xSign −1 turns offset (8, 4) into (−8, 4).
        offset.x *= xSign;
        const float angle = debris.baseAngle + (i < debris.angles.size() ? debris.angles[i] : 0.0f);
        cEffBrokenPiece::Desc desc;
        desc.count = 1;
        desc.spriteSet = debris.spriteSet;
        // Each desc spans the single motion at i, so piece i plays motions[i] only.
        desc.motions = debris.motions.subspan(i, 1);
        desc.position = position + offset;
        desc.jitterX = debris.jitterX;
        desc.jitterY = debris.jitterY;
        desc.gravity = debris.gravity;
        desc.cullDistance = debris.cullDistance;
        desc.mode = debris.mode;
        desc.mirrorX = debris.mirrorX;
        desc.bounceSpeed = debris.bounceSpeed;
        cEffBrokenPiece::Scatter scatter;
        // An angle of 0 throws along +x, and π/2 throws straight along +y.
        scatter.direction = IceVector3(std::cos(angle), std::sin(angle), 0.0f);
        scatter.speed = debris.speed;
        scatter.spread = debris.spread;
        scatter.speedVariance = debris.speedVariance;
        scatter.reflect = debris.reflect;
        scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
        if (const cEffBrokenPiece* burst = cEffBrokenPiece::create(desc, scatter, owner))
        {
            // This counts the pieces the effect actually holds; a burst that is not created adds
            // nothing, so the result can be below motions.size().
            made += static_cast<int32_t>(burst->getPieces().size());
        }
    }
    return made;
}

cEffBrokenPiece* cEmKit::spawnCoinBurst(const IceVector3& position, uint32_t owner, const char* spriteSet,
                                        int32_t count)
{
    // Built at compile time holding kMaxCoins copies of kCoinMotion, so any allowed count takes a
    // prefix span without allocating.
    static constexpr std::array<uint32_t, kMaxCoins> motions = [] {
        std::array<uint32_t, kMaxCoins> out{};
        out.fill(kCoinMotion);
        return out;
    }();
    // Checked before the span is formed, so the span never reaches past the array.
    if (count < 1 || count > kMaxCoins)
    {
        return nullptr;
    }
    cEffBrokenPiece::Desc desc;
    desc.count = static_cast<uint32_t>(count);
    desc.spriteSet = spriteSet;
    desc.motions = std::span<const uint32_t>(motions.data(), static_cast<size_t>(count));
    desc.position = position;
    desc.jitterX = 16.0f;
    desc.jitterY = 16.0f;
    // Inverting d = a·t²/2 gives the acceleration that covers kFallDistance in kFallFrames from
    // rest.
    desc.gravity = IceVector3(0.0f, cWork::kFallDistance * 2.0f / (cWork::kFallFrames * cWork::kFallFrames), 0.0f);
    desc.cullDistance = 32.0f;
    desc.mode = cEffBrokenPiece::kModeBounceOnce;
    desc.mirrorX = 1;
    desc.bounceSpeed = 3.0f;
    cEffBrokenPiece::Scatter scatter;
    // The coins are aimed straight along +y; spread and speedVariance then scatter them.
    scatter.direction = IceVector3(0.0f, 1.0f, 0.0f);
    scatter.speed = 8.0f;
    scatter.spread = 0.4f;
    scatter.speedVariance = 0.6f;
    return cEffBrokenPiece::create(desc, scatter, owner);
}

cActWork::FreezeBlock cEmKit::makeFreezeBlock(const TitleUtil::cObjSeq& holder, uint32_t freezeMotion,
                                              uint32_t thawMotion, const IceObjAdjust::Shape& box)
{
    cActWork::FreezeBlock request;
    request.seq = holder.getObjSeq();
    request.label = holder.getLabel();
    request.freezeMotion = freezeMotion;
    request.thawMotion = thawMotion;
    request.iceShape = box;
    return request;
}

cActWork::FreezeBlock cEmKit::makeHoldBlock(const TitleUtil::cObjSeq& holder)
{
    // Only seq and label are set; the motions and the shape keep FreezeBlock's defaults.
    cActWork::FreezeBlock request;
    request.seq = holder.getObjSeq();
    request.label = holder.getLabel();
    return request;
}

IceVector3 cEmKit::muzzle(const TitleUtil::cObjSeq& holder, uint32_t nodeHash, cHitWork& work)
{
    // The node's world matrix is in the scene graph's space, which the camera moves; the transforms up to
    // the scene's root give the node in the world the works move in.
    IceObjSeq* seq = holder.getObjSeq();
    const IceObjSeq::IceNode* node = seq != nullptr ? seq->findNode(nodeHash) : nullptr;
    const IceSceneContext* context = IceSSceneContext::current();
    const IceObjParams* root = context != nullptr ? context->getRootTransform() : nullptr;
    // A null sequence, a missing node or no current scene all fall back to the work's centre.
    if (node == nullptr || root == nullptr)
    {
        return work.getCenterPos();
    }
    IceMatrix matrix;
    // The matrices are accumulated from the node up to the root, so the translation of the result
    // is the node's point in world space.
    node->accumulateMatrix(root, matrix);
    return matrix.getTranslation();
}

void cEmKit::moveFree(cHitWork& work, const cHitWork::MoveBody& body)
{
    work.movePosWithParams(work.getMotion().getDelta(), body, false, false);
}

void cEmKit::mirrorToFacing(cActWork& work)
{
    IceObjMotion& motion = work.getMotion();
    // fabs keeps the magnitude, so repeated calls don't toggle: a scale of −1.5 becomes 1.5 for
    // direction −1 and −1.5 for direction 1.
    const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
    motion.setValue(IceObjMotion::kScaleX, work.getDirection() == 1 ? -scale : scale);
    motion.apply();
}

bool cEmKit::moveFreeEveryFrame(cHitWork& work, const cHitWork::MoveBody& body, IceTask::IceContext& ctx,
                                IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // The loop has no exit; it makes one moveFree per resume for as long as its owner keeps
    // resuming it.
    for (;;)
    {
        moveFree(work, body);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEmKit::stepByMotionEveryFrame(cHitWork& work, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    for (;;)
    {
        // The previous position is saved before the step, so it holds where this frame began.
        work.setPrevPos(work.getPos());
        stepByMotion(work);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEmKit::stepByMotion(cHitWork& work)
{
    // This is a plain addition with no collision, so the work passes through walls and bodies.
    work.setPosition(work.getPos() + work.getMotion().getDelta());
}

float cEmKit::groundUnder(cHitWork& work, const IceVector3& at, const cHitWork::MoveBody& body)
{
    bool found = false;
    const float y = work.findGroundUnderBox(at, body, found);
    // Falling back to at.y means a caller that moves to the result stays at the same height.
    return found ? y : at.y;
}

bool cEmKit::snapToGround(cHitWork& work, const cHitWork::MoveBody& body)
{
    bool found = false;
    const IceVector3 at = work.getPos();
    const float y = work.findGroundUnderBox(at, body, found);
    if (found)
    {
        // x and z are kept; only y is replaced.
        work.setPos(IceVector3(at.x, y, at.z));
    }
    return found;
}

bool cEmKit::setLook(cHitWork& work, TitleUtil::cObjSeq& holder, const Look& look)
{
    // The rows are set before the sprites are held, so a failed hold still leaves them set.
    work.setTypeIndex(look.typeIndex);
    work.setParamId(look.hitParamId);
    return holdSprites(work, holder, look.spriteSet, look.layer, look.bindHits);
}

bool cEmKit::holdSprites(cHitWork& work, TitleUtil::cObjSeq& holder, const char* spriteSet, int32_t layer,
                         bool bindHits)
{
    TitleUtil::cObjSeq::cSetArgs args;
    args.osbName = spriteSet;
    args.owner = &work;
    args.layer = layer;
    args.bindHits = bindHits;
    return holder.setWithHit(args);
}

bool cEmKit::leaveWithoutSprites(cHitWork& work, const IceObjSeq* seq, const char* owner, const char* spriteSet,
                                 const char* what)
{
    // When a sequence is present, this returns false and does nothing, so the caller carries on
    // normally.
    if (seq != nullptr)
    {
        return false;
    }
    leaveForMissingSprites(work, owner, spriteSet, what);
    return true;
}

void cEmKit::leaveForMissingSprites(cHitWork& work, const char* owner, const char* spriteSet, const char* what)
{
    // A null set name is replaced, so snprintf and logOnce get a real string. The key is the set
    // name alone, so two owners missing the same set log one line.
    const char* name = spriteSet != nullptr ? spriteSet : "(none)";
    char line[192];
    std::snprintf(line, sizeof line, "%s: sprite set %s is not loaded; %s is removed.", owner, name, what);
    cMissingData::logOnce(name, line);
    // The work is hidden, taken out of the hit pass, then asked to end.
    work.setVisible(false);
    work.clearHitFlags(cHitWork::kHitActive);
    work.requestEnd();
}

IceVector3 cEmKit::muzzleOrLog(const TitleUtil::cObjSeq& holder, uint32_t nodeHash, cHitWork& work,
                               const char* owner)
{
    IceObjSeq* seq = holder.getObjSeq();
    // This logs only when a sequence exists but lacks the node; a null sequence goes straight to
    // muzzle, which returns the centre without a log line.
    if (seq != nullptr && seq->findNode(nodeHash) == nullptr)
    {
        char key[96];
        // The key pairs owner and hash; %08x prints the hash as eight hex digits.
        std::snprintf(key, sizeof key, "muzzle %s %08x", owner, nodeHash);
        char line[160];
        std::snprintf(line, sizeof line, "%s: the sprite has no node %08x; it fires from its centre.", owner,
                      nodeHash);
        cMissingData::logOnce(key, line);
    }
    return muzzle(holder, nodeHash, work);
}

int32_t cEmKit::attackerParamId(const cHitWork::IceHitRecord& record)
{
    // The static_cast does no runtime check; only a null pointer is guarded, answering −1.
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    return params != nullptr ? params->paramId : -1;
}

uint32_t cEmKit::attackerFlags(const cHitWork::IceHitRecord& record)
{
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    return params != nullptr ? params->attackFlags : 0u;
}

std::string cEmKit::markerName(const char* prefix, uint32_t number)
{
    std::string name(prefix);
    // The number is read as signed: 3 gives "prefix3", while 0xFFFFFFFF reads as −1 and gives the
    // prefix alone.
    if (static_cast<int32_t>(number) >= 0)
    {
        name += std::to_string(number);
    }
    return name;
}

bool cEmKit::findNamedPoint(const std::string& name, IceVector3& out)
{
    IceSceneContext* context = IceSSceneContext::current();
    if (context == nullptr || !context->getSetData())
    {
        return false;
    }
    // dynamic_cast yields null when the resource is not set data, and that answers false.
    const auto* data = dynamic_cast<const IceResSetData*>(context->getSetData()->resource());
    const auto entry = data != nullptr ? data->findNamedEntry(name) : std::nullopt;
    if (!entry)
    {
        return false;
    }
    // z is always 0 here, whatever the entry holds.
    out = IceVector3(entry->x, entry->y, 0.0f);
    return true;
}

bool cEmKit::isGroundAhead(cActWork& work, float ahead)
{
    constexpr uint32_t kGround = 0x10;
    const IceVector3 pos = work.getPos();
    // Direction 1 faces left, as in mirrorToFacing, so the probe goes toward −x.
    const float dx = work.getDirection() == 1 ? -ahead : ahead;
    const IceVector3 probe(pos.x + dx, pos.y - TitleUtil::kSubPixel, pos.z);
    cHitWork::MoveBody point;
    point.width = 0.0f;
    point.height = 0.0f;
    point.horizontalSamples = 1;
    point.verticalSamples = 1;
    // Platform and map attributes are ORed, so the ground bit from either source is enough.
    return ((work.getPlatformAttrInBox(probe, point) | work.getMapAttrInBox(probe, point)) & kGround) != 0;
}
