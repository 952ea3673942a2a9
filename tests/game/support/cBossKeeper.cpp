/*
 * Replaces a boss's factory with one that makes the boss through its own row and attaches a
 * cKeeper work beside it in the running scene. Each frame the keeper lowers the vital of each
 * counted work once; when a finish count is set, it also strikes the works to shoot down and,
 * after enough fight frames, the counted works, all through cHitInjector. The settings and tallies
 * are file-scope statics shared by every keeper and reset together by setVital. kept() maps each
 * type to its cBoss, so keep must have run for a type before its row's factory is called.
 */
#include "tests/game/support/cBossKeeper.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cHitWork.h"
#include "game/event/cEventBase.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cBossTestKit.h"

#include <algorithm>
#include <map>

namespace
{
// Shared by every keeper alive; setVital puts the other four back to their defaults and sets this
// one.
int32_t sVital = 3;
int32_t sFinishAfter = -1;
bool sLowered = false;
int32_t sBlows = 0;
int32_t sShotDownBlows = 0;

/// The kept bosses by type.
std::map<uint32_t, cBossKeeper::cBoss>& kept()
{
    // Built on first use, so the map exists before any keep call whatever order other statics are
    // made in.
    static std::map<uint32_t, cBossKeeper::cBoss> bosses;
    return bosses;
}

/// Beside a kept boss for as long as it lives: lowers each counted work's vital once the work has set its
/// own, then, when asked, lands the last blows once the fight has gone on.
class cKeeper : public cWork
{
public:
    // The boss is held only by weak link, so the keeper does not keep it alive; mKind is a copy,
    // so a later keep for the same type leaves this keeper as it was.
    cKeeper(cWork* boss, const cBossKeeper::cBoss& kind) : cWork(0, 0, 0, 0), mBoss(boss), mKind(kind) {}

    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // One keep pass per frame while the boss lives; once the weak link reads null the keeper
        // asks to end itself.
        while (mBoss.get() != nullptr)
        {
            keep(*mBoss.get());
            ICE_CO_YIELD();
        }
        requestEnd();
        ICE_CO_FINISH();
    }

private:
    void keep(cWork& boss)
    {
        // Asked again each frame, as the boss may make or lose counted works during the fight.
        const std::vector<cHitWork*> counted = mKind.counted != nullptr ? mKind.counted(boss) : std::vector<cHitWork*>{};
        for (cHitWork* work : counted)
        {
            // A work has set its own vital once it has a maximum; each is lowered once.
            if (work == nullptr || work->getMaxVital() <= 0 ||
                std::any_of(mLowered.begin(), mLowered.end(),
                            [work](const IceWeakLink<cHitWork>& done) { return done.get() == work; }))
            {
                continue;
            }
            mLowered.emplace_back(work);
            // Only ever lowered: a work already at or below sVital is still marked done, so it is
            // not lowered later even if its vital rises.
            if (work->getVital() > sVital)
            {
                work->setVital(sVital);
                sLowered = true;
            }
        }
        // Without a finish count the keeper only lowers; no shoot-down and no last blows.
        if (sFinishAfter < 0)
        {
            return;
        }
        // Shoot-down blows start as soon as a finish count is set, in any boss state, before the
        // fight check below.
        shootDown(boss);
        const bool fighting = getBossState() == cEventBase::kBossFight;
        if (!fighting)
        {
            // Once the fight it counted is over, the boss plays on as it would.
            mFinished = mFinished || mFightFrames > 0;
            return;
        }
        // mFightFrames counts fight frames until the limit. With sFinishAfter 2, the first two
        // fight frames return (counts 0 and 1), and the blows land from the third on, each frame
        // while a counted work has vital.
        if (mFinished || mFightFrames++ < sFinishAfter)
        {
            return;
        }
        for (cHitWork* work : counted)
        {
            if (work != nullptr && work->getVital() > 0)
            {
                // Attack flags -1 leave the hit parameter's own flags in place.
                cHitInjector::hit(*work, mKind.blowParam, -1, mKind.blowKind);
                ++sBlows;
            }
        }
    }

    /// One blow on each work to shoot down that still has vital.
    void shootDown(cWork& boss)
    {
        if (mKind.shotDown == nullptr)
        {
            return;
        }
        for (cHitWork* work : mKind.shotDown(boss))
        {
            if (work != nullptr && work->getVital() > 0)
            {
                cHitInjector::hit(*work, mKind.shotDownParam, -1, mKind.shotDownKind);
                ++sShotDownBlows;
            }
        }
    }

    IceWeakLink<cWork> mBoss;
    cBossKeeper::cBoss mKind;
    /// The works lowered so far.
    std::vector<IceWeakLink<cHitWork>> mLowered;
    int32_t mFightFrames = 0;
    bool mFinished = false;
};

// The factory of every kept row: it finds the row's type in kept() and makes the boss with the
// factory the row had before keep replaced it.
IceWorkBase* makeKept(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                      uint32_t layerHash)
{
    const auto found = kept().find(type);
    const cBossKeeper::cBoss& kind = found->second;
    IceWorkBase* made = kind.row.create(position, type, flags, p1, p2, p3, layerHash);
    auto* boss = dynamic_cast<cWork*>(made);
    const sApplication* app = sApplication::instance();
    // A keeper is attached only when the made object is a cWork and a scene is current; otherwise
    // the boss is returned alone.
    if (boss != nullptr && app != nullptr && app->getCurrentScene() != nullptr)
    {
        (new cKeeper(boss, kind))->attachToLayer(6, nullptr, true);
    }
    return made;
}
} // namespace

IceSetObjInfo cBossKeeper::keep(const cBoss& boss)
{
    // The stored copy keeps the row's own factory, which makeKept calls, so makeKept never calls
    // itself.
    kept()[boss.row.type] = boss;
    IceSetObjInfo row = boss.row;
    row.create = &makeKept;
    return row;
}

void cBossKeeper::setVital(int32_t vital)
{
    sVital = vital;
    // Each test then starts with keepers that only lower until it sets a finish count.
    sFinishAfter = -1;
    sLowered = false;
    sBlows = 0;
    sShotDownBlows = 0;
}

int32_t cBossKeeper::vital()
{
    return sVital;
}

void cBossKeeper::setFinishAfter(int32_t frames)
{
    sFinishAfter = frames;
}

bool cBossKeeper::lowered()
{
    return sLowered;
}

int32_t cBossKeeper::blows()
{
    return sBlows;
}

int32_t cBossKeeper::shotDownBlows()
{
    return sShotDownBlows;
}

std::vector<IceSetObjInfo> cBossKeeper::gameRowsWith(std::span<const IceSetObjInfo> extra)
{
    // The game's table is copied as it is; a kept row for a type already in it appears twice in
    // the result.
    std::vector<IceSetObjInfo> all(cObjectTypes::table().begin(), cObjectTypes::table().end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}
