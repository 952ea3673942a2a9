/*
 * Builds and runs the wave flyers of enemy 08. The constructor places the flyer, at the player's
 * height when its flags are kFlagsAtPlayer, then sets up its sprites and starts the move state.
 * Each frame, move sets the position directly from a sine wave, while main only yields. All three
 * variants share this code and read their numbers from the Variant they hold by reference. The
 * unit sheets register the variants and the generators that make them.
 */
#include "game/enemy/cEm08.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
const IceVector3 kEm08CentreOffset(0.0f, 8.0f, 0.0f);

const std::array<cGntWork::StartRecord, 1> kEm08Starts = []
{
    std::array<cGntWork::StartRecord, 1> out{};
    out[0].placementMode = cGntWork::kPlaceAnywhere;
    return out;
}();
} // namespace

// The flyer starts its own screen-out check.
const cGntSetup kEm08GeneratorSetup = {kEm08Starts, cEm08::kFlagsAtPlayer, false};

cEm08::cEm08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const Variant& variant)
    : cEmWork(flags, p1, p2, p3, layerData), mVariant(variant)
{
    setCenterOffset(kEm08CentreOffset);
    setFlipOnTurn(true);
    setPos(pos);
    facePlayer();
    setObjAdjust(kBodyShape, kBodyAttribute);
    enableObjAdjust(false);
    setHitEffectKind(kEffectSpark);
    startChkDieScreenOut();

    (void)cEmKit::setLook(*this, mSeq, {variant.index, variant.hitParamId, variant.spriteSet, kDrawPriority});
    // Without sprites the constructor stops here, before the base line is set and before move is
    // started.
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEm08", variant.spriteSet))
    {
        return;
    }
    (void)mSeq.play(cEm08Names::kUp, true);

    IceVector3 start = pos;
    cEmPlayerView::cView player;
    // Without a player a flyer meant for the player's height keeps the given one as its base line.
    if (getFlags() == kFlagsAtPlayer && cEmPlayerView::look(player))
    {
        // With variant b's spawnHeight of 18 and the player's body centre at y 100, the flyer
        // starts at y 118, which also becomes its wave's base line.
        start.y = player.bodyCenter.y + variant.spawnHeight;
    }
    setPos(start);
    mBaseHeight = start.y;
    facePlayer();
    startState(&cEm08::move);
}

cEm08::~cEm08()
{
    mSeq.release();
}

void cEm08::facePlayer()
{
    setDirection(cEmPlayerView::facingFrom(getPos().x));
}

bool cEm08::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm08::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const float step = getTimeStep();
            const IceVector3 p = getPos();
            // At a time step of 1 this is 96 / 60 = 1.6 pixels a frame, moved against
            // facingSign().
            const float x = p.x - facingSign() * step / 60.0f * kSpeed;
            // y is recomputed from the base line rather than stepped. At the start phase 3π/4, sin
            // ≈ 0.707, which puts variant a about 22.6 pixels off its base line.
            setPos(IceVector3(x, mBaseHeight + mVariant.amplitude * std::sin(mPhase), p.z));
            // π/32 per unit step gives 64 frames per full wave at step 1; wrapping by 2π keeps the
            // range test below within one cycle.
            mPhase += step * kPhaseStep;
            if (mPhase >= kTwoPi)
            {
                mPhase -= kTwoPi;
            }
            // sin falls between π/2 and 3π/2, so y decreases there and "down" is played.
            const bool descending = mPhase >= kHalfPi && mPhase <= 3.0f * kHalfPi;
            (void)mSeq.play(descending ? cEm08Names::kDown : cEm08Names::kUp, false);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEm08::makeFreezeInfo(FreezeParams& record)
{
    // The ice block's x offset is mirrored with the facing: -8 for direction 0 and 8 otherwise.
    const IceObjAdjust::Shape box = {getDirection() == 0 ? -8.0f : 8.0f, 0.0f, kIceWidth, kIceHeight};
    captureFreezeState(record, cEmKit::makeFreezeBlock(mSeq, cEm08Names::kFrozen0, cEm08Names::kFrozen1, box));
}

namespace
{
constexpr uint32_t kEm08Types[] = {cEm08a::kType, cEm08b::kType, cEm08c::kType};
constexpr const cUnitSheet* kEm08Uses[] = {&cUnitSheets::kActorBase};
constexpr uint32_t kGnt08Types[] = {cGnt08aTemp::kType, cGnt08bTemp::kType, cGnt08cTemp::kType};
constexpr uint32_t kGnt08Makes[] = {cEm08a::kType, cEm08b::kType, cEm08c::kType};
} // namespace

const cUnitSheet cUnitSheets::kEm08 = {"enemy 08", kEm08Types, {}, kEm08Uses, {}};
// Lists the three generator types and the three flyer types they make.
const cUnitSheet cUnitSheets::kGnt08 = {"enemy 08's generators", kGnt08Types, {}, {}, kGnt08Makes};
