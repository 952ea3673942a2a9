/*
 * Drives the crumbling block. The constructor loads its sprites, plays the first crack and sets
 * its one-way body. main runs breakBefore until the block breaks, then bursts it into pieces,
 * plays the break sound and ends it through cGmkBreakable::endBroken. breakBefore adds the frame's
 * time step to the standing time while isPlayerOnTop holds, maps that time to a crack stage with
 * crackStageFor, and sheds crumbs whenever the stage changes, the break included.
 */
#include "game/gimmick/cGmk05.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cUnitSheet.h"
#include "game/gimmick/cGmkBreakable.h"
#include "game/player/cPlWork.h"

#include <cmath>

namespace
{
/// The block's half side, pixels.
constexpr float kHalf = 8.0f;
/// Jitter and spread of both bursts.
constexpr float kJitter = 16.0f;
constexpr float kSpread = 0.5f;
} // namespace

cGmk05::cGmk05(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mMotionLabel("main")
{
    setTypeIndex(kIndex);
    setHitEffectKind(kEffectSpark);
    if (mSeq.set(kSpriteSet, this, kDrawLayer))
    {
        (void)mSeq.play(kCracks[0], true);
    }
    else
    {
        // Unseen, the block still bears the player and crumbles as it should.
        cGmkBreakable::logMissingSprites("cGmk05", kSpriteSet);
    }
    setObjAdjust(kBody, kBodyAttribute);
    setPos(pos);
}

cGmk05::~cGmk05()
{
    mSeq.release();
}

IceWorkBase* cGmk05::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk05(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk05::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk05::create, kSpawnMargin};
}

bool cGmk05::isPlayerOnTop() const
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    const cHitWork::MoveBody* body = cPlWork::getBodyBox(player);
    if (!cPlWork::isOnGround(player) || body == nullptr)
    {
        return false;
    }
    const IceVector3 feet = cPlWork::getPositionRef(player);
    const IceVector3 at = getLocalMatrix().getTranslation();
    // The feet strip spans [feet.y − 1, feet.y]; the block [at.y − 16, at.y].
    const float dx = std::fabs(feet.x - at.x);
    const float dy = std::fabs((feet.y - 0.5f) - (at.y - kHalf));
    // Both shapes are taken as a centre and a half extent and tested for overlap, with touching
    // counted. The strip's centre lies 0.5 below the feet and the block's 8 below its top. Feet
    // level with the top give a dy of 7.5; feet 1 pixel above it give 8.5, still on; feet 1.5
    // above give 9, off.
    return dx <= body->width * 0.5f + kHalf && dy <= 0.5f + kHalf;
}

int32_t cGmk05::crackStageFor(float standingTime)
{
    for (size_t i = 0; i < kThresholds.size(); ++i)
    {
        // With thresholds 0, 40, 80 and 120, a time of 0 is stage 0, 1-40 is stage 1, 50 gives
        // stage 2, 81-120 is stage 3 and anything above 120 is kBroken. Any positive standing time
        // already passes stage 0.
        if (standingTime <= kThresholds[i])
        {
            return static_cast<int32_t>(i);
        }
    }
    return kBroken;
}

void cGmk05::burst(std::span<const uint32_t> motions, float speedFactor)
{
    cGmkDebris debris(kSpriteSet, motions, static_cast<uint32_t>(motions.size()), cGmkDebris::kDown,
                      getPos() + IceVector3(0.0f, kBody.offsetY, 0.0f), speedFactor);
    debris.setJitter(kJitter, kJitter).setSpread(kSpread);
    (void)cGmkBrokenPiece::launch<cBrokenPiece>(debris, getPlacement());
}

void cGmk05::createBrokenPiece()
{
    // The final burst throws seven pieces at speed factor 3, against 0.1 for the two crumbs of a
    // crack.
    burst(kPieces, 3.0f);
}

void cGmk05::createCrumbs()
{
    burst(kCrumbs, 0.1f);
}

bool cGmk05::breakBefore(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isPlayerOnTop())
        {
            mStandingTime += getTimeStep();
            const int32_t stage = crackStageFor(mStandingTime);
            if (stage != mCrackStage)
            {
                // This also runs on the change to kBroken, so the break sheds crumbs before the
                // pieces burst.
                createCrumbs();
            }
            mCrackStage = stage;
            if (stage == kBroken)
            {
                break;
            }
            // Started again on every frame the player stands on the block.
            (void)mSeq.play(kCracks[static_cast<size_t>(stage)], true);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk05::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cGmk05::breakBefore, new IceCoArgs);
    createBrokenPiece();
    {
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kBreakSound, cGmkBreakable::kSoundFlags, 0.0f, cGmkBreakable::kSoundGroup);
    }
    cGmkBreakable::endBroken(*this);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk05Types[] = {cGmk05::kType};
constexpr uint32_t kGmk05Sounds[] = {cGmk05::kBreakSound};
} // namespace

const cUnitSheet cUnitSheets::kGmk05 = {"gimmick 05, the breakable door", kGmk05Types, kGmk05Sounds, {}, {}};
