/*
 * Builds and runs the crushing ceilings. A controller placed by set data picks a layout from its
 * flags, lays that layout's blocks left to right centred on the layout's base point, and adds the
 * layout's two side pieces, all attached to layer 2 and held in shared pointers until its
 * destructor ends them. Each block loops through the states beginDown, down, beginUp and up,
 * driven by its motion animator. A separate post-process coroutine adds the animator's move to the
 * block's position each frame, except in a frame where the block was just settled. The
 * controller's own post-process keeps it at the player's middle, clamped into the ceiling's area,
 * and a per-layout registry keeps a second controller of the same layout from building.
 */
#include "game/gimmick/cGmk17.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cstdio>

namespace
{
/// The live controller of each layout.
std::array<IceWeakLink<cGmk17Controller>, cGmk17Controller::kLayouts.size()>& registry()
{
    // A function-local static with one slot per layout, indexed by the controller's flags; the
    // constructor treats a slot as free when it holds nothing or holds a controller that has
    // already requested its end.
    static std::array<IceWeakLink<cGmk17Controller>, cGmk17Controller::kLayouts.size()> links;
    return links;
}

uint32_t kindOrFirst(uint32_t kind)
{
    // A kind out of range falls back to kind 0, so kKinds can later be indexed with the stored
    // flags; kind 12, for example, becomes 0, the 2-cell block.
    return kind < cGmk17::kKinds.size() ? kind : 0;
}
} // namespace

// ---- A block ----

cGmk17::cGmk17(const IceVector3& pos, uint32_t kind, uint32_t cells, uint32_t layerData)
    : cGmkWork(kindOrFirst(kind), cells, 0, 0, layerData), mHome(pos)
{
    // getFlags() holds the kind already passed through kindOrFirst, so this index is always in
    // range.
    const cKind& k = kKinds[getFlags()];
    const float width = widthOf(getFlags());
    if (mSeq.setWithHit({.osbName = kSpriteSet, .owner = this, .layer = kDrawLayer, .bindHits = true}))
    {
        if (mSeq.play(k.hash, true) == nullptr)
        {
            cMissingData::report("cGmk17", "motion", k.motion, "the block keeps its look");
        }
        // The sprite sits half a width to the right of the position, centring it over the block; a
        // 6-cell block (kind 4) is 96 px wide, so its sprite sits at x 48.
        mSeq.setPos({width * 0.5f, kSpriteY, 0.0f});
    }
    else
    {
        // Unseen and harmless, the block still moves with its body.
        cMissingData::report("cGmk17", "sprite set", kSpriteSet, "the crushing blocks are not drawn");
    }
    setTypeIndex(kIndex);
    setParamId(kHitParamId);
    setHitEffectKind(kEffectSpark);
    setPos(pos);
    setDirection(0);
    addHitFlags(1);
    setVisible(true);
    // The body box is offset by half its size, so the block's position is a corner of the body
    // rather than its centre.
    setObjAdjust({width * 0.5f, kBodyHeight * 0.5f, width, kBodyHeight}, kBodyAttribute);
}

cGmk17::~cGmk17()
{
    mSeq.release();
}

bool cGmk17::isMovingY()
{
    return getMotion().isMoving(IceObjMotion::kPosY);
}

void cGmk17::shudder(float distance)
{
    // An out-and-back move ends where it began, so a shudder leaves the block in place once it is
    // over.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveOutAndBack, distance, kShudderFrames);
}

void cGmk17::settleAt(const IceVector3& at)
{
    // Running moves are dropped first, so none can carry the block off the point it is set to.
    getMotion().stopMove();
    setPos(at);
    // The finished shudder's last move is still to be added this frame; it is dropped instead.
    mSettled = 1;
}

bool cGmk17::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The post-process runs in its own group beside the state chain; the two share mSettled.
    launchCoroutine(&cGmk17::postProc, new IceCoArgs, cGmk17Controller::kPostGroup);
    startState(&cGmk17::beginDownState);
    ICE_CO_FINISH();
}

bool cGmk17::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the animator once a frame; its move is added here.
        if (mSettled == 0)
        {
            cEmKit::stepByMotion(*this);
        }
        // Clearing the flag after every frame means a settle skips exactly one frame's step.
        mSettled = 0;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk17::beginDownState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mState = kBeginDown;
    // A negative y is the direction the drop takes, so the block jerks 2 px and then 1 px toward
    // its drop before snapping home.
    shudder(-2.0f);
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    shudder(-1.0f);
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    // Snapping back to mHome means each drop starts from the exact home point.
    settleAt(mHome);
    // The pause is kPause frames (42) between the shudders.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPause));
    shudder(-2.0f);
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    // The last shudder's leftover move is stopped so the drop starts from rest.
    getMotion().stopMove();
    ICE_ENTER_STATE(&cGmk17::downState);
    ICE_CO_FINISH();
}

bool cGmk17::downState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mState = kDown;
    // Travel is 16 px per cell over 48 frames per cell; with the controller's default of 5 cells,
    // the block drops 80 px over 240 frames, accelerating.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, -getTravel(),
                          kFramesPerCell * static_cast<float>(getP1()));
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    // Only the landing at the bottom plays the thud; the end of the rise shakes the camera
    // silently.
    shakeCameraVertical(kShakeAmplitude, kShakeFrames);
    {
        // The sound's player handle is not kept; it goes out of scope with this block.
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kLandSound, kLandSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    ICE_ENTER_STATE(&cGmk17::beginUpState);
    ICE_CO_FINISH();
}

bool cGmk17::beginUpState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mState = kBeginUp;
    shudder(2.0f);
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    shudder(1.0f);
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    // The bottom rest point is home minus the travel, the same point the drop ended on.
    settleAt(mHome - IceVector3(0.0f, getTravel(), 0.0f));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPause));
    shudder(2.0f);
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    ICE_ENTER_STATE(&cGmk17::upState);
    ICE_CO_FINISH();
}

bool cGmk17::upState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mState = kUp;
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate, getTravel(),
                          kFramesPerCell * static_cast<float>(getP1()));
    while (isMovingY())
    {
        ICE_CO_YIELD();
    }
    shakeCameraVertical(kShakeAmplitude, kShakeFrames);
    // Returning to beginDown makes the cycle endless; a block ends only when its controller ends
    // it.
    ICE_ENTER_STATE(&cGmk17::beginDownState);
    ICE_CO_FINISH();
}

// ---- A side piece ----

cGmk17SideCeiling::cGmk17SideCeiling(uint32_t number, uint32_t layerData)
    : cGmkWork(number, 0, 0, 0, layerData)
{
    const cGmk17Controller::cSidePiece& piece =
        cGmk17Controller::kSidePieces[number < cGmk17Controller::kSidePieces.size() ? number : 0];
    setPos(piece.at.vector());
    setObjAdjust(piece.body, cGmk17::kBodyAttribute);
}

// ---- The controller ----

float cGmk17Controller::totalWidth(const cLayout& layout)
{
    // Layout 0's kinds give 7+6+7+8+4+4+9+9+7 = 61 cells, so its row is 976 px wide.
    float total = 0.0f;
    for (const cBlockSlot& block : layout.blocks)
    {
        total += cGmk17::widthOf(block.kind);
    }
    return total;
}

cGmk17Controller::cGmk17Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                                   uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    setPos(pos);
    const cLayout* layout = layoutOf(flags);
    // The layout check runs before the registry is touched, so registry()[flags] below always
    // indexes within the two layouts.
    if (layout == nullptr)
    {
        std::fprintf(stderr, "game: crushing ceiling: flags %u name no layout; it ends at once.\n", flags);
        requestEnd();
        return;
    }
    IceWeakLink<cGmk17Controller>& slot = registry()[flags];
    if (const cGmk17Controller* live = slot.get(); live != nullptr && !live->isEndRequested())
    {
        // One ceiling a room: the one built stays.
        requestEnd();
        return;
    }
    // The slot is claimed before building, so a later controller of this layout sees this one.
    slot = this;

    mTotalWidth = totalWidth(*layout);
    // A p1 of 0 means kDefaultCells (5) cells of travel.
    const uint32_t cells = p1 != 0 ? p1 : kDefaultCells;
    // Starting at minus half the width centres the row on the base point: layout 0 starts at x
    // 2712 − 488 = 2224.
    float cursor = -mTotalWidth * 0.5f;
    for (const cBlockSlot& slot : layout->blocks)
    {
        const IceVector3 origin =
            layout->base.vector() + IceVector3(cursor, slot.yOffset + 16.0f * static_cast<float>(cells), 0.0f);
        auto* block = new cGmk17(origin, slot.kind, cells, layerData);
        block->attachToLayer(kLayer, nullptr, true);
        mBlocks.emplace_back(block);
        cursor += cGmk17::widthOf(slot.kind);
    }
    for (const uint32_t number : layout->sides)
    {
        auto* side = new cGmk17SideCeiling(number, layerData);
        side->attachToLayer(kLayer, nullptr, true);
        mSides.emplace_back(side);
    }
    // From here on, the controller sits at the layout's base, not at the position the set data
    // gave.
    setPos(layout->base.vector());
}

cGmk17Controller::~cGmk17Controller()
{
    for (const IceTSharedPointer<cGmk17>& block : mBlocks)
    {
        // Ending the children here is what removes the ceiling when the controller's set layer
        // lets it go.
        block->requestEnd();
    }
    for (const IceTSharedPointer<cGmk17SideCeiling>& side : mSides)
    {
        side->requestEnd();
    }
}

IceWorkBase* cGmk17Controller::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                      uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cGmk17Controller(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk17Controller::typeRow()
{
    return makeRow(kType, kSpriteSet, &create, kSpawnMargin);
}

bool cGmk17Controller::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A controller that ended in its constructor (no layout, or a live duplicate) launches no
    // post-process.
    if (layoutOf(getFlags()) != nullptr && !isEndRequested())
    {
        launchCoroutine(&cGmk17Controller::postProc, new IceCoArgs, kPostGroup);
    }
    ICE_CO_FINISH();
}

bool cGmk17Controller::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float minX = 0.0f;
        float maxX = 0.0f;
        float minY = 0.0f;
        float maxY = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The area is the base ± half the row's width and ± 120 px; for layout 0 that is x 2224 to
        // 3200 and y 1656 to 1896.
        const IceVector3 base = layoutOf(getFlags())->base.vector();
        lo->minX = base.x - mTotalWidth * 0.5f;
        lo->maxX = base.x + mTotalWidth * 0.5f;
        lo->minY = base.y - kAreaHalfHeight;
        lo->maxY = base.y + kAreaHalfHeight;
    }
    for (;;)
    {
        // Without a player, the controller stays where it last was.
        if (const cPlWork::Link player = cPlWork::getPlayerLink(); player.get() != nullptr)
        {
            const IceVector3 middle = cPlWork::getPositionAt(player, 0.0f);
            setPos({std::clamp(middle.x, lo->minX, lo->maxX), std::clamp(middle.y, lo->minY, lo->maxY), 0.0f});
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk17Types[] = {cGmk17Controller::kType};
constexpr uint32_t kGmk17Sounds[] = {cGmk17::kLandSound};
} // namespace

// The sheet lists the controller's type and the blocks' landing sound.
const cUnitSheet cUnitSheets::kGmk17 = {"gimmick 17, the crushing ceilings", kGmk17Types, kGmk17Sounds, {}, {}};
