/*
 * Runs the hanging weight as a coroutine with three states. It hangs until isPlayerBelow finds the
 * player under it or reactToDamage has recorded a new contact. On release it starts an endless
 * accelerating fall on the Y channel, switches the body to the fall motion, hides the string and
 * rewrites the map chips as fallen. Each frame main moves the body against the map by the motion
 * delta. Once the ground flag is set it bursts into debris if a player exists, shakes the camera,
 * plays both landing sounds and ends. A refused placement ends at its first update and does none
 * of this.
 */
#include "game/gimmick/cGmk09.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/gimmick/cGmkChips.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr uint32_t kMotionWait = IceNameHash("Wait");
constexpr uint32_t kMotionString = IceNameHash("String_Wait");
constexpr uint32_t kMotionFall = IceNameHash("Fall");
/// Piece i plays entry i.
constexpr std::array<uint32_t, cGmk09::kPieces> kPieceMotions = {
    IceNameHash("Hahen01"), IceNameHash("Hahen01"), IceNameHash("Hahen02"), IceNameHash("Hahen02"),
    IceNameHash("Hahen02"), IceNameHash("Hahen03"), IceNameHash("Hahen03"), IceNameHash("Hahen03"),
    IceNameHash("Hahen04"), IceNameHash("Hahen04"),
};
/// The sequences hang half the weight's height above its feet.
const IceVector3 kSeqOffset(0.0f, 16.0f, 0.0f);
// Used as the centre offset; it is kSeqOffset reversed.
const IceVector3 kCentreOffset(0.0f, -16.0f, 0.0f);
// A quarter turn in radians, handed to every debris burst as its angle.
constexpr float kUp = 1.5707964f;
} // namespace

cGmk09::cGmk09(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mLabel("main")
{
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    setPos(pos);
    // Flags index kSpriteSets directly, so any value of 2 or more must be refused before the
    // lookup.
    if (flags >= kSpriteSets.size())
    {
        // Only two looks exist: the placement is not a weight and is left as it stands.
        std::fprintf(stderr, "cGmk09: flags %u name no look of the weight; it is removed.\n", flags);
        // Returning early leaves mBody and mString null; main checks mRefused first, so they are
        // never used.
        mRefused = true;
        return;
    }
    const char* spriteSet = kSpriteSets[flags];
    if (!isResourceLoaded(spriteSet))
    {
        cMissingData::logOnce(spriteSet, "cGmk09: the weight's sprite set is not loaded; the weight is removed.");
        mRefused = true;
        return;
    }
    // Only the body's sequence has its hit boxes bound. The string is a separate sequence so that
    // release can hide it on its own.
    mBody = makeSeq(spriteSet, kMotionWait);
    bindObjSeqHits(*mBody);
    mString = makeSeq(spriteSet, kMotionString);
    setHitEffectKind(kEffectSpark);
    setMoveBody(kMoveBody);
    setCenterOffset(kCentreOffset);
    // Marking at construction shows the hanging chips from the moment the weight is placed.
    markMapHanging();
}

IceWorkBase* cGmk09::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk09(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk09::typeRow()
{
    // The preload string names both looks, so either flag value finds its set loaded.
    return makeRow(kType, kPreload, &cGmk09::create, kSpawnMargin);
}

IceObjSeq* cGmk09::makeSeq(const char* spriteSet, uint32_t motion)
{
    IceObjSeq* seq = createObjSeq(spriteSet);
    seq->setLayer(kDrawLayer);
    (void)seq->play(motion, mLabel, 0.0f);
    // Both sequences share kSeqOffset, so string and body draw from the same point.
    seq->getLocalMatrix().translate(kSeqOffset);
    return seq;
}

bool cGmk09::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Only a new contact counts as a strike. mContact keeps the overlap centre for the spark
    // spawned on release, and the base reaction still runs for every contact.
    if (newContact)
    {
        mStruck = 1;
        mContact = getHitOverlapCenter(record);
    }
    return cActWork::reactToDamage(record, newContact, result);
}

bool cGmk09::isPlayerBelow()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    const IceVector3 pos = getPos();
    bool found = false;
    // Without ground below, floor becomes the lowest float, so any height under the weight counts.
    // Example: weight at (100, 200) with ground at 120. A body centre at (106, 150) passes (92 ≤
    // 106 ≤ 108 and 120 ≤ 150 ≤ 200); one at x 109 fails.
    const float ground = findGround(pos, 0, found);
    const float floor = found ? ground : -std::numeric_limits<float>::max();
    const IceVector3& p = player.bodyCenter;
    return pos.x - kReleaseReach <= p.x && p.x <= pos.x + kReleaseReach && floor <= p.y && p.y <= pos.y;
}

void cGmk09::markMap(uint16_t top, uint16_t bottom)
{
    IceScroll* map = cGmkChips::currentMap();
    if (map == nullptr)
    {
        return;
    }
    const IceVector3 pos = getPos();
    // Cells are 16 pixels square. Example: a weight at (100, 200) writes column 6, top at row
    // floor(232 / 16) = 14 and bottom at row 15.
    const auto column = static_cast<int32_t>(std::floor(pos.x / 16.0f));
    const auto row = static_cast<int32_t>(std::floor((pos.y + 32.0f) / 16.0f));
    // The map refuses a cell outside its first layer (and a map without layers has none).
    (void)map->setChipIndex(0, column, row, top);
    (void)map->setChipIndex(0, column, row + 1, bottom);
}

void cGmk09::markMapHanging()
{
    markMap(kChipHangingTop, kChipHangingBottom);
}

void cGmk09::markMapFallen()
{
    markMap(kChipFallenTop, kChipFallenBottom);
}

cGmk09::cBrokenPiece* cGmk09::createBrokenPiece(uint32_t variant, const IceVector3& position,
                                                uint32_t layerData)
{
    // Any variant other than 0 or 1 gives null before any debris is built.
    if (variant >= kSpriteSets.size())
    {
        return nullptr;
    }
    cGmkDebris debris(kSpriteSets[variant], kPieceMotions, kPieces, kUp, position, kPieceSpeed);
    // Each setter returns the debris, so the settings chain before launch.
    debris.setJitter(kJitter, kJitter)
        .setSpread(kPieceSpread)
        .setSpeedVariance(kPieceSpeedVariance)
        .setMode(cEffBrokenPiece::kModeFree)
        .setLife(-1.0f);
    return cGmkBrokenPiece::launch<cBrokenPiece>(debris, layerData);
}

bool cGmk09::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mRefused)
    {
        // Ended unreported: the set layer may place it again.
        clearHitFlags(kHitActive);
        requestEnd();
        ICE_CO_END();
    }
    for (;;)
    {
        // The post-process advanced the fall; the move is taken here against the map.
        movePosWithParams(getMotion().getDelta(), kMoveBody, isOnGroundFlag() != 0, true);
        if (mState == kStateHanging)
        {
            // Neither trigger yet: the weight stays hanging and checks again next frame.
            if (!isPlayerBelow() && mStruck == 0)
            {
                ICE_CO_YIELD();
                continue;
            }
            // A spark appears only for a strike, at the recorded contact. A release by the player
            // underneath spawns none.
            if (mStruck != 0)
            {
                spawnHitEffect(getHitEffectKind(), mContact);
            }
            mState = kStateReleased;
        }
        if (mState == kStateReleased)
        {
            // This branch runs once, because the state moves straight on to falling. The yield
            // puts the ground check off until the fall has moved the body at least once.
            getMotion().startMove(IceObjMotion::kPosY,
                                  IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless, kFallDistance,
                                  kFallTime);
            (void)mBody->play(kMotionFall, mLabel, 0.0f);
            mString->setVisible(false);
            markMapFallen();
            mState = kStateFalling;
            ICE_CO_YIELD();
            continue;
        }
        // Falling ends only on the ground flag. With no ground below, the loop keeps yielding.
        if (isOnGroundFlag() != 0)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // The look comes from the placement flags, which the constructor has already checked against
    // kSpriteSets.
    if (cActWork::getPlayer() != nullptr)
    {
        (void)createBrokenPiece(getFlags(), getPos(), getPlacement());
    }
    shakeCameraVertical(kShake, kShakeFrames);
    {
        // One player handle serves both landing sounds.
        IceSSoundEng::IcePlayer::SPtr sound;
        playSound(sound, kSoundLand, kSoundLandFlags, 0.0f, kGroupAction);
        playSound(sound, kSoundCrash, kSoundCrashFlags, 0.0f, kGroupAction);
    }
    // The Y channel is zeroed and the move stopped so the body holds where it landed. Dropping
    // kHitActive then takes its boxes out of play before it ends.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, 0.0f, std::numeric_limits<float>::max());
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    setFinished();
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk09Types[] = {cGmk09::kType};
// Both landing sounds are listed with the weight's one type.
constexpr uint32_t kGmk09Sounds[] = {cGmk09::kSoundLand, cGmk09::kSoundCrash};
} // namespace

const cUnitSheet cUnitSheets::kGmk09 = {"gimmick 09, the hanging weight", kGmk09Types, kGmk09Sounds, {}, {}};
