/*
 * Implements boss 9's two scripted backdrops and hands their makers to the stage-8 event. Each
 * backdrop idles in its main coroutine until a boss is linked through setBoss. It then launches
 * kGroupAction coroutines that read the boss's flag word every frame through bossHas. The star
 * field's parallax runs from the start; its panel slide and moon hiding need the boss. The tower
 * plays a slowing animation burst on each travel, and after the death flag it sinks and carries
 * whoever stands on it. waitTravelling is the shared sub-coroutine that both travel loops call
 * before each travel.
 */
#include "game/boss/boss09/cEffBs09Scr.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/core/IceTaskNode.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/boss/boss09/cBs09.h"
#include "game/event/cEvent08.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"

#include <cmath>

ICE_DEFINE_DTI(cEffBs09ScrStar, IceTaskNode)
ICE_DEFINE_DTI(cEffBs09ScrTower, IceTaskNode)

namespace
{
/// The stage-8 event makes the second battle's backdrops through these makers.
cWork* makeStageStar(const IceVector3& position, uint32_t layerTag)
{
    return cEffBs09ScrStar::create(position, layerTag);
}

cWork* makeStageTower(const IceVector3& position, uint32_t layerTag)
{
    return cEffBs09ScrTower::create(position, layerTag);
}

// This lambda runs during static initialisation and stores both makers in cEvent08's table, so the
// event can make these backdrops without naming their classes; the bool itself is never read.
[[maybe_unused]] const bool kBs09BackdropMakersSet = []
{
    cEvent08::effectMakers().scrStar = &makeStageStar;
    cEvent08::effectMakers().scrTower = &makeStageTower;
    return true;
}();

/// Both backdrops miss a set under one name, so each missing set is said once.
constexpr const char* kBackdropOwner = "cEffBs09Scr";

/// Loads `set` into `holder` on `layer` and plays `motion`; says so once when the set is missing.
bool loadBackdrop(TitleUtil::cObjSeq& holder, const char* set, cWork* owner, int32_t layer, uint32_t motion)
{
    // A missing set is reported and its motion is never played; the false return lets callers skip
    // placing or showing that sequence.
    if (!holder.set(set, owner, layer))
    {
        cMissingData::report(kBackdropOwner, "sprite set", set, "the backdrop is not drawn");
        return false;
    }
    (void)holder.play(motion, true);
    return true;
}

} // namespace

// ---- cEffBs09Backdrop ----

cEffBs09Backdrop::~cEffBs09Backdrop()
{
    mBoss = nullptr;
}

void cEffBs09Backdrop::setBoss(cBs09* boss)
{
    mBoss = boss;
}

cBs09* cEffBs09Backdrop::getBoss() const
{
    return static_cast<cBs09*>(mBoss.get());
}

bool cEffBs09Backdrop::bossHas(uint16_t flag) const
{
    const cBs09* boss = getBoss();
    return boss != nullptr && (boss->getFlags() & flag) != 0;
}

bool cEffBs09Backdrop::waitTravelling(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // This returns the same way whether the boss started travelling or went away, so every caller
    // rechecks mBoss after it returns.
    while (mBoss.get() != nullptr && !bossHas(cBs09::kFlagTravelling))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEffBs09ScrStar ----

cEffBs09ScrStar* cEffBs09ScrStar::create(const IceVector3& position, uint32_t spawnParam)
{
    auto* made = new cEffBs09ScrStar(position, spawnParam);
    // The work is returned only if it was attached under kLayer; otherwise the caller gets null.
    return cWork::attachToLayerOrFree(made, kLayer) ? made : nullptr;
}

cEffBs09ScrStar::cEffBs09ScrStar() : cEffBs09Backdrop(0) {}

cEffBs09ScrStar::cEffBs09ScrStar(const IceVector3& position, uint32_t spawnParam)
    : cEffBs09Backdrop(spawnParam), mAnchor(position)
{
    setPos(position);
    // Panels start at x 0 and kPanelGap (-1200), as set in mPanelX; placePanels writes those
    // values to the sequences.
    for (TitleUtil::cObjSeq& panel : mPanels)
    {
        (void)loadBackdrop(panel, kStarSet, this, kStarDrawLayer, cEffBs09ScrNames::kSet[cEffBs09ScrNames::kStar]);
    }
    placePanels();
    // mMoonShown stays false when the moon set fails to load, so isMoonShown reports false even
    // before the boss takes the moon.
    if (loadBackdrop(mMoon, kMoonSet, this, kMoonDrawLayer, cEffBs09ScrNames::kMoon[0]))
    {
        mMoon.setPos(IceVector3(0.0f, kMoonHeight, 0.0f));
        mMoon.setVisible(true);
        mMoonShown = true;
    }
}

cEffBs09ScrStar::~cEffBs09ScrStar()
{
    for (TitleUtil::cObjSeq& panel : mPanels)
    {
        panel.release();
    }
    mMoon.release();
}

void cEffBs09ScrStar::placePanels()
{
    for (size_t i = 0; i < mPanels.size(); ++i)
    {
        mPanels[i].setPos(IceVector3(mPanelX[i], 0.0f, 0.0f));
    }
}

bool cEffBs09ScrStar::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // move starts before any boss exists, so the parallax runs at once; moveStar and moon wait,
    // since their loops end as soon as mBoss is null.
    launchCoroutine(&cEffBs09ScrStar::move, new IceCoArgs, kGroupAction);
    while (mBoss.get() == nullptr)
    {
        ICE_CO_YIELD();
    }
    launchCoroutine(&cEffBs09ScrStar::moveStar, new IceCoArgs, kGroupAction);
    launchCoroutine(&cEffBs09ScrStar::moon, new IceCoArgs, kGroupAction);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs09ScrStar::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            if (app != nullptr && app->getCurrentScene() != nullptr)
            {
                const IceVector3 d = app->getCameraPos() - mAnchor;
                // Within kRestDistance the layer snaps to its anchor. Otherwise it keeps 80 % of
                // the camera's offset. Example: anchor at the origin and camera at (100, 50.3, 0)
                // give p = (80, 40.24), and y rounds to 40; x and z are not rounded.
                if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kRestDistance)
                {
                    setPos(mAnchor);
                }
                else
                {
                    IceVector3 p = mAnchor + d * kParallax;
                    p.y = std::floor(p.y + 0.5f);
                    setPos(p);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs09ScrStar::moveStar(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float speed = 0.0f;
        float brake = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mBoss.get() != nullptr)
    {
        ICE_CO_CALL(&cEffBs09ScrStar::waitTravelling, new IceCoArgs);
        if (mBoss.get() == nullptr)
        {
            break;
        }
        // Every travel restarts the slide at 25 px a frame with a brake of -25/80 = -0.3125 px per
        // frame².
        lo->speed = kSlideSpeed;
        lo->brake = kSlideBrake;
        while (bossHas(cBs09::kFlagTravelling))
        {
            {
                const float dt = getTimeStep();
                for (float& x : mPanelX)
                {
                    // The speed·dt + ½·brake·dt² step is exact for constant braking. At dt 1 over
                    // 80 frames it gives 2000 - 1000 = 1000 px. A panel reaching x 810 wraps to
                    // 810 - 2400 = -1590.
                    x += lo->speed * dt;
                    x += 0.5f * lo->brake * dt * dt;
                    if (x >= kWrapAt)
                    {
                        x -= kWrap;
                    }
                }
                placePanels();
                // Speed is updated after the positions, so each frame's step uses the speed from
                // the start of that frame.
                lo->speed += lo->brake * dt;
            }
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}

bool cEffBs09ScrStar::moon(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mBoss.get() != nullptr)
    {
        if (bossHas(cBs09::kFlagMoonTaken))
        {
            mMoon.setVisible(false);
            mMoonShown = false;
            // Ending the coroutine makes the hiding permanent, so the moon stays hidden even if
            // the flag later clears.
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- cEffBs09ScrTower ----

cEffBs09ScrTower* cEffBs09ScrTower::create(const IceVector3& position, uint32_t spawnParam)
{
    auto* made = new cEffBs09ScrTower(position, spawnParam);
    return cWork::attachToLayerOrFree(made, kLayer) ? made : nullptr;
}

cEffBs09ScrTower::cEffBs09ScrTower() : cEffBs09Backdrop(0) {}

cEffBs09ScrTower::cEffBs09ScrTower(const IceVector3& position, uint32_t spawnParam)
    : cEffBs09Backdrop(spawnParam)
{
    setPos(position);
    if (loadBackdrop(mSeq, kSpriteSet, this, kDrawLayer, cEffBs09ScrNames::kSet[cEffBs09ScrNames::kTowerLeft]))
    {
        // The tower stands on its first frame until the boss travels.
        mSeq.getObjSeq()->setTimeScale(0.0f);
    }
    // The solid body is set whether or not the sprite loaded.
    setObjAdjust(kBody, kBodyAttribute);
}

cEffBs09ScrTower::~cEffBs09ScrTower()
{
    mSeq.release();
}

bool cEffBs09ScrTower::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mBoss.get() == nullptr)
    {
        ICE_CO_YIELD();
    }
    launchCoroutine(&cEffBs09ScrTower::moveTower, new IceCoArgs, kGroupAction);
    while (!bossHas(cBs09::kFlagDeathDone))
    {
        ICE_CO_YIELD();
    }
    // The sink starts from rest and reaches -32 px in 60 frames. kMoveEndless lets it keep
    // accelerating after that, so main never finishes.
    mSinking = true;
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kSinkDistance, kSinkFrames);
    for (;;)
    {
        {
            // The work's own post-process advances the animator once a frame; its move is applied here.
            const IceVector3 move = getMotion().getDelta();
            // Setting the velocity and carrying riders by the same move keeps whoever stands on
            // the top attached to it as it sinks.
            setPosition(getPos() + move);
            setVelocity(move);
            carryRiders(move);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs09ScrTower::moveTower(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float change = 0.0f;
        int32_t plays = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mBoss.get() != nullptr)
    {
        ICE_CO_CALL(&cEffBs09ScrTower::waitTravelling, new IceCoArgs);
        if (mBoss.get() == nullptr)
        {
            break;
        }
        ++mBursts;
        {
            // Three plays whose rate falls linearly to nothing take about kBurstFrames together.
            const IceObjSeq::IcePlayer* player = mSeq.getPlayer();
            const float length = player != nullptr ? player->getLength() : 0.0f;
            // If the rate falls linearly from R to 0 over F frames, it covers R·F/2 of sequence
            // time, which must equal plays·length, so R = 2·plays·length/F. Example: length 20
            // gives R = 6·20/80 = 1.5, falling by 0.01875 per frame.
            mRate = static_cast<float>(kBurstPlays) * 2.0f * length / kBurstFrames;
            lo->change = -mRate / kBurstFrames;
        }
        for (lo->plays = 0; lo->plays < kBurstPlays; ++lo->plays)
        {
            ++mPlays;
            (void)mSeq.play(cEffBs09ScrNames::kSet[cEffBs09ScrNames::kTowerLeft], true);
            // Every play takes a frame at least, with or without a sequence to run.
            do
            {
                {
                    const float dt = getTimeStep();
                    if (IceObjSeq* seq = mSeq.getObjSeq())
                    {
                        seq->setTimeScale(mRate + lo->change * dt * dt);
                    }
                    mRate += lo->change * dt;
                    // The kSlowestRate floor keeps the last play moving, so a burst can run
                    // somewhat past kBurstFrames; with no player, length 0 gives rate 0, which
                    // clamps to 0.1 on the first frame.
                    if (mRate <= kSlowestRate)
                    {
                        mRate = kSlowestRate;
                        lo->change = 0.0f;
                    }
                }
                ICE_CO_YIELD();
            } while (!cBsKit::isSeqEnded(mSeq));
        }
    }
    ICE_CO_FINISH();
}
