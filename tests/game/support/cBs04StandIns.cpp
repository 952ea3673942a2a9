#include "tests/game/support/cBs04StandIns.h"

#include "engine/core/IceCoroutine.h"

namespace
{
using namespace cBs04Flags;
using cCue = cTestBs04Part::cCue;

/// A head of the two-head phase: its own bits, the other's killed bit left alone.
struct cHeadBits
{
    PartWord::Bit inPlace;
    PartWord::Bit ready;
    PartWord::Bit request;
    PartWord::Bit done;
    PartWord::Bit killed;
    PartWord::Bit down;
    PartWord::Bit out;
};

// Both heads follow the same protocol on their own bits. Each enters once heads are created and
// answers each attack request with done after kHeadAttack frames, clearing the request so the cue
// waits for the next one. Once killed, a head goes down and then out.
cTestBs04Part::cScript headScript(const cHeadBits& b)
{
    return {
        {.whenPart = kHeadsCreated, .after = cTestBs04Part::kHeadEntrance, .setPart = b.inPlace | b.ready},
        {.whenPart = b.request,
         .unlessPart = b.killed,
         .after = cTestBs04Part::kHeadAttack,
         .setPart = b.done,
         .clearPart = b.request,
         .repeat = true},
        // A dead head's turn is over at once, so the controller never waits on it.
        {.whenPart = b.killed, .setPart = b.done},
        {.whenPart = b.killed, .after = cTestBs04Part::kHeadDeath, .setPart = b.down},
        {.whenPart = b.down, .after = cTestBs04Part::kHeadLeave, .setPart = b.out},
    };
}
} // namespace

cTestBs04Part::cScript cTestBs04Part::sScripts[cBs04Ctrl::kPartCount];

cTestBs04Part::cScript cTestBs04Part::defaultScript(cBs04Ctrl::Part part)
{
    switch (part)
    {
        case cBs04Ctrl::kLowerHead:
            return headScript({kLowerInPlace, kLowerReady, kLowerAttackRequest, kLowerAttackDone,
                               kLowerKilled, kLowerDown, kLowerOut});
        case cBs04Ctrl::kUpperHead:
            return headScript({kUpperInPlace, kUpperReady, kUpperAttackRequest, kUpperAttackDone,
                               kUpperKilled, kUpperDown, kUpperOut});
        case cBs04Ctrl::kBodyRoot:
            // The body's cues chain: fly, then ask the breaker; settle once the break is asked;
            // rise in the merged phase; run the road attack on each request; die after the final
            // death once the merged head is gone. It sinks only when all four down and out bits of
            // both heads are set, since has needs every bit.
            return {
                {.whenPart = kBodyStart, .after = kBodyFlight, .setEffect = kGimmickBreakRequest},
                {.whenEffect = kGimmickBreakRequest,
                 .after = kBodySettle,
                 .setPart = kBodyInPlace,
                 .clearEffect = kStones | kShake},
                {.whenPart = kLowerDown | kUpperDown | kLowerOut | kUpperOut,
                 .after = kBodySink,
                 .setPart = kBodySunk},
                {.whenPart = kMergedPhase, .after = kBodyRise, .setPart = kBodyRisen},
                {.whenPart = kRoadRequest,
                 .after = kBodyRoad,
                 .setPart = kRoadDone,
                 .clearPart = kRoadRequest,
                 .repeat = true},
                {.whenPart = kFinalDeath,
                 .whenEffect = kMergedGone,
                 .after = kBodyDie,
                 .setEffect = kBodyGone},
            };
        case cBs04Ctrl::kMergedHead:
            // The merged head's attack is a hand-off. Worked: its request is taken after 1 frame,
            // setting kRoadRequest and clearing kRoadDone. The body answers after kBodyRoad (30)
            // frames with kRoadDone. The merged head then sets its done bit after 10 more frames,
            // and that bit blocks the cue from firing again.
            return {
                // Its entrance ends the merged phase's quake.
                {.whenPart = kMergedCreated,
                 .after = kMergedEntrance,
                 .setPart = kMergedReady,
                 .clearEffect = kStones | kShake},
                // It takes the request a frame after it is made, as its idle state finds it.
                {.whenPart = kMergedAttackRequest,
                 .unlessPart = kMergedKilled,
                 .after = 1,
                 .setPart = kRoadRequest,
                 .clearPart = kMergedAttackRequest | kRoadDone,
                 .repeat = true},
                {.whenPart = kRoadDone,
                 .unlessPart = kMergedAttackDone | kMergedKilled,
                 .after = kMergedAttackEnd,
                 .setPart = kMergedAttackDone,
                 .repeat = true},
                {.whenPart = kFinalDeath, .after = kMergedDeath, .setEffect = kMergedGone},
            };
        // Any other place gets an empty script and never touches the flag words.
        default:
            return {};
    }
}

void cTestBs04Part::install()
{
    // Every place's script is reset here, so edits made through script() before install are lost.
    sMade.clear();
    for (int32_t i = 0; i < cBs04Ctrl::kPartCount; ++i)
    {
        sScripts[i] = defaultScript(static_cast<cBs04Ctrl::Part>(i));
    }
}

void cTestBs04Part::uninstall()
{
    // Scripts are left as they are; the next install resets them.
    sMade.clear();
}

cTestBs04Part::cScript& cTestBs04Part::script(cBs04Ctrl::Part part)
{
    return sScripts[part];
}

const cBs04Ctrl::PartTable& cTestBs04Part::parts()
{
    // Built once, with one maker per place; each maker passes its own place to make.
    static const cBs04Ctrl::PartTable table = {
        [](const IceVector3& p, uint32_t d, cBs04Ctrl& o) { return make(cBs04Ctrl::kLowerHead, p, d, o); },
        [](const IceVector3& p, uint32_t d, cBs04Ctrl& o) { return make(cBs04Ctrl::kUpperHead, p, d, o); },
        [](const IceVector3& p, uint32_t d, cBs04Ctrl& o) { return make(cBs04Ctrl::kBodyRoot, p, d, o); },
        [](const IceVector3& p, uint32_t d, cBs04Ctrl& o) { return make(cBs04Ctrl::kMergedHead, p, d, o); },
    };
    return table;
}

IceSetObjInfo cTestBs04Part::bossRow()
{
    IceSetObjInfo row = cBs04Ctrl::typeRow();
    // Only the factory is swapped, so the row keeps the controller's own type data.
    row.create = &makeBoss;
    return row;
}

IceWorkBase* cTestBs04Part::makeBoss(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                     uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cBs04Ctrl(pos, flags, p1, p2, p3, layerHash, parts());
}

const cBsCommonBaseWork::cParamRow cTestBs04Part::kParams = cBs04Base::partRow({.initialDirection = 0});

cBs04Base* cTestBs04Part::make(cBs04Ctrl::Part place, const IceVector3& pos, uint32_t layerData,
                               cBs04Ctrl& owner)
{
    auto* part = new cTestBs04Part(place, owner, pos, layerData);
    sMade.emplace_back(part);
    return part;
}

cTestBs04Part::cTestBs04Part(cBs04Ctrl::Part place, cBs04Ctrl& owner, const IceVector3& pos,
                             uint32_t layerData)
    : cBs04Base(&owner, pos, 0, 0, 0, 0, layerData, kParams), mPlace(place), mScript(sScripts[place]),
      mHeld(mScript.size(), 0), mSpent(mScript.size(), 0)
{
}

void cTestBs04Part::runCues(cBs04Ctrl& ctrl)
{
    PartWord& part = ctrl.partFlags();
    EffectWord& effect = ctrl.effectFlags();
    for (size_t i = 0; i < mScript.size(); ++i)
    {
        const cCue& cue = mScript[i];
        if (mSpent[i] != 0)
        {
            continue;
        }
        // An unlessPart of 0 has no blocking bits; otherwise any one of its bits being set blocks
        // the cue. When the condition fails the hold count restarts, so `after` counts consecutive
        // frames.
        const bool holds = part.has(cue.whenPart) && effect.has(cue.whenEffect) &&
                           (cue.unlessPart.mask == 0 || !part.any(cue.unlessPart));
        if (!holds)
        {
            mHeld[i] = 0;
            continue;
        }
        // Worked: with after = 20, the first 20 holding frames see counts 0-19 and wait. On the
        // 21st frame the count is 20 and the cue fires. With after = 0 it fires on the first
        // frame.
        if (mHeld[i]++ < cue.after)
        {
            continue;
        }
        // Clears go before sets, so a bit named in both ends up set. Cues later in the list see
        // the updated words this same frame.
        part.clear(cue.clearPart);
        part.set(cue.setPart);
        effect.clear(cue.clearEffect);
        effect.set(cue.setEffect);
        // mFrames here is the number of frames already run before this one.
        mFired.emplace_back(i, mFrames);
        mHeld[i] = 0;
        // A repeating cue is re-armed with its count at 0, so it fires again only after holding
        // for another after + 1 frames.
        mSpent[i] = cue.repeat ? 0 : 1;
    }
}

bool cTestBs04Part::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Without an owner no cues run, but the frame count still advances.
        if (cBs04Ctrl* ctrl = owner())
        {
            runCues(*ctrl);
        }
        ++mFrames;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
