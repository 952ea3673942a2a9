/*
 * Runs a burst of sprite pieces thrown from one point. Setup makes one sequence per motion and
 * scatters launch velocities; the coroutine then steps every piece each frame on a gravity path,
 * held as an offset from the effect's position. In the collision modes each piece moves through a
 * state machine (waiting for an activation height, leaving any solid it starts in, falling,
 * bouncing or resting) against adjustable bodies and the current scroll map's chips. Once the life
 * runs out an alpha pulse fades the burst, and when the colour cycle stops all sequences are
 * removed; pieces far off screen are culled earlier.
 */
#include "game/actor/cEffBrokenPiece.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceRand.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceScroll.h"
#include "game/framework/sApplication.h"

#include <algorithm>

namespace
{
constexpr float kEffBrokenPieceChip = 16.0f;
/// Pulse channel of the multiplicative alpha.
constexpr int32_t kAlphaChannel = 3;

/// The game's generator; a private one where no application runs (tools and tests of the arithmetic).
IceRand& gameRand()
{
    if (sApplication* app = sApplication::instance())
    {
        return app->getRand();
    }
    // The static fallback lasts across calls, so draws without an application continue one
    // sequence rather than restart it.
    static IceRand fallback;
    return fallback;
}

// Only a full block without the one-way bit counts; slopes and one-way chips let a piece leave the
// solid state.
bool isSolidFloor(uint32_t attribute)
{
    return (attribute & cHitWork::kAttrShapeMask) == cHitWork::kAttrFullBlock &&
           (attribute & cHitWork::kAttrOneWay) == 0;
}

// A missing map reads as attribute 0, which every caller treats as empty.
uint32_t chipAttrAt(const IceScroll* map, const IceVector3& p)
{
    return map != nullptr ? map->getChipAttr(p) : 0;
}

// Any missing link, or a scroll that is not an IceScroll, gives null, and chip lookups then read
// empty.
const IceScroll* currentMap()
{
    const IceSScrollEng* scroll = IceSScrollEng::instance();
    const IceSScrollEng::IceScrollSlot* slot = scroll != nullptr ? scroll->getSlot() : nullptr;
    return slot != nullptr ? dynamic_cast<const IceScroll*>(slot->scroll.get()) : nullptr;
}
} // namespace

cEffBrokenPiece::cEffBrokenPiece(uint32_t spawnParam) : cEffWork(spawnParam), mPartLabel("main") {}

cEffBrokenPiece* cEffBrokenPiece::create(const Desc& desc, const Scatter& scatter, uint32_t spawnParam)
{
    // Null without a layer host, or when setup or attaching to the effect layer fails.
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    IceTSharedPointer<cEffBrokenPiece> effect(new cEffBrokenPiece(spawnParam));
    if (!effect->setup(desc, scatter) || !effect->attachToEffectLayer())
    {
        return nullptr;
    }
    return effect.get();
}

cEffBrokenPiece::Desc cEffBrokenPiece::descOf(const Thrown& thrown)
{
    Desc desc;
    // The count is the number of motions, so each motion asks for a piece; fields not copied keep
    // their Desc defaults, and gravity acts on y only.
    desc.count = static_cast<uint32_t>(thrown.motions.size());
    desc.spriteSet = thrown.spriteSet;
    desc.motions = thrown.motions;
    desc.position = thrown.position;
    desc.jitterX = thrown.jitterX;
    desc.jitterY = thrown.jitterY;
    desc.gravity = IceVector3(0.0f, thrown.gravityY, 0.0f);
    desc.cullDistance = thrown.cullDistance;
    desc.mode = thrown.mode;
    desc.mirrorX = thrown.mirrorX;
    return desc;
}

cEffBrokenPiece::Scatter cEffBrokenPiece::scatterOf(const Thrown& thrown)
{
    Scatter scatter;
    scatter.direction = thrown.direction;
    scatter.speed = thrown.speed;
    scatter.spread = thrown.spread;
    scatter.speedVariance = thrown.speedVariance;
    // Thrown bursts always scatter about the up axis.
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    return scatter;
}

cEffBrokenPiece* cEffBrokenPiece::create(const Thrown& thrown, uint32_t spawnParam)
{
    return create(descOf(thrown), scatterOf(thrown), spawnParam);
}

bool cEffBrokenPiece::setup(const Desc& desc, const Scatter& scatter)
{
    // Fails with no sprite set, or on a second call once pieces exist.
    if (desc.spriteSet == nullptr || !mPieces.empty())
    {
        return false;
    }
    mHome = desc.position;
    setPos(desc.position);
    getMotion().apply();
    mGravity = desc.gravity;
    mCullDistance = desc.cullDistance;
    mMode = desc.mode;
    // A negative life picks the default for the mode, e.g. life -1 in landing mode gives
    // kLandingLife.
    mLife = desc.life >= 0.0f ? desc.life : (desc.mode == kModeLand ? kLandingLife : kDefaultLife);
    mBounceSpeed = desc.bounceSpeed;
    mBounceRandomness = desc.bounceRandomness;
    mActivationHeight = desc.activationHeight;

    // Clamping to the motion count keeps desc.motions[index] in range: a count of 10 with 6
    // motions makes 6 pieces.
    const auto count = static_cast<uint32_t>(std::min<size_t>(desc.count, desc.motions.size()));
    mPieces.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        IceObjSeq* seq = setupPiece(desc, i);
        // A piece without a sequence would be moved and culled with nothing to show for it.
        if (seq == nullptr)
        {
            continue;
        }
        Piece piece;
        piece.seq = seq;
        // Pieces beyond the box list keep the default box.
        if (i < desc.boxes.size())
        {
            piece.box = desc.boxes[i];
        }
        mPieces.push_back(std::move(piece));
    }

    // Launches are sized by the pieces actually made; prevPosition starts at the launch point, so
    // the first fall test sees the piece's first move from there.
    std::vector<cBrokenPieceLaunch> launches(mPieces.size());
    cBrokenPieceFlight::scatter(scatter, desc.jitterX, desc.jitterY, gameRand(), launches);
    for (size_t i = 0; i < mPieces.size(); ++i)
    {
        Piece& piece = mPieces[i];
        piece.velocity = launches[i].velocity;
        piece.start = launches[i].start;
        piece.prevPosition = launches[i].start;
        piece.position = launches[i].start;
    }
    return true;
}

IceObjSeq* cEffBrokenPiece::setupPiece(const Desc& desc, uint32_t index)
{
    if (!isResourceLoaded(desc.spriteSet))
    {
        return nullptr;
    }
    IceObjSeq* seq = createObjSeq(desc.spriteSet);
    seq->setLayer(kPieceDrawLayer);
    IceRand& rand = gameRand();
    // Each axis flips on its own, when enabled, by the low bit of a draw: about half the pieces
    // each way.
    const float sx = desc.mirrorX != 0 && (rand.random() & 1u) == 0 ? -1.0f : 1.0f;
    const float sy = desc.mirrorY != 0 && (rand.random() & 1u) == 0 ? -1.0f : 1.0f;
    seq->getLocalMatrix().setScaling(IceVector3(sx, sy, 1.0f));
    (void)seq->play(desc.motions[index], mPartLabel, 0.0f);
    return seq;
}

bool cEffBrokenPiece::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // Steps once per frame until the burst reports done, then asks for the work to end.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (stepBurst())
        {
            break;
        }
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cEffBrokenPiece::stepBurst()
{
    if (mFadeState == 0)
    {
        // Time only advances until the life is reached; during the fade mElapsed is frozen, so
        // paths computed from it stop moving.
        mElapsed += getTimeStep();
        if (mElapsed >= mLife)
        {
            // Starts the alpha pulse once and moves to the fade state, which then waits on the
            // colour cycle.
            getColorCycle().setPulse(kAlphaChannel, 0.0f, 1.0f, false, kFadePeriod, kFadeDuration);
            mFadeState = 1;
        }
    }
    else
    {
        bool running = false;
        // Any running colour channel, not only alpha, holds off removal.
        for (int32_t c = 0; c < cColorCycle::kComponentCount; ++c)
        {
            running = running || getColorCycle().hasChannel(c);
        }
        if (!running)
        {
            removeAll();
            return true;
        }
    }
    if (mMode == kModeFree)
    {
        updateFree();
    }
    else
    {
        updateCollision();
    }
    // Also done when every piece has been culled, even before the fade.
    return mPieces.empty();
}

void cEffBrokenPiece::updateFree()
{
    // Walking backwards lets erasing index i leave the unvisited lower indices in place.
    for (size_t i = mPieces.size(); i-- > 0;)
    {
        Piece& piece = mPieces[i];
        piece.position = cBrokenPieceFlight::positionAt({piece.velocity, piece.start}, mGravity, mElapsed);
        if (placeAndCull(piece))
        {
            mPieces.erase(mPieces.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void cEffBrokenPiece::updateCollision()
{
    const IceScroll* map = currentMap();
    for (size_t i = mPieces.size(); i-- > 0;)
    {
        Piece& piece = mPieces[i];
        // A landed piece in landing mode rests where it is; others follow their path from the last
        // launch, launchTime being 0 until a bounce.
        if (mMode != kModeLand || piece.state != kLanded)
        {
            piece.position = cBrokenPieceFlight::positionAt({piece.velocity, piece.start}, mGravity,
                                                            mElapsed - piece.launchTime);
        }
        collide(piece, map);
        if (placeAndCull(piece))
        {
            mPieces.erase(mPieces.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Set after collide so the next frame's fall test runs from where this frame ended.
        piece.prevPosition = piece.position;
    }
}

void cEffBrokenPiece::collide(Piece& piece, const IceScroll* map)
{
    const IceVector3 home = getPos();
    // A bounce in the landing mode keeps the piece falling, so at most two bounces run in one frame; the
    // bound only guards against a state that never settles.
    for (int32_t pass = 0; pass < 8; ++pass)
    {
        // The box sits relative to the piece, y at its centre: y 4 and height 8 put the bottom at
        // 0.
        const float bottomOffset = piece.box.y - piece.box.height * 0.5f;
        switch (piece.state)
        {
            case kWaitActivation:
                // Activates once the bottom's world y drops to the activation height or below.
                if (mActivationHeight < home.y + piece.position.y + bottomOffset)
                {
                    return;
                }
                piece.state = kLeavingSolid;
                break;
            case kLeavingSolid:
            {
                const IceVector3 bottom = home + piece.position + IceVector3(piece.box.x, bottomOffset, 0.0f);
                // A body's attribute wins; the chip map is read only where no body answers.
                uint32_t attribute = getAdjustAttrAt(bottom);
                if (attribute == 0)
                {
                    attribute = chipAttrAt(map, bottom);
                }
                if (isSolidFloor(attribute))
                {
                    return;
                }
                piece.state = kFalling;
                break;
            }
            case kFalling:
            {
                bool landed = false;
                // Tests the bottom centre, then the left and right corners; the first hit lands.
                for (const float dx : {0.0f, -piece.box.width * 0.5f, piece.box.width * 0.5f})
                {
                    const IceVector3 offset(piece.box.x + dx, bottomOffset, 0.0f);
                    if (landsAt(home + piece.position + offset, home + piece.prevPosition + offset, map))
                    {
                        landed = true;
                        break;
                    }
                }
                if (!landed)
                {
                    return;
                }
                bounce(piece);
                break;
            }
            default:
                return;
        }
    }
}

bool cEffBrokenPiece::landsAt(const IceVector3& to, const IceVector3& from, const IceScroll* map) const
{
    // Only a downward move can land.
    if (!(to.y < from.y))
    {
        return false;
    }
    uint32_t attribute = 0;
    if (mMode == kModeLand)
    {
        // Deep inside a wall: the chip above is solid as well.
        const uint32_t above = chipAttrAt(map, to + IceVector3(0.0f, kEffBrokenPieceChip, 0.0f));
        // Any non-one-way shape above, slope included, marks the point as buried, so landing mode
        // ignores bodies and these floors.
        if ((above & cHitWork::kAttrShapeMask) != 0 && (above & cHitWork::kAttrOneWay) == 0)
        {
            return false;
        }
        attribute = chipAttrAt(map, to);
    }
    else
    {
        attribute = getAdjustAttrAt(to);
        if (attribute == 0)
        {
            attribute = chipAttrAt(map, to);
        }
    }
    if ((attribute & cHitWork::kAttrOneWay) == 0)
    {
        // A solid floor lands only as a full block; slopes let the piece fall through.
        return (attribute & cHitWork::kAttrShapeMask) == cHitWork::kAttrFullBlock;
    }
    // One-way chips catch the piece only when its path crosses the chip's top.
    return cBrokenPieceFlight::crossesChipTop(to, from);
}

void cEffBrokenPiece::bounce(Piece& piece)
{
    piece.launchTime = mElapsed;
    // The new velocity comes from the last frame's displacement, and flight restarts from here at
    // the current time.
    piece.velocity = cBrokenPieceFlight::bounceVelocity(piece.position - piece.prevPosition, mBounceSpeed,
                                                        mBounceRandomness, gameRand());
    if (mMode == kModeLand)
    {
        const float bottom = getPos().y + piece.position.y + piece.box.y - piece.box.height * 0.5f;
        // Landing mode snaps the bottom onto the resting height of its chip.
        piece.position.y += cBrokenPieceFlight::restingBottom(bottom) - bottom;
    }
    piece.start = piece.position;
    // Landing mode bounces once and keeps falling, resting on the second landing; other modes mark
    // the piece landed at once, after which it follows the bounced path with no more collision
    // tests.
    if (mMode != kModeLand || piece.landings != 0)
    {
        piece.state = kLanded;
    }
    ++piece.landings;
}

bool cEffBrokenPiece::placeAndCull(Piece& piece) const
{
    IceObjSeq* seq = piece.seq.get();
    if (seq == nullptr)
    {
        // A piece without a sequence counts as culled.
        return true;
    }
    // The sequence's local translation is the piece offset, while culling measures the world point
    // from mHome.
    seq->getLocalMatrix().setRow(3, piece.position.x, piece.position.y, piece.position.z, 1.0f);
    const IceSSceneContext* scenes = IceSSceneContext::instance();
    if (scenes != nullptr && scenes->distanceOutsideScreen(mHome + piece.position) > mCullDistance)
    {
        seq->requestRemove();
        return true;
    }
    return false;
}

void cEffBrokenPiece::removeAll()
{
    // Asks each sequence to remove itself before the list is dropped.
    for (Piece& piece : mPieces)
    {
        if (piece.seq)
        {
            piece.seq->requestRemove();
        }
    }
    mPieces.clear();
}
