/*
 * Builds boss 6's bloody rain as one shot frame holding 46 cells. Cell 0 is the frame's own
 * sequence, and cells 1-45 are extra sequences bound to its hits, all placed 8 apart along x from
 * the room's left wall. main only launches four coroutines. rain times the fall and signals the
 * boss, dispRainMoveY lifts each cell onto any parasol shelter under it and renews hit contacts
 * every frame, chkDie ends the rain early on the boss's defeat or on leaving the view, and sound
 * loops the rain sounds. Both ways out end in finish().
 */
#include "game/boss/boss06/cEshBs06BloodyRain.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss06/cBs06ShotNames.h"

namespace
{
constexpr cActWork::ViewRect kRainBodyRect = {0, 0, 32, 32};
constexpr uint32_t kRainVoiceA = 0x8002;
constexpr uint32_t kRainVoiceB = 0x8001;
/// A cell is sheltered strictly inside its shelter's span, a cell's width in from the left.
constexpr float kLeftMargin = 8.001f;
// This pulls the right edge in by a hair, so a cell lying exactly on the edge stays unsheltered.
constexpr float kRightMargin = 0.001f;

} // namespace

cEshBs06BloodyRain* cEshBs06BloodyRain::create(iBs06Owner* owner)
{
    return cBsShotFrame::create<cEshBs06BloodyRain>(owner);
}

cEshBs06BloodyRain::cEshBs06BloodyRain(iBs06Owner* owner)
    : cBsShotFrame(0, iBs06Owner::placementOf(owner), 0, owner, iBs06Owner::kSpriteFile, kDrawLayer)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setMoveBody(kMoveBody);
    setCenterOffset(IceVector3());
    setViewRect(&kRainBodyRect);
    setDirection(0);
    addHitFlags(kHitActive);
    // Without an owner, the rain is placed from the origin.
    const IceVector3 at = owner != nullptr ? owner->getOwnerPos(IceVector3()) : IceVector3();
    const float left = findWallLeftOfBox(at, kMoveBody);
    bool found = false;
    float ground = findGroundUnderBox(at, kMoveBody, found);
    // With no ground under the box, the rain stays at the owner's height.
    if (!found)
    {
        ground = at.y;
    }
    // Cell 0 sits one cell in from the wall; e.g. a wall at x 40 puts the rain and cell 0 at x 48,
    // and cell 45 at 48 + 360 = 408.
    setPos(IceVector3(left + kCellSpacing, ground, at.z));
    const char* sprite = owner != nullptr ? owner->getShotSpriteFile() : iBs06Owner::kSpriteFile;
    const uint32_t motion = cBs06ShotNames::crimsonMotion(cBs06ShotNames::kRainCell);
    (void)playCreatorMotion(motion);
    // Each extra cell gets its own sequence on the rain's layer, joins the rain's hits and plays
    // the same rain-cell motion under the rain's label.
    for (IceObjSeq*& seq : mMoreCells)
    {
        seq = createObjSeq(sprite);
        seq->setLayer(kDrawLayer);
        bindObjSeqHits(*seq);
        (void)playShotSeq(seq, getLabel(), motion);
    }
    // These are only the starting offsets; dispRainMoveY rewrites them every frame with the
    // shelter heights.
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        cell(i)->getLocalMatrix().setTranslation(
            IceVector3(kCellSpacing * static_cast<float>(i), 0.0f, 0.0f));
    }
}

IceObjSeq* cEshBs06BloodyRain::cell(int32_t i) const
{
    // There is no range check here, so i must be 0-45; getCellHeight is the checked accessor.
    return i == 0 ? getSeq() : mMoreCells[static_cast<size_t>(i - 1)];
}

float cEshBs06BloodyRain::getCellHeight(int32_t i) const
{
    // An out-of-range i reads as ground level rather than failing.
    return i >= 0 && i < kCellCount ? mHeights[static_cast<size_t>(i)] : 0.0f;
}

float cEshBs06BloodyRain::shelterHeight(iBs06Owner& boss, float x, float baseY)
{
    for (int32_t k = 0; k < kShelterCount; ++k)
    {
        iBs06Owner::cShelter s;
        if (!boss.getParasolShelter(k, s))
        {
            continue;
        }
        // Example: a shelter at x 100 and 32 wide spans 84-116, so cells with x between 92.001 and
        // 115.999 rest on it; with y 50, height 16 and the rain at 40, such a cell is raised by 58
        // - 40 = 18.
        const float left = s.x - s.width * 0.5f;
        const float right = s.x + s.width * 0.5f;
        if (left + kLeftMargin < x && x < right - kRightMargin)
        {
            // The height is the shelter's y plus half its height, taken relative to the rain's
            // base. Shelters are tried in the order 0, 1, 2, and the first match wins even when a
            // later one also holds x.
            return (s.y + s.height * 0.5f) - baseY;
        }
    }
    return 0.0f;
}

void cEshBs06BloodyRain::finish()
{
    getMotion().stopMove();
    endSelf();
}

bool cEshBs06BloodyRain::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cEshBs06BloodyRain::sound, new IceCoArgs, kGroupTablePostProc);
    launchCoroutine(&cEshBs06BloodyRain::dispRainMoveY, new IceCoArgs, kGroupAction);
    launchCoroutine(&cEshBs06BloodyRain::rain, new IceCoArgs, kGroupAction);
    launchCoroutine(&cEshBs06BloodyRain::chkDie, new IceCoArgs, kGroupWatchdog);
    ICE_CO_FINISH();
}

bool cEshBs06BloodyRain::rain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float left = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The first 10 frames are the drop before the rain lands; only then is kRainOnFloor raised.
    ICE_CO_CALL(&cEshBs06BloodyRain::waitProc, new IceCoArgswaitProc(kFallWait));
    if (iBs06Owner* boss = owner(); boss != nullptr)
    {
        boss->getStatusA().set(cBs06Status::kRainOnFloor);
    }
    // This gives 110 more frames on the floor, so the rain lasts 120 frames in all when nothing
    // ends it first.
    lo->left = kFallFrames;
    while (lo->left > 0.0f)
    {
        ICE_CO_YIELD();
        // The decrement comes after the yield, so with a step of 1 the loop yields exactly 110
        // times before left reaches 0.
        lo->left -= getTimeStep();
    }
    if (iBs06Owner* boss = owner(); boss != nullptr)
    {
        boss->getStatusA().set(cBs06Status::kRainFinished);
    }
    finish();
    ICE_CO_FINISH();
}

bool cEshBs06BloodyRain::dispRainMoveY(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // With a time step of 1, the 0.5 period has run out on every frame, so contacts are
            // cleared each frame; with a step of 0.25 they are cleared every second frame.
            mContactTimer -= getTimeStep();
            if (mContactTimer <= 0.0f)
            {
                mContactTimer = kContactPeriod;
                // The same target may be hit again.
                clearHitContacts();
            }
            iBs06Owner* boss = owner();
            const IceVector3 at = getPos();
            // Heights are recomputed from the boss's current shelters each frame, so the cells
            // follow moving parasols; with no boss, every cell drops back to 0.
            for (int32_t i = 0; i < kCellCount; ++i)
            {
                const float local = kCellSpacing * static_cast<float>(i);
                const float height = boss != nullptr ? shelterHeight(*boss, at.x + local, at.y) : 0.0f;
                mHeights[static_cast<size_t>(i)] = height;
                cell(i)->getLocalMatrix().setTranslation(IceVector3(local, height, 0.0f));
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06BloodyRain::chkDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            iBs06Owner* boss = owner();
            // This is checked before the view test, which dereferences boss.
            if (boss == nullptr || boss->getStatusB().has(cBs06Status::kKilled))
            {
                finish();
                ICE_CO_END();
            }
            // Out of the view the rain ends as at its time's end, so the boss still hears of it.
            if (isOutOfView())
            {
                boss->getStatusA().set(cBs06Status::kRainFinished);
                finish();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06BloodyRain::sound(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The timer starts at 0, so the first pair of sounds plays on the first frame and then
        // every 20 frames for as long as the rain lives.
        mSoundTimer -= getTimeStep();
        if (mSoundTimer <= 0.0f)
        {
            mSoundTimer = kSoundPeriod;
            IceSSoundEng::IcePlayer::SPtr dropped;
            playSound(dropped, kSoundA, kRainVoiceA, 0.0f, static_cast<int32_t>(kGroupAction));
            playSound(dropped, kSoundB, kRainVoiceB, 0.0f, static_cast<int32_t>(kGroupAction));
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
