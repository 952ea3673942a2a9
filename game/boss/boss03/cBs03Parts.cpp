// Boss 3's part layer: the body and the two hands that its body manager carries, built once by the intro and
// driven by motion, offset, visibility and draw-layer requests and by the three kinds of move.

#include "game/boss/boss03/cBs03.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss03/cBs03BodyManager.h"
#include "game/framework/cMissingData.h"

namespace
{
struct cPartSetup
{
    int32_t key;
    int32_t drawLayer;
};
/// The parts in the order they are built, with their draw layers.
constexpr cPartSetup kPartSetups[] = {
    {cBs03BodyManager::kBody, cBs03::kBodyDrawLayer},
    {cBs03BodyManager::kHandR, cBs03::kHandDrawLayer},
    {cBs03BodyManager::kHandL, cBs03::kHandDrawLayer},
};
} // namespace

// The loaded groups are overwritten, so both the attack and the body land in the enemy-side group.
void cBs03::setPartHitParam(int32_t id, cHitParams& set)
{
    set.load(id);
    set.attackGroup = kEnemySideHitGroup;
    set.bodyGroup = kEnemySideHitGroup;
}

cBs03BodyManager* cBs03::getBodyManager() const
{
    return mBodyManagerLink.get();
}

// Gives nullptr when the manager is gone or the key was never built, so every request below does
// nothing for that part.
cBs03BodyManager::Part* cBs03::findPart(int32_t key)
{
    cBs03BodyManager* manager = mBodyManagerLink.get();
    if (manager == nullptr)
    {
        return nullptr;
    }
    auto it = manager->parts().find(key);
    return it != manager->parts().end() ? &it->second : nullptr;
}

IceObjSeq* cBs03::findPartSeq(int32_t key)
{
    const cBs03BodyManager::Part* part = findPart(key);
    return part != nullptr ? part->seq.get() : nullptr;
}

// Sets up the hit parameters and the head's layer, then builds body, R hand and L hand in that
// order, each hidden and bound to its manager hit set until a motion plays.
void cBs03::initSeqCommonData()
{
    cBs03BodyManager* manager = mBodyManagerLink.get();
    if (manager == nullptr)
    {
        return;
    }
    setPartHitParam(kBodyHitParamId, manager->bodySet());
    setPartHitParam(kHandHitParamId, manager->handRSet());
    setPartHitParam(kHandHitParamId, manager->handLSet());
    if (IceObjSeq* head = getSeq().getObjSeq())
    {
        head->setLayer(kHeadDrawLayer);
    }
    for (const cPartSetup& setup : kPartSetups)
    {
        // A sprite set that is not loaded makes a sequence that shows nothing: the parts stop there.
        if (!isResourceLoaded(getPartSpriteFile()))
        {
            cMissingData::report("cBs03", "sprite set", getPartSpriteFile(),
                                 "the body and hands are not made");
            return;
        }
        IceObjSeq* seq = manager->createObjSeq(getPartSpriteFile());
        cBs03BodyManager::Part part;
        part.seq = seq;
        part.label = IceVariant("main");
        part.motions = cBs03Names::kPartMotions.data();
        seq->setLayer(setup.drawLayer);
        seq->setHitBinding(manager->setOf(setup.key));
        seq->setVisible(false);
        // Stored under its key, replacing any part built earlier with that key.
        manager->parts()[setup.key] = part;
    }
}

void cBs03::playPart(int32_t key, int32_t index, bool restart)
{
    cBs03BodyManager::Part* part = findPart(key);
    IceObjSeq* seq = part != nullptr ? part->seq.get() : nullptr;
    // The index must be one of the kPartMotions positions, 0 to kPartCount − 1.
    if (seq == nullptr || part->motions == nullptr || index < 0 || index >= cBs03Names::kPartCount)
    {
        return;
    }
    const uint32_t hash = part->motions[index];
    // The same motion is not restarted unless `restart` is set, though the part is then not made
    // visible either.
    if (!restart && hash == seq->getCurrentHash())
    {
        return;
    }
    // The player is kept so that remainingOf can measure the motion.
    part->player = seq->play(hash, part->label, 0.0f);
    seq->setVisible(true);
}

void cBs03::reqSubObjSeq(int32_t key, int32_t index, bool restart)
{
    // The body keeps its frozen motion while the boss is frozen; the hands go on.
    if (key == cBs03BodyManager::kBody && isFrozen())
    {
        return;
    }
    playPart(key, index, restart);
}

// Stores the offset only; subSeqProc writes it into the sequence each frame.
void cBs03::setSubObjPos(int32_t key, const IceVector3& offset)
{
    if (cBs03BodyManager::Part* part = findPart(key); part != nullptr && part->seq.get() != nullptr)
    {
        part->offset = offset;
    }
}

IceVector3 cBs03::getSubObjPos(int32_t key)
{
    const cBs03BodyManager::Part* part = findPart(key);
    // A missing part reads as the zero vector.
    return part != nullptr ? part->offset : IceVector3();
}

void cBs03::setSeqVisible(int32_t key, bool on)
{
    cBs03BodyManager::Part* part = findPart(key);
    IceObjSeq* seq = part != nullptr ? part->seq.get() : nullptr;
    if (seq == nullptr)
    {
        return;
    }
    seq->setVisible(on);
    // The attack and body hit flags follow visibility.
    if (IceSHitEng::IceHitParams* set = seq->getHitBinding())
    {
        set->attackActive = on ? 1 : 0;
        set->bodyActive = on ? 1 : 0;
    }
}

void cBs03::setSeqPriority(int32_t key, int32_t layer)
{
    if (cBs03BodyManager::Part* part = findPart(key); part != nullptr && part->seq.get() != nullptr)
    {
        part->seq.get()->setLayer(layer);
    }
}

float cBs03::remainingOf(int32_t key)
{
    const cBs03BodyManager::Part* part = findPart(key);
    const IceObjSeq::IcePlayer* player = part != nullptr ? part->player.get() : nullptr;
    // The unplayed time of the last motion started through playPart, or 0 when there is none.
    return player != nullptr ? player->getLength() - player->getPlayTime() : 0.0f;
}

bool cBs03::subLinearMove(IceContext& ctx, IceContext::Stack& st)
{
    return partMove(ctx, st, cMoveKind::kLinear);
}

bool cBs03::subSubMove(IceContext& ctx, IceContext::Stack& st)
{
    return partMove(ctx, st, cMoveKind::kDecelerate);
}

bool cBs03::subAccMove(IceContext& ctx, IceContext::Stack& st)
{
    return partMove(ctx, st, cMoveKind::kAccelerate);
}

// Moves a part's offset by `distance` over `frames` units of time with constant acceleration; for
// d 10 over n 10 at a step of 1, decelerating starts at 2 with acceleration −0.2, accelerating
// starts at 0 with 0.2, and each ends 10 away.
bool cBs03::partMove(IceContext& ctx, IceContext::Stack& st, cMoveKind kind)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 velocity;
        IceVector3 acceleration;
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssubMove);
    // A frame count of zero, negative or NaN moves nothing.
    if (!(args->frames > 0.0f))
    {
        ICE_CO_END();
    }
    {
        // Each covers the distance in n frames: straight at d/n; decelerating from 2d/n to rest and
        // accelerating from rest, on x and y only.
        const float n = args->frames;
        // The linear kind keeps distance's z; the other two drop it.
        const IceVector3 plane(args->distance.x, args->distance.y, 0.0f);
        switch (kind)
        {
            case cMoveKind::kLinear:
                lo->velocity = args->distance / n;
                break;
            case cMoveKind::kDecelerate:
                lo->velocity = plane * (2.0f / n);
                lo->acceleration = plane * (-2.0f / (n * n));
                break;
            case cMoveKind::kAccelerate:
                lo->acceleration = plane * (2.0f / (n * n));
                break;
        }
    }
    while (lo->elapsed < args->frames)
    {
        {
            // Looked up each frame; the move ends early if the part or its sequence goes.
            cBs03BodyManager::Part* part = findPart(args->key);
            if (part == nullptr || part->seq.get() == nullptr)
            {
                break;
            }
            const float dt = getTimeStep();
            lo->elapsed += dt;
            part->offset = part->offset + lo->velocity * dt + lo->acceleration * (dt * dt * 0.5f);
            lo->velocity = lo->velocity + lo->acceleration * dt;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Never ends by itself: each frame it copies every part's offset into its sequence's local
// translation, which is how the moves and offset requests above become visible.
bool cBs03::subSeqProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (cBs03BodyManager* manager = mBodyManagerLink.get())
        {
            for (auto& [key, part] : manager->parts())
            {
                if (IceObjSeq* seq = part.seq.get())
                {
                    seq->getLocalMatrix().setTranslation(part.offset);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
