/*
 * Makes boss 8's debris and one-shot effects: the pieces of a falling coin, the fragments of the
 * room's stained glass, and the burst of a "g" camel shell. The coin and glass makers each fill in
 * a cGmkDebris description and launch it; the base then calls their setupPiece once per piece, and
 * both put every piece on their draw layer. The glass maker is also handed to the stage-8 event
 * when this unit's statics are set up. The shell burst plays its motion and sound on construction,
 * then its coroutine waits out the motion and removes the effect.
 */
#include "game/boss/boss08/cEffBs08.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "game/event/cEvent08.h"
#include "game/framework/sApplication.h"

#include <cstdio>
#include <span>

namespace
{
/// The stage-8 event places the room's glass through this maker (its sizes are the burst's scatter area).
cWork* makeStageGlass(int32_t kind, const IceVector3& position, float sizeA, float sizeB, uint32_t layerTag)
{
    return cEffBs08StainedGlassParts::create(kind, position, sizeA, sizeB, layerTag);
}

// The lambda runs once while this unit's statics are initialised; its only purpose is the side
// effect of installing makeStageGlass.
[[maybe_unused]] const bool kGlassMakerSet = []
{
    cEvent08::effectMakers().glassPiece = &makeStageGlass;
    return true;
}();
} // namespace

// ---- cEffBs08CoinBrokenPiece ----

cGmkDebris cEffBs08CoinBrokenPiece::debris(const char* spriteSet, const IceVector3& position, float speed,
                                           float spreadX, float spreadY)
{
    cGmkDebris coin(spriteSet, cBs08Names::kCoinMotions, kPieces, cGmkDebris::kUp, position, 0.0f);
    // The throw has no direction of its own: its speed (0 from the coin rain) leaves along +x.
    coin.setThrow(IceVector3(), speed)
        .setJitter(spreadX, spreadY)
        .setSpread(kSpread)
        .setSpeedVariance(cGmkDebris::kSpeedVariance)
        .setMode(kModeLand)
        .setLife(kLife)
        .setMirror(false, false)
        .setBounce(0.0f);
    return coin;
}

cEffBs08CoinBrokenPiece* cEffBs08CoinBrokenPiece::create(iBsWorkOwner& creator, const IceVector3& position,
                                                         float speed, float spreadX, float spreadY)
{
    // With no owning work there is no placement to give the pieces, so nothing is launched and
    // null is returned.
    const cWork* work = creator.getOwnerWork();
    if (work == nullptr)
    {
        return nullptr;
    }
    return launch<cEffBs08CoinBrokenPiece>(debris(creator.getShotSpriteFile(), position, speed, spreadX, spreadY),
                                           work->getPlacement());
}

IceObjSeq* cEffBs08CoinBrokenPiece::setupPiece(const Desc& desc, uint32_t /*index*/)
{
    sApplication* app = sApplication::instance();
    // Without an application the random value falls back to 0, which picks the first motion.
    const uint32_t r = app != nullptr ? app->random(0) : 0u;
    // The empty check must come before the subspan, whose modulo would otherwise divide by zero.
    if (desc.motions.empty())
    {
        return nullptr;
    }
    Desc pick = desc;
    // Each piece takes one motion, chosen by the low random bit modulo the count: with the two
    // coin motions, r = 5 gives entry 1 ("stone2") and r = 4 gives entry 0.
    pick.motions = desc.motions.subspan(static_cast<size_t>(r & 1u) % desc.motions.size(), 1);
    IceObjSeq* seq = cGmkBrokenPiece::setupPiece(pick, 0);
    if (seq != nullptr)
    {
        seq->setLayer(kDrawLayer);
    }
    return seq;
}

// ---- cEffBs08StainedGlassParts ----

cGmkDebris cEffBs08StainedGlassParts::debris(int32_t type, const IceVector3& position, float spreadX,
                                             float spreadY)
{
    // An out-of-range type falls back to type 0, so the sprite-set and count tables are never
    // indexed outside their bounds.
    const auto t = static_cast<size_t>(type >= 0 && type < kTypeCount ? type : 0);
    cGmkDebris glass(kSpriteSets[t], kPieceMotions, kPieceCounts[t], cGmkDebris::kUp, position, kLaunchSpeed);
    glass.setJitter(spreadX, spreadY)
        .setSpread(kSpread)
        .setSpeedVariance(cGmkDebris::kSpeedVariance)
        .setMode(kModeFree)
        .setLife(kLife)
        .setMirror(false, false);
    return glass;
}

cEffBs08StainedGlassParts* cEffBs08StainedGlassParts::create(int32_t type, const IceVector3& position,
                                                             float spreadX, float spreadY, uint32_t spawnParam)
{
    // Unlike debris, create refuses a bad type outright, with a message and a null result.
    if (type < 0 || type >= kTypeCount)
    {
        std::fprintf(stderr, "game: stained glass of type %d: there are only types 0-2; none is made.\n", type);
        return nullptr;
    }
    return launch<cEffBs08StainedGlassParts>(debris(type, position, spreadX, spreadY), spawnParam);
}

IceObjSeq* cEffBs08StainedGlassParts::setupPiece(const Desc& desc, uint32_t index)
{
    IceObjSeq* seq = cGmkBrokenPiece::setupPiece(desc, index);
    if (seq != nullptr)
    {
        seq->setLayer(kDrawLayer);
    }
    return seq;
}

// ---- cEffBs08CamelGDead ----

cEffBs08CamelGDead* cEffBs08CamelGDead::create(cHitWork& creator, const char* spriteSet, uint32_t motion)
{
    return cEffOneShot::create<cEffBs08CamelGDead>(creator, spriteSet, motion);
}

cEffBs08CamelGDead::cEffBs08CamelGDead(cHitWork& creator, const char* spriteSet, uint32_t motion)
    : cEffOneShot(0, nullptr, creator.getPlacement(), spriteSet, kDrawLayer),
      mSpriteSet(spriteSet != nullptr ? spriteSet : ""), mMotion(motion)
{
    // The effect starts at the creator's centre rather than at its placement point.
    setPos(creator.getCenterPos());
    (void)playMotion(mMotion);
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, kSound, kVoice, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEffBs08CamelGDead::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Waits one frame at a time until the motion reports done; only then does the effect end
    // itself.
    while (!isMotionDone())
    {
        ICE_CO_YIELD();
    }
    endSelf();
    ICE_CO_FINISH();
}
