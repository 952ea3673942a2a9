/*
 * Spawns the boss's steam puffs and bursts of broken pieces, then hands each one to the effect
 * layer, which keeps it alive once the local shared pointer is released. A puff drifts on its X
 * and Y motion channels, and a coroutine steps that motion every frame. A burst draws a random
 * launch for each piece, builds the piece from it, and counts only the pieces that the layer
 * accepted.
 */
#include "game/boss/boss01/cBs01.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
/// The steam's one motion.
const cEffVfxBase::Kind kSteamKind = {0, cBs01Names::kMotions[cBs01Names::kSteam], 0, {}};

// Duration given to the puff's motion channels, so they run for the puff's whole life.
constexpr float kEndless = std::numeric_limits<float>::max();

/// The pieces' fall: 200 pixels in 21 frames, as every falling work's.
constexpr float kPieceGravity = -200.0f / 441.0f;
constexpr float kPieceJitterX = 24.0f;
constexpr float kPieceJitterY = 16.0f;
constexpr float kPieceCull = 32.0f;
constexpr uint32_t kPiecesPerBurst = 2;
} // namespace

cBs01::cEffect* cBs01::cEffect::create(const IceVector3& point, uint32_t spawnParam, float vx, float ax, float vy,
                                       float ay)
{
    // Held here until the layer takes it: without a layer it goes when this returns.
    IceTSharedPointer<cEffect> puff(new cEffect(spawnParam, vx, ax, vy, ay));
    puff->setPos(point);
    // Scale X is set to 1 and applied before attaching, so the puff starts unmirrored.
    puff->getMotion().setValue(IceObjMotion::kScaleX, 1.0f);
    puff->getMotion().apply();
    // The caller gets a raw pointer that the layer now holds, or nullptr if the layer refused the
    // puff.
    return puff->attachToEffectLayer() ? puff.get() : nullptr;
}

cBs01::cEffect::cEffect(uint32_t spawnParam, float vx, float ax, float vy, float ay)
    : cEffVfxBase(kSpriteFile, kSteamKind, kDrawPriority, spawnParam)
{
    setMotionChannel(IceObjMotion::kPosX, vx, ax, kEndless);
    setMotionChannel(IceObjMotion::kPosY, vy, ay, kEndless);
    launchCoroutine(&cEffect::postProc, new IceCoArgs, kGroupTablePostProc);
}

bool cBs01::cEffect::postProc(IceContext& ctx, IceContext::Stack& st)
{
    return cBsKit::stepByMotionEachFrame(*this, ctx, st);
}

cBs01::cBrokenPiece::Launch cBs01::cBrokenPiece::launch(const IceVector3& point, float random01, float speed)
{
    // The angle is measured in quarter turns. random01 covers kAngleSpan of them, starting at
    // kAngleLow, so random01 = 0 gives kAngleLow × 90 degrees.
    const float angle = (random01 * kAngleSpan + kAngleLow) * std::numbers::pi_v<float> / 2.0f;
    Launch out;
    out.start = IceVector3(point.x + kSideOffset * std::cos(angle), point.y, point.z);
    out.direction = IceVector3(std::cos(angle), std::sin(angle), 0.0f);
    // Only the upward share of speed is kept. A launch at 90 degrees gets all of it, and one near
    // 0 degrees gets almost none.
    out.speed = speed * std::sin(angle);
    return out;
}

int32_t cBs01::cBrokenPiece::spawnBurst(const IceVector3& point, uint32_t spawnParam, int32_t baseCount,
                                        int32_t range, int32_t pair, float speed)
{
    sApplication* app = sApplication::instance();
    // With no application, or with a pair outside kPairs, nothing is made and 0 is returned.
    if (app == nullptr || pair < 0 || static_cast<size_t>(pair) >= kPairs.size())
    {
        return 0;
    }
    // The generator answers its raw word for a range of 0, which is no count at all.
    const int32_t extra = range > 0 ? static_cast<int32_t>(app->random(static_cast<uint32_t>(range))) : 0;
    // If baseCount is negative and the count stays below 1, the loop is skipped and the result is
    // 0.
    const int32_t count = baseCount + extra;
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        IceTSharedPointer<cBrokenPiece> piece(new cBrokenPiece(launch(point, app->randomFloat(), speed), spawnParam, pair));
        // Each piece's pointer is dropped at the end of its iteration, so only the pieces the
        // layer took survive, and only those are counted.
        made += piece->attachToEffectLayer() ? 1 : 0;
    }
    return made;
}

cBs01::cBrokenPiece::cBrokenPiece(const Launch& launch, uint32_t spawnParam, int32_t pair)
    : cEffBrokenPiece(spawnParam)
{
    cEffBrokenPiece::Desc desc;
    // Each cBrokenPiece carries kPiecesPerBurst pieces, so a burst of count works makes count ×
    // kPiecesPerBurst pieces.
    desc.count = kPiecesPerBurst;
    desc.spriteSet = kSpriteFile;
    // pair must lie inside kPairs. spawnBurst checks this before it constructs.
    desc.motions = kPairs[static_cast<size_t>(pair)];
    desc.position = launch.start;
    desc.jitterX = kPieceJitterX;
    desc.jitterY = kPieceJitterY;
    desc.gravity = IceVector3(0.0f, kPieceGravity, 0.0f);
    desc.cullDistance = kPieceCull;
    desc.life = -1.0f;
    desc.mode = kModeFree;
    desc.mirrorX = 1;
    Scatter scatter;
    scatter.direction = launch.direction;
    scatter.speed = launch.speed;
    scatter.spread = 0.0f;
    scatter.speedVariance = 1.0f;
    scatter.reflect = false;
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    (void)setup(desc, scatter);
}
