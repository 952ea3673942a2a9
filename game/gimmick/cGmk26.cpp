/*
 * Runs the legion, a line of members that walk a marked path and tear the map's chips as they
 * pass. An invisible spawner reads its path anchors, check rect, live rect and cell offset from
 * named markers, choosing each by one byte of p2. When the player enters the check rect, it waits,
 * makes members at the first anchor at a fixed gap, and ends once the player leaves the live rect.
 * Each member walks from anchor to anchor. The leader copies each chip from the cell at the
 * spawner's offset over the cell it covers, throwing debris and shaking the camera. A controller
 * placement creates one spawner through the shared state and then ends. The rumble flags, rumble
 * timer and log flag are also shared across every spawner and member.
 */
#include "game/gimmick/cGmk26.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkChips.h"
#include "game/player/cPlWork.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// Each step of the chain can be missing, and any missing step yields null.
const IceResSetData* legionSetData()
{
    const IceSSetEng* sets = IceSSetEng::instance();
    const IceSSetEng::SetDataSlot* slot = sets != nullptr ? sets->getSetData() : nullptr;
    return slot != nullptr && *slot ? dynamic_cast<const IceResSetData*>((*slot)->resource()) : nullptr;
}

// Returns null without an application, a scene or a camera.
cTaskCamera* legionCamera()
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getCamera() : nullptr;
}

/// The living player's body centre; false without one, or while it dies.
bool legionPlayerCenter(IceVector3& out)
{
    // A player that is present but inactive counts as absent.
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (player.get() == nullptr || cPlWork::isInactive(player))
    {
        return false;
    }
    out = cPlWork::getPositionAt(player, 0.0f);
    return true;
}

int32_t chipOf(float v)
{
    // std::floor keeps negative coordinates in the chip below zero: -1 px lies in chip -1, not
    // chip 0.
    return static_cast<int32_t>(std::floor(v / static_cast<float>(cGmk26::kChip)));
}
} // namespace

// ---- Shared state ----

cGmk26::cShared& cGmk26::shared()
{
    // A single function-local instance is shared by all spawners, members and controllers.
    static cShared state;
    return state;
}

void cGmk26::resetShared()
{
    // Restores every shared field to its default, including the registered spawner and the
    // one-time log flag.
    shared() = cShared();
}

void cGmk26::setCurrentSpawner(cGmk26* spawner)
{
    shared().controllerSpawner = spawner;
}

bool cGmk26::isProtected(int32_t column, int32_t row)
{
    // Protected cells still throw debris in copyChip; only their chip write is skipped.
    for (const cChipRect& rect : kProtected)
    {
        if (rect.contains(column, row))
        {
            return true;
        }
    }
    return false;
}

// ---- Debris ----

cGmk26::cGmk26Debris::cGmk26Debris(int32_t look, int32_t column, int32_t row, uint32_t layerData)
    : cGmkBrokenPiece(layerData)
{
    // `look` must index kDebrisLooks; debrisLook keeps it in range.
    const auto& motions = kDebrisLooks[static_cast<size_t>(look)];
    cEffBrokenPiece::Desc desc;
    desc.count = kPieces;
    desc.spriteSet = kDebrisSet;
    desc.motions = std::span<const uint32_t>(motions.data(), motions.size());
    // The burst starts at the centre of the chip, column × kChip + kChip / 2, and is thrown
    // upwards.
    desc.position = IceVector3(static_cast<float>(kChip * column + kChip / 2),
                               static_cast<float>(kChip * row + kChip / 2), 0.0f);
    desc.jitterX = kJitter;
    desc.jitterY = kJitter;
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.cullDistance = kCullDistance;
    desc.mode = kModeFree;
    Scatter scatter;
    scatter.direction = IceVector3(0.0f, 1.0f, 0.0f);
    scatter.speed = kSpeed;
    scatter.spread = kSpread;
    scatter.speedVariance = kSpeedVariance;
    scatter.reflect = false;
    (void)setup(desc, scatter);
}

// ---- The spawner ----

cGmk26::cGmk26(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    setTypeIndex(kIndex);
    // The spawner uses the members' hit group, but it takes no hits and is never drawn.
    getHitParams().attackGroup = cGmk26Legion::kHitGroup;
    getHitParams().bodyGroup = cGmk26Legion::kHitGroup;
    setHitEffectKind(kEffectSpark);
    clearHitFlags(kHitActive);
    setVisible(false);
    setDirection(0);
    setPos(pos);
    // Byte layout of p2: bits 0-7 choose the check rect, 8-15 the live rect, 16-23 the anchor path
    // and 24-31 the cell offset. For example, p2 0x01020304 gives check 4, live 3, path 2 and
    // offset 1.
    loadAnchors(p2 >> 16 & 0xFF);
    loadCheckRect(p2 & 0xFF);
    loadLiveRect(p2 >> 8 & 0xFF);
    loadCellOffset(p2 >> 24 & 0xFF);
    if (!isResourceLoaded(kSpriteSet))
    {
        cMissingData::report("cGmk26", "sprite set", kSpriteSet, "the legion is not drawn");
    }
}

cGmk26::~cGmk26() = default;

IceWorkBase* cGmk26::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    // One type serves both: the controller flags value builds a controller instead of a spawner.
    if (flags == kFlagsController)
    {
        return new cGmk26Controller(pos, flags, p1, p2, p3, layerHash);
    }
    return new cGmk26(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk26::typeRow()
{
    return makeRow(kType, kPreload, &cGmk26::create, kSpawnMargin);
}

IceVector3 cGmk26::findMarker(std::string_view prefix, uint32_t number)
{
    // The name is the prefix followed by the number in decimal, cut to kMarkerNameLimit
    // characters. Without set data or a matching entry, it reads the origin.
    std::string name(prefix);
    name += std::to_string(number);
    if (name.size() > kMarkerNameLimit)
    {
        name.resize(kMarkerNameLimit);
    }
    const IceResSetData* data = legionSetData();
    const auto entry = data != nullptr ? data->findNamedEntry(name) : std::nullopt;
    return entry ? IceVector3(entry->x, entry->y, 0.0f) : IceVector3();
}

void cGmk26::loadAnchors(uint32_t path)
{
    const std::string prefix = "cGmk26_ANCHOR_" + std::to_string(path) + "_";
    mAnchors.clear();
    for (uint32_t j = 0;; ++j)
    {
        // A missing marker reads (0, 0): either ends the path.
        const IceVector3 anchor = findMarker(prefix, j);
        if (anchor.x == 0.0f && anchor.y == 0.0f)
        {
            break;
        }
        mAnchors.push_back(anchor);
    }
}

void cGmk26::loadCheckRect(uint32_t number)
{
    // LT is the top-left corner: stayState and postProc treat its y as the larger one, so y grows
    // upwards.
    mCheckLT = findMarker("cGmk26_CHECK_LT_", number);
    mCheckRB = findMarker("cGmk26_CHECK_RB_", number);
}

void cGmk26::loadLiveRect(uint32_t number)
{
    mLiveLT = findMarker("cGmk26_LIVE_LT_", number);
    mLiveRB = findMarker("cGmk26_LIVE_RB_", number);
}

void cGmk26::loadCellOffset(uint32_t number)
{
    // The offset runs from the DF marker to the BK marker, and copyChip reads each torn cell's
    // replacement that many chips away.
    const IceVector3 from = findMarker("cGmk26_CELL_DF_", number);
    const IceVector3 to = findMarker("cGmk26_CELL_BK_", number);
    // Integer division rounds towards zero, as the offset does.
    mCellDx = static_cast<int32_t>(to.x - from.x) / kChip;
    mCellDy = static_cast<int32_t>(to.y - from.y) / kChip;
}

bool cGmk26::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // main starts the player-following loop and the waiting state, then finishes; the two
    // coroutines do the rest.
    launchCoroutine(&cGmk26::postProc, new IceCoArgs, kGroupTablePostProc);
    startState(&cGmk26::stayState);
    ICE_CO_FINISH();
}

bool cGmk26::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            IceVector3 p;
            if (legionPlayerCenter(p))
            {
                setPos(p);
                // The spawner sits on the player's centre each frame. It ends once the centre is
                // outside the live rect on any side; without a player it neither moves nor ends.
                if (p.x < mLiveLT.x || p.y > mLiveLT.y || p.x > mLiveRB.x || p.y < mLiveRB.y)
                {
                    requestEnd();
                    ICE_CO_END();
                }
            }
        }
        ICE_CO_SLEEP(1);
    }
    ICE_CO_FINISH();
}

bool cGmk26::stayState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            IceVector3 p;
            // The test is strict, so a player exactly on the rect's border does not trigger.
            if (legionPlayerCenter(p) && mCheckLT.x < p.x && p.x < mCheckRB.x && mCheckRB.y < p.y &&
                p.y < mCheckLT.y)
            {
                ICE_ENTER_STATE(&cGmk26::appearState);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk26::appearState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float remaining = 0.0f;
        int32_t index = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(static_cast<float>(getP1() & 0xFFFF) * kDelayUnit));
    // A negative remaining time means the spawner makes members without end; only the counted
    // flags value sets a budget.
    lo->remaining = getFlags() == kFlagsCounted ? kCountedTime : -1.0f;
    lo->index = 0;
    for (;;)
    {
        // A member is made before the budget is checked, so a counted run makes at least one. With
        // a budget of two kSpawnStep, for example, members 0 and 1 are made and then the state
        // ends.
        makeMember(lo->index);
        if (lo->remaining > 0.0f)
        {
            lo->remaining -= kSpawnStep;
            if (lo->remaining <= 0.0f)
            {
                ICE_CO_END();
            }
        }
        ++lo->index;
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSpawnGap));
    }
    ICE_CO_FINISH();
}

void cGmk26::makeMember(int32_t index)
{
    // Every member starts at the first anchor, or at the origin when the path is empty.
    const IceVector3 at = mAnchors.empty() ? IceVector3() : mAnchors.front();
    ++mMade;
    (void)attachToLayerOrFree(new cGmk26Legion(this, at, index, getPlacement()), kLayer);
}

int32_t cGmk26::debrisLook(int32_t slot) const
{
    // Slot 0 reads p1 bits 16-19 and every other slot reads bits 20-23. For example, p1 0x00310000
    // gives look 1 for slot 0 and look 3 for the others.
    const uint32_t look = getP1() >> (slot == 0 ? 16 : 20) & 0xF;
    if (look < kDebrisLooks.size())
    {
        return static_cast<int32_t>(look);
    }
    // Only the first bad look across all spawners is logged.
    if (shared().badLookLogged == 0)
    {
        shared().badLookLogged = 1;
        std::fprintf(stderr, "game: cGmk26: debris look %u names no look; look 0 is thrown instead.\n", look);
    }
    return 0;
}

void cGmk26::createDebris(int32_t slot, int32_t column, int32_t row)
{
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return;
    }
    IceTSharedPointer<cGmk26Debris> burst(new cGmk26Debris(debrisLook(slot), column, row, getPlacement()));
    // The burst is attached only when setup produced pieces.
    if (!burst->getPieces().empty())
    {
        (void)burst->attachToEffectLayer();
    }
}

void cGmk26::copyChip(int32_t column, int32_t row)
{
    IceScroll* scroll = cGmkChips::currentMap();
    if (scroll == nullptr)
    {
        return;
    }
    for (size_t slot = 0; slot < kTornLayers.size(); ++slot)
    {
        const int32_t layer = kTornLayers[slot];
        const uint16_t here = scroll->getChipIndex(layer, column, row);
        const uint16_t copy = scroll->getChipIndex(layer, column + mCellDx, row + mCellDy);
        // A layer whose chip already matches its copy is left alone, with no debris and no shake.
        if (here == copy)
        {
            continue;
        }
        if (!isProtected(column, row))
        {
            // A missing layer or a cell outside it is left alone.
            (void)scroll->setChipIndex(layer, column, row, copy);
        }
        // The debris look follows the layer's slot, so slot 0 uses one look and every later layer
        // the other.
        createDebris(static_cast<int32_t>(slot), column, row);
        if (cTaskCamera* camera = legionCamera())
        {
            camera->shakeVertical(kTearShake, kTearShakeFrames);
        }
    }
}

// ---- A member ----

cGmk26Legion::cGmk26Legion(cGmk26* owner, const IceVector3& pos, int32_t index, uint32_t layerData)
    : cGmkWork(static_cast<uint32_t>(index), 0, 0, 0, layerData), mOwner(owner)
{
    setTypeIndex(cGmk26::kIndex);
    setParamId(kHitParamId);
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    setHitEffectKind(kEffectSpark);
    addHitFlags(kHitActive);
    setVisible(true);
    setDirection(0);
    setPos(pos);
    // The motion is played only once the sprite set is bound. A missing motion is reported, while
    // a missing set is not.
    if (mSeq.setWithHit({.osbName = cGmk26::kSpriteSet, .owner = this, .layer = kDrawLayer, .bindHits = true}) &&
        mSeq.play(kMotion, true) == nullptr)
    {
        cMissingData::report("cGmk26Legion", "motion", "region", "the member is not drawn");
    }
}

cGmk26Legion::~cGmk26Legion()
{
    mSeq.release();
}

bool cGmk26Legion::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // postProc moves the member and tears the map; the state chain picks its targets; main itself
    // only rumbles every kMainSleep frames.
    launchCoroutine(&cGmk26Legion::postProc, new IceCoArgs, kGroupTablePostProc);
    startState(&cGmk26Legion::stateMoveBegin);
    for (;;)
    {
        rumble();
        ICE_CO_SLEEP(kMainSleep);
    }
    ICE_CO_FINISH();
}

void cGmk26Legion::rumble()
{
    cTaskCamera* camera = legionCamera();
    if (camera == nullptr)
    {
        return;
    }
    const IceVector3 at = getPos();
    const IceVector3 eye = camera->getPosition();
    // Checks whether the member's box overlaps the view, built from the camera position and the
    // screen's half sizes.
    const bool onScreen = eye.x - kScreenHalfWidth < at.x + kHalfSize && at.x - kHalfSize < eye.x + kScreenHalfWidth &&
                          at.y - kHalfSize < eye.y + kScreenHalfHeight && eye.y - kScreenHalfHeight < at.y + kHalfSize;
    // A new tremor starts only while the camera's vertical shake is weaker than kTremor, so
    // members do not stack shakes.
    if (std::fabs(camera->getShakeAmplitude().y) < kTremor && onScreen)
    {
        camera->shakeVertical(kTremor, kTremorFrames);
    }
    cGmk26::cShared& state = cGmk26::shared();
    // The flag holds for the frame that set it only, however many members run in that frame.
    const uint32_t now = IceFrameClock::get().getFrameCounter();
    // A flag left from an earlier frame is cleared before it is tested.
    if (state.rumbleFlag != 0 && state.rumbleFrame != now)
    {
        state.rumbleFlag = 0;
    }
    // Only the first member near the view in each frame counts the shared timer down. When the
    // timer runs out, it plays the rumble and the noise and restarts at kRumbleInterval.
    if (std::fabs(at.x - eye.x) < kRumbleHalfWidth && std::fabs(at.y - eye.y) < kRumbleHalfHeight &&
        state.rumbleFlag == 0)
    {
        state.rumbleFlag = 1;
        state.rumbleFrame = now;
        state.rumbleTimer -= getTimeStep();
        if (state.rumbleTimer <= 0.0f)
        {
            state.rumbleTimer = kRumbleInterval;
            IceSSoundEng::IcePlayer::SPtr sound;
            playSound(sound, kRumbleSound, kRumbleSoundFlags, 0.0f, kGroupAction);
            // The same handle is emptied and reused for the second sound.
            sound.reset();
            playSound(sound, kRumbleNoise, kRumbleNoiseFlags, 0.0f, kGroupAction);
        }
    }
}

bool cGmk26Legion::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        stepTowardTarget();
        // Only the leader tears. It ends once its spawner is gone, which also happens when it runs
        // out of anchors, since stateMoveBegin drops the owner.
        if (isLeader())
        {
            if (mOwner.get() == nullptr)
            {
                requestEnd();
                ICE_CO_END();
            }
            tear();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cGmk26Legion::tear()
{
    const IceVector3 at = getPos();
    // The 3 × 3 block begins at the chip holding (x - 24, y - 24), so it covers the cells around
    // the member.
    const int32_t column0 = chipOf(at.x - 24.0f);
    const int32_t row0 = chipOf(at.y - 24.0f);
    for (int32_t column = column0; column < column0 + 3; ++column)
    {
        for (int32_t row = row0; row < row0 + 3; ++row)
        {
            mOwner->copyChip(column, row);
            // Only the cell kExtraColumn, kExtraRow takes the extra step below.
            if (column != cGmk26::kExtraColumn || row != cGmk26::kExtraRow)
            {
                continue;
            }
            IceScroll* scroll = cGmkChips::currentMap();
            const int32_t r = cGmk26::kExtraClearedRow;
            // When the block covers that cell, the chip at kExtraClearedRow in the same column is
            // cleared on every torn layer. Once it reads 0 on the first torn layer, no further
            // debris is thrown for it.
            if (scroll != nullptr && scroll->getChipIndex(cGmk26::kTornLayers[0], column, r) != 0)
            {
                mOwner->createDebris(0, column, r);
                for (const int32_t layer : cGmk26::kTornLayers)
                {
                    (void)scroll->setChipIndex(layer, column, r, 0);
                }
            }
        }
    }
}

bool cGmk26Legion::stateMoveBegin(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Takes the next anchor as the target. With no anchor left, or without a spawner, the member
    // drops its owner and ends.
    if (mOwner.get() != nullptr && mNextAnchor < static_cast<int32_t>(mOwner->getAnchors().size()))
    {
        mTarget = mOwner->getAnchors()[static_cast<size_t>(mNextAnchor)];
        ++mNextAnchor;
        ICE_ENTER_STATE(&cGmk26Legion::stateMoveTrack);
    }
    mOwner.reset();
    requestEnd();
    ICE_CO_FINISH();
}

bool cGmk26Legion::stateMoveTrack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The motion is stopped because stepTowardTarget, run from postProc, moves the member
    // directly.
    getMotion().stopMove();
    // An axis already on its target is marked done at once, so a target equal to the position ends
    // the track after one frame.
    mMoving = {mTarget.x != getPos().x ? uint8_t{1} : uint8_t{0}, mTarget.y != getPos().y ? uint8_t{1} : uint8_t{0}};
    for (;;)
    {
        ICE_CO_YIELD();
        if (mMoving[0] == 0 && mMoving[1] == 0)
        {
            ICE_ENTER_STATE(&cGmk26Legion::stateMoveBegin);
        }
    }
    ICE_CO_FINISH();
}

void cGmk26Legion::stepTowardTarget()
{
    // Each axis at kSpeed px a frame on its own, landing on the target exactly.
    IceVector3 at = getPos();
    // Each axis moves by the reach until the remaining distance is within it, then snaps onto the
    // target. With a reach of 2, for example, a remaining 5 becomes 3 and then 1, and the next
    // frame lands exactly.
    const float reach = kSpeed * getTimeStep();
    float* const axes[2] = {&at.x, &at.y};
    const float targets[2] = {mTarget.x, mTarget.y};
    for (size_t i = 0; i < 2; ++i)
    {
        if (mMoving[i] == 0)
        {
            continue;
        }
        const float rest = targets[i] - *axes[i];
        if (std::fabs(rest) <= reach)
        {
            *axes[i] = targets[i];
            mMoving[i] = 0;
        }
        else
        {
            *axes[i] += rest > 0.0f ? reach : -reach;
        }
    }
    setPosition(at);
}

int32_t cGmk26Legion::modifyDamageDealt(const IceHitRecord& record, int32_t damage)
{
    const IceSHitEng::IceHitParams* victim = record.own.params;
    // A victim with a nonzero body group takes kCrushDamage whatever the attack's damage; any
    // other victim gets the base result.
    if (victim != nullptr && victim->bodyGroup != 0)
    {
        return kCrushDamage;
    }
    return cGmkWork::modifyDamageDealt(record, damage);
}

// ---- The controller ----

cGmk26Controller::cGmk26Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                                   uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    setPos(pos);
    // Only the first controller in a scene creates the spawner; later ones find it registered and
    // make none.
    if (cGmk26::shared().controllerSpawner.get() == nullptr)
    {
        createSpawner();
    }
}

void cGmk26Controller::createSpawner()
{
    // The spawner takes fixed flags, p1 and p2 but this placement's p3, and it is registered only
    // if it was attached.
    auto* spawner = new cGmk26(getPos(), kSpawnerFlags, kSpawnerP1, kSpawnerP2, getP3(), getPlacement());
    if (attachToLayerOrFree(spawner, kLayer))
    {
        cGmk26::setCurrentSpawner(spawner);
    }
}

bool cGmk26Controller::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The controller ends in its first frame; its only work happens in the constructor.
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk26Types[] = {cGmk26::kType};
constexpr uint32_t kGmk26Sounds[] = {cGmk26Legion::kRumbleSound, cGmk26Legion::kRumbleNoise};
} // namespace

// Registers the legion's type and both rumble sounds.
const cUnitSheet cUnitSheets::kGmk26 = {"gimmick 26, the legion", kGmk26Types, kGmk26Sounds, {}, {}};
