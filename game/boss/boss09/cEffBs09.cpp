/*
 * Implements boss 9's short-lived effects. Three of them are debris bursts built through
 * bs09Debris and cGmkBrokenPiece: stone chips, javelin fragments that can be mirrored, and a
 * random handful of wing fragments. Their setupPiece overrides only put each piece on the class's
 * draw layer. The warmhole, the moon-charge spark and the cutting slash are cEffWork objects, and
 * each one's main coroutine runs a fixed sequence of waits and animations and finishes with
 * requestEnd. The warmhole also runs a check coroutine that ends it early once the boss is gone or
 * has set kFlagClearShots.
 */
#include "game/boss/boss09/cEffBs09.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss09/cBs09Names.h"
#include "game/boss/boss09/cEshBs09DisasterJavelin.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudScreenMask.h"

#include <array>

namespace
{
/// The debris of boss 9's bursts: straight up within ± 45°, any speed below the launch speed, ballistic,
/// falling through everything, the common life.
constexpr float kBs09DebrisSpread = 0.5f;

// The returned description is a value that callers adjust further, through setJitter, before
// passing its desc and scatter to setup. spriteSet defaults to the shots' sheet. Only the wing
// burst passes cBs09::kSpriteFile, because its motions come from kMotions rather than kEffects.
cGmkDebris bs09Debris(std::span<const uint32_t> motions, uint32_t count, const IceVector3& position, float speed,
                      const char* spriteSet = cBs09::kShotSpriteFile)
{
    cGmkDebris burst(spriteSet, motions, count, cGmkDebris::kUp, position, speed);
    burst.setSpread(kBs09DebrisSpread)
        .setSpeedVariance(cGmkDebris::kSpeedVariance)
        .setMode(cEffBrokenPiece::kModeFree)
        .setLife(-1.0f)
        .setMirror(false, false)
        .setBounce(0.0f);
    return burst;
}

// A one-entry list holding the hash of stone1, which is index 75 of kEffects.
constexpr std::array<uint32_t, 1> kStoneMotions = {cBs09Names::kEffects[75]};
} // namespace

// ---- cEffBs09StonePiece ----

cGmkDebris cEffBs09StonePiece::debris(const IceVector3& position)
{
    cGmkDebris stone = bs09Debris(kStoneMotions, 1, position, kLaunchSpeed);
    // Stones jitter sideways only: kSpreadX on x and nothing on y. The wing burst jitters on both
    // axes.
    stone.setJitter(kSpreadX, 0.0f);
    return stone;
}

cEffBs09StonePiece* cEffBs09StonePiece::create(const cWork& creator, const IceVector3& position)
{
    return launch<cEffBs09StonePiece>(debris(position), creator.getPlacement());
}

// The base builds the piece and this only moves it to kDrawLayer. A null piece is passed through
// unchanged.
IceObjSeq* cEffBs09StonePiece::setupPiece(const Desc& desc, uint32_t index)
{
    IceObjSeq* seq = cGmkBrokenPiece::setupPiece(desc, index);
    if (seq != nullptr)
    {
        seq->setLayer(kDrawLayer);
    }
    return seq;
}

// ---- cEffBs09JavelinPiece ----

cEffBs09JavelinPiece* cEffBs09JavelinPiece::create(const cWork& creator, const IceVector3& position,
                                                   std::span<const uint32_t> motions, uint32_t count, int32_t side)
{
    // Without a layer host there is nowhere to attach the burst, so nothing is built and null is
    // returned.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    IceTSharedPointer<cEffBs09JavelinPiece> burst(new cEffBs09JavelinPiece(creator.getPlacement(), motions, side));
    const cGmkDebris debris = bs09Debris(burst->getMotions(), count, position, kLaunchSpeed);
    // Either failure returns null. Because of short-circuiting, attachToEffectLayer is tried only
    // after setup succeeds.
    if (!burst->setup(debris.getDesc(), debris.getScatter()) || !burst->attachToEffectLayer())
    {
        return nullptr;
    }
    return burst.get();
}

// Copies the caller's span into mMotions, so the span does not have to outlive create.
cEffBs09JavelinPiece::cEffBs09JavelinPiece(uint32_t spawnParam, std::span<const uint32_t> motions, int32_t side)
    : cGmkBrokenPiece(spawnParam), mMotions(motions.begin(), motions.end()), mSide(side)
{
}

IceObjSeq* cEffBs09JavelinPiece::setupPiece(const Desc& desc, uint32_t index)
{
    IceObjSeq* seq = cGmkBrokenPiece::setupPiece(desc, index);
    if (seq != nullptr)
    {
        seq->setLayer(kDrawLayer);
        // Side 1 mirrors each piece by negating the first row of its local matrix; for example, an
        // x row of (1,0,0) becomes (-1,0,0). Any other side leaves the piece as built.
        if (mSide == 1)
        {
            IceMatrix& local = seq->getLocalMatrix();
            const IceVector3 x = local.getRow(0);
            local.setRow(0, -x.x, -x.y, -x.z, 0.0f);
        }
    }
    return seq;
}

// ---- cEffBs09WarmHole ----

cEffBs09WarmHole* cEffBs09WarmHole::create(cBs09* boss, const Record& record)
{
    auto* made = new cEffBs09WarmHole(boss, record);
    // Returns null when attaching to kLayer fails, so the new object is never handed back in that
    // case.
    return cWork::attachToLayerOrFree(made, kLayer) ? made : nullptr;
}

cEffBs09WarmHole::cEffBs09WarmHole(cBs09* boss, const Record& record)
    : cEffWork(boss != nullptr ? boss->getPlacement() : 0u), mBoss(boss), mRecord(record)
{
    // The front sprite is set only if the back one succeeded, and neither plays unless both did.
    // kEffects[10] and [9] are warmhole_back and warmhole_front.
    if (mBack.set(cBs09::kShotSpriteFile, this, kBackDrawLayer) &&
        mFront.set(cBs09::kShotSpriteFile, this, kFrontDrawLayer))
    {
        (void)mBack.play(cBs09Names::kEffects[10], true);
        (void)mFront.play(cBs09Names::kEffects[9], true);
    }
    // Side 1 flips the hole by negating the x scale, for example from 1 to -1.
    if (record.side == 1)
    {
        IceObjMotion& motion = getMotion();
        motion.setValue(IceObjMotion::kScaleX, -motion.getValue(IceObjMotion::kScaleX));
    }
    setPos(record.position);
    // check runs beside main and, on each resume, tests whether the boss is still present.
    launchCoroutine(&cEffBs09WarmHole::check, new IceCoArgs, 96);
}

cEffBs09WarmHole::~cEffBs09WarmHole()
{
    mFront.release();
    mBack.release();
    mBoss = nullptr;
}

void cEffBs09WarmHole::spawnJavelin()
{
    auto* boss = static_cast<cBs09*>(mBoss.get());
    cBs09::JavelinRecord javelin;
    javelin.kind = mRecord.javelinKind;
    javelin.side = mRecord.side;
    javelin.position = mRecord.position;
    // The x sign follows the side: (1,-1,0) for side 0 and (-1,-1,0) for any other value. Only
    // side 1 flips the hole's scale, though.
    javelin.direction = IceVector3(mRecord.side == 0 ? 1.0f : -1.0f, -1.0f, 0.0f);
    javelin.openWait = mRecord.openWait;
    javelin.drawLayer = mRecord.javelinLayer;
    mJavelin = cEshBs09DisasterJavelin::create(boss, javelin);
    // Set even when create returns null.
    mLaunched = true;
}

bool cEffBs09WarmHole::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        // The player handle is a local that is discarded when the block ends, so nothing can stop
        // or track the open sound later.
        playSound(dropped, kSoundOpen, kVoice3, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    // Runs openWait, then spawns the javelin, then runs holdWait and closeWait before closing. For
    // example, waits of 30, 60 and 20 spawn the javelin after 30 and start closing after 110.
    ICE_CO_CALL(&cEffBs09WarmHole::waitProc, new IceCoArgswaitProc(mRecord.openWait));
    spawnJavelin();
    ICE_CO_CALL(&cEffBs09WarmHole::waitProc, new IceCoArgswaitProc(mRecord.holdWait));
    ICE_CO_CALL(&cEffBs09WarmHole::waitProc, new IceCoArgswaitProc(mRecord.closeWait));
    mFront.setVisible(false);
    (void)mBack.play(cBs09Names::kEffects[11], true);
    // If the back sprite has no player, the loop exits at once, so a hole whose sprites failed to
    // set up still ends.
    while (mBack.getPlayer() != nullptr && !cBsKit::isSeqEnded(mBack))
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cEffBs09WarmHole::check(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const auto* boss = static_cast<const cBs09*>(mBoss.get());
            // This can end the warmhole in the middle of main's sequence. ICE_CO_END then stops
            // this coroutine after the end request.
            if (boss == nullptr || boss->hasFlag(cBs09::kFlagClearShots))
            {
                requestEnd();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEffBs09MoonCharge ----

cEffBs09MoonCharge* cEffBs09MoonCharge::create(cHitWork& creator, int32_t stage)
{
    auto* made = new cEffBs09MoonCharge(creator, stage);
    return cWork::attachToLayerOrFree(made, kLayer) ? made : nullptr;
}

cEffBs09MoonCharge::cEffBs09MoonCharge(cHitWork& creator, int32_t stage)
    : cEffWork(creator.getPlacement()), mCreator(&creator), mStage(stage != 0 ? 1 : 0)
{
    if (mSeq.set(cBs09::kShotSpriteFile, this, kDrawLayer))
    {
        (void)mSeq.play(cBs09Names::kEffects[static_cast<size_t>(71 + mStage)], true);
    }
    sApplication* app = sApplication::instance();
    const IceVector3 camera = app != nullptr ? app->getCameraPos() : IceVector3();
    const float dx = app != nullptr ? static_cast<float>(app->random(kSpreadX)) : 0.0f;
    // Starts 200 left of the camera, shifted by random(kSpreadX), and 120 minus kBelowTop above
    // it. For example, camera (500,300) with an offset of 40 gives x = 340. Without an
    // application, both the camera position and the offset are zero.
    setPos(IceVector3(camera.x + dx - 200.0f, camera.y + 120.0f - kBelowTop, 0.0f));
    // moveProc advances the motion each frame; main only starts the moves.
    launchCoroutine(&cEffBs09MoonCharge::moveProc, new IceCoArgs, kGroupMove);
}

cEffBs09MoonCharge::~cEffBs09MoonCharge()
{
    mSeq.release();
    mCreator = nullptr;
}

bool cEffBs09MoonCharge::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The target is taken once: the spark does not follow the moon.
        auto* creator = static_cast<cHitWork*>(mCreator.get());
        // With the creator gone, the offset is a zero vector.
        const IceVector3 to = creator != nullptr ? creator->getCenterPos() - getPos() : IceVector3();
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, to.x, kFlightFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, to.y, kFlightFrames);
    }
    // Both channels were started together with the same length, so the y wait normally adds little
    // after x ends.
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cEffBs09MoonCharge::moveProc(IceContext& ctx, IceContext::Stack& st)
{
    return cBsKit::stepByMotionEachFrame(*this, ctx, st);
}

// ---- cEffBs09WingPiece ----

cEffBs09WingPiece* cEffBs09WingPiece::create(const cWork& creator, const IceVector3& position)
{
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    IceTSharedPointer<cEffBs09WingPiece> burst(new cEffBs09WingPiece(creator.getPlacement()));
    // The count equals the number of motions chosen in the constructor, and the boss's own sprite
    // file is passed because those motions come from kMotions.
    cGmkDebris debris = bs09Debris(burst->getMotions(), static_cast<uint32_t>(burst->getMotions().size()), position,
                                   kLaunchSpeed, cBs09::kSpriteFile);
    debris.setJitter(kSpread, kSpread);
    if (!burst->setup(debris.getDesc(), debris.getScatter()) || !burst->attachToEffectLayer())
    {
        return nullptr;
    }
    return burst.get();
}

cEffBs09WingPiece::cEffBs09WingPiece(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam)
{
    sApplication* app = sApplication::instance();
    // Takes kLeastPieces plus random(kMorePieces) pieces, each a random wing motion offset from
    // kWingFragment1. kFragments must stay at most 7 or the index leaves entries 49-55. Without an
    // application, it takes exactly kLeastPieces copies of wing_fragment1.
    const uint32_t count = kLeastPieces + (app != nullptr ? app->random(kMorePieces) : 0u);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t fragment = app != nullptr ? app->random() % kFragments : 0u;
        mMotions.push_back(cBs09Names::kMotions[static_cast<size_t>(cBs09Names::kWingFragment1) + fragment]);
    }
}

IceObjSeq* cEffBs09WingPiece::setupPiece(const Desc& desc, uint32_t index)
{
    IceObjSeq* seq = cGmkBrokenPiece::setupPiece(desc, index);
    if (seq != nullptr)
    {
        seq->setLayer(kDrawLayer);
    }
    return seq;
}

// ---- cEffBs09Cutting ----

cEffBs09Cutting* cEffBs09Cutting::create(cBs09* boss)
{
    auto* made = new cEffBs09Cutting(boss);
    return cWork::attachToLayerOrFree(made, kLayer) ? made : nullptr;
}

cEffBs09Cutting::cEffBs09Cutting(cBs09* boss) : cEffWork(boss != nullptr ? boss->getPlacement() : 0u), mBoss(boss)
{
    // Without a layer host mMask stays empty, and main then skips both fades.
    if (IceWorkBase::getLayerHost() != nullptr)
    {
        auto* mask = new cHudScreenMask(kDrawLayer);
        mask->attachToLayer(kMaskSceneLayer, nullptr, true);
        mMask = mask;
    }
    // The position is set once at the camera and is not updated afterwards.
    setPos(cBsKit::cameraPos());
    if (mSeq.set(cBs09::kShotSpriteFile, this, kDrawLayer))
    {
        (void)mSeq.play(cBs09Names::kEffects[79], true);
    }
}

cEffBs09Cutting::~cEffBs09Cutting()
{
    // The veil hangs under the HUD layer, not under the slash: it goes here.
    if (cWork* mask = mMask.get())
    {
        mask->requestEnd();
    }
    mMask = nullptr;
    mSeq.release();
    mBoss = nullptr;
}

cHudScreenMask* cEffBs09Cutting::getMask() const
{
    return static_cast<cHudScreenMask*>(mMask.get());
}

bool cEffBs09Cutting::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cHudScreenMask* mask = getMask())
    {
        // Fades the mask from clear black to kDarkness alpha over kFadeFrames, then back to clear.
        // Each wait re-reads getMask(), so a mask that is gone stops the wait.
        mask->startFade({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, kDarkness}, kFadeFrames);
    }
    while (getMask() != nullptr && getMask()->isFading())
    {
        ICE_CO_YIELD();
    }
    if (cHudScreenMask* mask = getMask())
    {
        mask->startFade({0.0f, 0.0f, 0.0f, kDarkness}, {0.0f, 0.0f, 0.0f, 0.0f}, kFadeFrames);
    }
    while (getMask() != nullptr && getMask()->isFading())
    {
        ICE_CO_YIELD();
    }
    // Then waits for slasheff, which has been playing since construction and may already be over.
    while (mSeq.getPlayer() != nullptr && !cBsKit::isSeqEnded(mSeq))
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}
