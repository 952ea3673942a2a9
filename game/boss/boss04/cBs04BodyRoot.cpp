/*
 * Runs the root of the boss's long body: a chain of coroutine states that flies the body in,
 * idles, sinks, rises in a new form, runs a wave attack and sinks for good, while posUpdate places
 * the root each frame on a line along its heading. It works with the controller only by reading
 * and writing the controller's part and effect flag words through owner(). It waits on bits the
 * controller raises and raises its own in reply. It creates segment 1 in app and holds it by weak
 * link. The static placement rules and lendHitState are public so the segments can apply the same
 * poses, offsets and hit state.
 */
#include "game/boss/boss04/cBs04BodyRoot.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04Body.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/cBsFlags.h"
#include "game/framework/sApplication.h"

#include <cmath>

namespace
{
using namespace cBs04Flags;

/// The pose bounds as the poses are chosen (radians): π/2, 3π/2, 0.4π, 0.6π, 1.4π, 1.6π.
constexpr float kQuarter = 1.5707964f;
constexpr float kThreeQuarters = 4.712389f;
constexpr float kLowDown = 1.2566371f;
constexpr float kLowUp = 1.8849558f;
constexpr float kHighUp = 4.3982296f;
constexpr float kHighDown = 5.0265484f;

/// The screen's edges around the camera: left, right, bottom, top; 0 without an application.
struct cEdges
{
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// Gives all four edges as 0 when there is no application, so targets built from them become plain
// offsets around the origin.
cEdges screenEdges()
{
    cEdges e;
    if (const sApplication* app = sApplication::instance())
    {
        e = {app->getScreenMinX(), app->getScreenMaxX(), app->getScreenMinY(), app->getScreenMaxY()};
    }
    return e;
}

// False when the part has no owner, so every wait loop built on it keeps yielding once the
// controller is gone.
bool hasPart(const cBs04Base& part, PartWord::Bit bits)
{
    const cBs04Ctrl* ctrl = part.owner();
    return ctrl != nullptr && ctrl->partFlags().has(bits);
}

bool hasEffect(const cBs04Base& part, EffectWord::Bit bits)
{
    const cBs04Ctrl* ctrl = part.owner();
    return ctrl != nullptr && ctrl->effectFlags().has(bits);
}

// Writes nothing when the part has no owner.
void writePart(const cBs04Base& part, PartWord::Bit bits, bool on)
{
    if (cBs04Ctrl* ctrl = part.owner())
    {
        ctrl->partFlags().assign(bits, on);
    }
}

void writeEffect(const cBs04Base& part, EffectWord::Bit bits, bool on)
{
    if (cBs04Ctrl* ctrl = part.owner())
    {
        ctrl->effectFlags().assign(bits, on);
    }
}
} // namespace

// Fits the reference-taking signature of the controller's part table onto create.
cBs04Base* cBs04BodyRoot::make(const IceVector3& pos, uint32_t layerData, cBs04Ctrl& owner)
{
    return create(pos, layerData, &owner);
}

const cBsCommonBaseWork::cParamRow cBs04BodyRoot::kParams = partRow(
    {.typeIndex = kTypeIndex, .hitParamId = kHitParamId, .firstMotion = kFirstMotion, .initialDirection = 0});

cBs04BodyRoot* cBs04BodyRoot::create(const IceVector3& pos, uint32_t layerData, cBs04Ctrl* owner)
{
    return new cBs04BodyRoot(owner, pos, layerData);
}

cBs04BodyRoot::cBs04BodyRoot(cBs04Ctrl* owner, const IceVector3& pos, uint32_t layerData)
    : cBs04Base(owner, pos, 0, 0, 0, 0, layerData, kParams)
{
}

// Segment 1 is asked to end only if it still exists and has not been asked already; the weak link
// is then dropped either way.
cBs04BodyRoot::~cBs04BodyRoot()
{
    if (cBs04Body* first = mFirstBodyLink.get(); first != nullptr && !first->isEndRequested())
    {
        first->requestEnd();
    }
    mFirstBodyLink.unlink();
}

void cBs04BodyRoot::onKilled(const LastHit& lastHit)
{
    // mKilled is the root's own once-flag for defeatCuesOnce.
    defeatCuesOnce(*this, mKilled, lastHit);
}

// ---- Placement rules ----

int32_t cBs04BodyRoot::poseFor(cForm form, float phase)
{
    using namespace cBs04Names;
    // The first form has only two poses: up while the phase is below π/2 or above 3π/2, stay
    // between them; for example phase 1.0 gives up and phase 2.0 gives stay.
    if (form == cForm::kFirst)
    {
        return phase < kQuarter || phase > kThreeQuarters ? kUpBigBodyA : kStayBigBodyA;
    }
    const bool third = form == cForm::kThird;
    // The other forms use three bands: down within 0.4π of 0, up strictly between 0.6π and 1.4π,
    // and stay in the two bands between, including the exact bounds; for example phase 1.5 gives
    // stay and phase 3.0 gives up.
    if (phase < kLowDown || phase > kHighDown)
    {
        return third ? kDownBigBodyC : kDownBigBodyB;
    }
    if (phase > kLowUp && phase < kHighUp)
    {
        return third ? kUpBigBodyC : kUpBigBodyB;
    }
    return third ? kStayBigBodyC : kStayBigBodyB;
}

float cBs04BodyRoot::jitterOffset(float timer)
{
    // With posUpdate resetting the timer at 8, timers 0 to just under 4 give +2 and 4 to just
    // under 8 give −2.
    return timer < kJitterHalf ? kJitterAmp : -kJitterAmp;
}

IceVector3 cBs04BodyRoot::placeOnLine(const IceVector3& base, float angle, float along, float across,
                                      float sway)
{
    // Rotates (along, across) by the angle, so across is perpendicular to the heading; at angle 0
    // the result is x + along + sway, y + across, and at π/2 it is x − across + sway, y + along.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return IceVector3(base.x + along * c - across * s + sway, base.y + along * s + across * c, base.z);
}

cBs04BodyRoot::cForm cBs04BodyRoot::formOf(bool changed) const
{
    if (changed)
    {
        return cForm::kThird;
    }
    // A work that has not changed shows the second form once the controller raises kMergedPhase,
    // and the first form before that.
    return hasPart(*this, kMergedPhase) ? cForm::kSecond : cForm::kFirst;
}

void cBs04BodyRoot::showChange(cBs04Base& part)
{
    (void)part.playMotionIndex(cBs04Names::kChangeBigBodyB, true);
    for (const cCue& cue : kChangeCues)
    {
        part.playActionSound(cue.sound, cue.voice);
    }
}

void cBs04BodyRoot::defeatCuesOnce(cBs04Base& part, uint8_t& killed, const LastHit& lastHit)
{
    // A body work keeps being hit after its vital is gone: only the first kill scores and sounds.
    if (killed != 0)
    {
        return;
    }
    killed = 1;
    part.cBsCommonBaseWork::onKilled(lastHit);
}

void cBs04BodyRoot::lendHitState(cBs04Base& segment)
{
    segment.setVisible(getOwnVisible());
    // Only the kHitActive bit comes from the root; every other hit bit of the segment is kept.
    segment.setHitFlags((segment.getHitFlags() & ~kHitActive) | (getHitFlags() & kHitActive));
    segment.getHitParams().attackActive = getHitParams().attackActive;
    segment.getHitParams().bodyActive = getHitParams().bodyActive;
    // Turning with flip-on-turn mirrors the segment's horizontal scale.
    segment.setDirection(getDirection());
    // Copying the parameter id is what lets road's switch to kHumpHitParamId reach every segment.
    segment.setParamId(getHitParams().paramId);
}

void cBs04BodyRoot::posUpdate()
{
    IceVector3 heading = getHeading();
    // A zero heading is left unnormalized; atan2(0, 0) is 0, so the line then points along +x.
    if (heading.length() != 0.0f)
    {
        heading = heading.normalized();
        setHeading(heading);
    }
    const float angle = std::atan2(heading.y, heading.x);
    // The wave offset is perpendicular to the heading; with amplitude 8 at phase π/2 it is 8
    // pixels.
    const float across = std::sin(getWavePhase()) * getWaveAmp();
    const float sway = std::sin(getSwayPhase()) * kSwayAmp;
    float along = 0.0f;
    // While jittering, the offset along the heading alternates and no pose is chosen; otherwise a
    // pose is chosen only while the wave is active, so reApp's form change and die's freeze keep
    // the current motion.
    if (mJitter != 0)
    {
        mJitterTimer += getTimeStep();
        if (mJitterTimer >= kJitterCycle)
        {
            // The reset to 0 happens before jitterOffset reads the timer, so the frame that
            // completes a cycle already gives +2.
            mJitterTimer = 0.0f;
        }
        along = jitterOffset(mJitterTimer);
    }
    else if (isWaveActive())
    {
        (void)playMotionIndex(poseFor(formOf(mThirdForm != 0), getWavePhase()), true);
    }
    // The position is rebuilt from the base position every frame, so only the base position
    // carries over between frames.
    setPos(placeOnLine(getBasePos(), angle, along, across, sway));
}

// ---- States ----

bool cBs04BodyRoot::app(IceContext& ctx, IceContext::Stack& st)
{
    // The locals live in the coroutine's frame so they survive every yield and call below.
    struct IceCoLocalImpl : IceCoLocal
    {
        cEdges e;
        IceVector3 from;
        IceVector3 to;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // Segment 1 builds the rest of the chain, each segment its successor.
        cBs04Body* first = cBs04Body::create(getPos(), 1, *this, getPlacement());
        // The link is set before attaching; if attaching fails it is dropped, and the destructor
        // then has no segment to end.
        mFirstBodyLink = first;
        if (!attachToLayerOrFree(first, kLayer))
        {
            mFirstBodyLink.unlink();
        }
    }
    setWaveAmp(kWaveAmp);
    setWaveSpeed(kWaveSpeed);
    setDirection(1);
    // The controller raises kBodyStart after its intro wait.
    while (!hasPart(*this, kBodyStart))
    {
        ICE_CO_YIELD();
    }
    // From now on the body hits the player, but cannot be hit.
    setVisible(true);
    addHitFlags(kHitActive);
    getHitParams().bodyActive = 0;
    // The heading (−3, 1) is normalized in posUpdate, which gives an angle of about 2.82 radians,
    // so the wave swings perpendicular to that slant.
    setHeading(IceVector3(-3.0f, 1.0f, 0.0f));
    // The edges are read again before each move, so every target is taken from the screen at that
    // moment.
    lo->e = screenEdges();
    ICE_CO_CALL(&cBs04BodyRoot::lerp,
                new cBsMove::IceCoArgslerp(
                    basePoint(), IceVector3(lo->e.right + 1280.0f, lo->e.top - 384.0f, 0.0f),
                    IceVector3(lo->e.right - 160.0f, lo->e.top + 60.0f, 0.0f), kFirstGlideFrames));
    // The controller's stone-rain and shake monitors read these effect bits: stones stop for 8
    // frames, then shake and stones run for 8 more.
    writeEffect(*this, kStones, false);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStoneWait));
    writeEffect(*this, kShake | kStones, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStoneWait));
    setHeading(IceVector3(-3.0f, -1.0f, 0.0f));
    lo->e = screenEdges();
    lo->from = IceVector3(lo->e.left + 640.0f, lo->e.top + 256.0f, 0.0f);
    lo->to = IceVector3(lo->e.left - 80.0f, lo->e.top - 60.0f, 0.0f);
    // This glide covers only half the way from `from` to `to`: from left+640, top+256 toward
    // left−80, top−60 it stops at left+280, top+98.
    ICE_CO_CALL(&cBs04BodyRoot::lerp,
                new cBsMove::IceCoArgslerp(basePoint(), lo->from, lo->from + (lo->to - lo->from) * 0.5f,
                                           kSecondGlideFrames));
    lo->e = screenEdges();
    // The last leg starts from getPos(), which already includes the wave and sway offsets.
    ICE_CO_CALL(&cBs04BodyRoot::lerp,
                new cBsMove::IceCoArgslerp(basePoint(), getPos(),
                                           IceVector3(lo->e.left - 100.0f, lo->e.top - 20.0f, 0.0f),
                                           kSecondGlideFrames));
    setDirection(0);
    setHeading(IceVector3(1.0f, 0.0f, 0.0f));
    // kGimmickBreakRequest is the bit the controller's app waits on before it triggers the
    // gimmick.
    writeEffect(*this, kShake | kStones | kGimmickBreakRequest, true);
    // The body slides in along the bottom and stops with the root at the left edge.
    lo->e = screenEdges();
    ICE_CO_CALL(&cBs04BodyRoot::hermite,
                new cBsMove::IceCoArgshermite(
                    basePoint(), IceVector3(lo->e.left - 880.0f, lo->e.bottom - 70.0f, 0.0f), 0.0f,
                    IceVector3(lo->e.left, lo->e.bottom - 16.0f, 0.0f), 0.0f, kSlideFrames));
    // Shake and stones stop once the slide ends, and the body settles for 30 frames.
    writeEffect(*this, kShake | kStones, false);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSettleWait));
    // The segments beyond the sixth end, and the controller makes the heads.
    writePart(*this, kBodyInPlace, true);
    // The body becomes hittable only after the controller reports both heads in place.
    while (!hasPart(*this, kLowerInPlace | kUpperInPlace))
    {
        ICE_CO_YIELD();
    }
    getHitParams().bodyActive = 1;
    ICE_ENTER_STATE(&cBs04BodyRoot::stay);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The body idles until both heads are down, then starts the first sinking.
    while (!hasPart(*this, kLowerDown | kUpperDown))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04BodyRoot::dieFirst);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::dieFirst(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The base sinks 60 pixels over 120 frames; the raised kBodySunk, together with both heads
    // out, lets the controller's chkDieTopBtm start the merge.
    ICE_CO_CALL(&cBs04BodyRoot::lerp,
                new cBsMove::IceCoArgslerp(basePoint(), getBasePos(),
                                           getBasePos() - IceVector3(0.0f, kFirstSinkDepth, 0.0f),
                                           kFirstSinkFrames));
    writePart(*this, kBodySunk, true);
    while (!hasPart(*this, kLowerOut | kUpperOut))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04BodyRoot::reApp);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::reApp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float bottom = 0.0f;
        float rest = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The controller raises kMergedPhase in its conflation state.
    while (!hasPart(*this, kMergedPhase))
    {
        ICE_CO_YIELD();
    }
    setDirection(1);
    setHeading(IceVector3(-1.0f, 0.0f, 0.0f));
    {
        // The body rises at the right edge and now runs from the root there to the left.
        const cEdges e = screenEdges();
        // Only x moves to the right edge; y and z are kept, and the rise then goes from there to
        // 30 pixels above the bottom edge.
        setBasePos(IceVector3(e.right, getBasePos().y, getBasePos().z));
        lo->bottom = e.bottom;
    }
    ICE_CO_CALL(&cBs04BodyRoot::hermite,
                new cBsMove::IceCoArgshermite(
                    basePoint(), getBasePos(), 0.0f,
                    IceVector3(getBasePos().x, lo->bottom + kRiseHeight, getBasePos().z), 0.0f, kRiseFrames));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRisenWait));
    // The form change runs from the far end to the root; no pose is chosen meanwhile.
    setWaveActive(false);
    // The timer falls by the time step each frame and the loop leaves once it is no longer above
    // 0, which takes 60 frames at a step of 1; segments read it through getChangeTimer to change
    // in turn.
    mChangeTimer = kChangeFrames;
    mChanging = 1;
    for (;;)
    {
        mChangeTimer -= getTimeStep();
        if (!(mChangeTimer > 0.0f))
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // The root changes last, once its own timer has run out.
    showChange(*this);
    mThirdForm = 1;
    {
        // The wait lasts for the rest of the current motion, or 0 frames when there is no player.
        const IceObjSeq::IcePlayer* player = getObjSeq().getPlayer();
        lo->rest = player != nullptr ? player->getLength() - player->getPlayTime() : 0.0f;
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->rest));
    setWaveActive(true);
    // kBodyRisen lets the controller make the merged head.
    writePart(*this, kBodyRisen, true);
    // The controller holds kMergedPause during its merged idle; only then does the death monitor
    // start, in the post-process group.
    while (!hasPart(*this, kMergedPause))
    {
        ICE_CO_YIELD();
    }
    launchCoroutine(&cBs04BodyRoot::chkDieDemo, new IceCoArgs, kGroupPostProc);
    ICE_ENTER_STATE(&cBs04BodyRoot::confStay);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::confStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!hasPart(*this, kRoadRequest))
    {
        ICE_CO_YIELD();
    }
    // The request is cleared before the attack starts, so one request gives exactly one attack.
    writePart(*this, kRoadRequest, false);
    ICE_ENTER_STATE(&cBs04BodyRoot::road);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::road(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        int8_t mark = 0;
        bool passed = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    shakeCameraVertical(kRoadShake, kRoadShakeFrames);
    for (;;)
    {
        // The wave speed ramps linearly from 0.05 to 0.2 over 60 frames; at timer 30 it is 0.125.
        lo->timer += getTimeStep();
        if (lo->timer >= kSpeedUpFrames)
        {
            setWaveSpeed(kRoadSpeed);
            break;
        }
        {
            const float t = lo->timer / kSpeedUpFrames;
            setWaveSpeed((1.0f - t) * kWaveSpeed + t * kRoadSpeed);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kRoadWait));
    // The hump: each mark lands when segment k's phase passes π downwards, from the far end to the root; a
    // marked segment carries the deep trough until its own phase passes a full turn.
    for (lo->mark = kFirstHumpMark; lo->mark >= 0;)
    {
        // Starting at −1 makes sin of the last phase negative, so the first frame of each mark
        // cannot count as a crossing.
        mLastWavePhase = -1.0f;
        for (;;)
        {
            {
                // Segment k's phase is k × kPhaseStep ahead of the root's; a crossing is sin going
                // from 0 or above to below 0.
                const float phase = static_cast<float>(lo->mark) * cBs04Body::kPhaseStep + getWavePhase();
                const float previous = std::sin(mLastWavePhase);
                mLastWavePhase = phase;
                lo->passed = previous >= 0.0f && std::sin(phase) < 0.0f;
            }
            if (lo->passed)
            {
                break;
            }
            ICE_CO_YIELD();
        }
        // Segments read the current mark through getRoadIndex; after the loop it ends at 0.
        mRoadIndex = lo->mark;
        setWaveSpeed(kHumpSpeed);
        --lo->mark;
    }
    // The root's own hump, as deep, and harder on every segment that copies its hit parameter.
    setWaveAmp(kHumpAmp);
    setParamId(kHumpHitParamId);
    for (;;)
    {
        {
            // mLastWavePhase carries over from mark 0, whose phase equals the root's, so this loop
            // compares consecutive root phases; it ends when sin rises back through 0.
            const float previous = std::sin(mLastWavePhase);
            mLastWavePhase = getWavePhase();
            if (previous < 0.0f && std::sin(getWavePhase()) >= 0.0f)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    setWaveAmp(kWaveAmp);
    setWaveSpeed(kWaveSpeed);
    setParamId(kHitParamId);
    // Amplitude, speed and hit parameter are restored before kRoadDone tells the controller that
    // the attack is over.
    writePart(*this, kRoadDone, true);
    ICE_ENTER_STATE(&cBs04BodyRoot::confStay);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::chkDieDemo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The controller raises kFinalDeath in confDie.
    while (!hasPart(*this, kFinalDeath))
    {
        ICE_CO_YIELD();
    }
    // This coroutine runs beside the state, so it switches the state with startState.
    startState(&cBs04BodyRoot::die);
    ICE_CO_FINISH();
}

bool cBs04BodyRoot::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The wave freezes; root and segments keep their poses and shake along the heading.
    mJitter = 1;
    setWaveActive(false);
    // kMergedGone is awaited in the effect word, not the part word.
    while (!hasEffect(*this, kMergedGone))
    {
        ICE_CO_YIELD();
    }
    // The last sinking goes to 120 pixels below the bottom edge over 300 frames; kBodyGone then
    // answers the controller's confDie.
    ICE_CO_CALL(&cBs04BodyRoot::hermite,
                new cBsMove::IceCoArgshermite(
                    basePoint(), getBasePos(), 0.0f,
                    IceVector3(getBasePos().x, screenEdges().bottom - kLastSinkDepth, getBasePos().z), 0.0f,
                    kLastSinkFrames));
    writeEffect(*this, kBodyGone, true);
    ICE_CO_FINISH();
}
