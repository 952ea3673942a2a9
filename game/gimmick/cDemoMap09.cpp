/*
 * Plays map 09's gate demo. The gate shows, waits for the stage event to reach boss step 2, then
 * lights three child fires and hides and ends once its control bits carry a finish request. Each
 * fire takes its offset and its burning and ending motions from kFires by index. A fire burns
 * while the boss state stays at step 2, then plays its end motion, waits kBurnOut and ends. The
 * gate's main coroutine also waits on the finish request, and on it advances the boss state before
 * finishing.
 */
#include "game/gimmick/cDemoMap09.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

namespace
{
void playDemoSound(cWork& work, uint32_t hash)
{
    // Each cue gets a fresh local handle that is dropped at return, so nothing here can stop the
    // sound later.
    IceSSoundEng::IcePlayer::SPtr sound;
    work.playSound(sound, hash, cDemoMap09::kSoundVoice, 0.0f, cWork::kGroupAction);
}

void setSeqLayer(TitleUtil::cObjSeq& seq, int32_t layer)
{
    if (IceObjSeq* s = seq.getObjSeq())
    {
        s->setLayer(layer);
    }
}
} // namespace

// Entry i holds fire i's offset and its burning and end motion numbers; the gate creates fires 0-2
// in this order.
const std::array<cDemoMap09Fire::cFire, 3> cDemoMap09Fire::kFires = {{
    {IceVector3(42.0f, 80.0f, 0.0f), 0, 1},
    {IceVector3(-42.0f, 80.0f, 0.0f), 2, 3},
    {IceVector3(0.0f, 80.0f, 0.0f), 4, 5},
}};

cDemoMap09Fire::cDemoMap09Fire(uint32_t index, uint32_t layerData) : cGmkWork(index, 0, 0, 0, layerData)
{
    addHitFlags(kHitActive);
    if (!mSeq.setWithHit({.osbName = kSpriteSet, .owner = this, .layer = kFirstDrawLayer, .bindHits = true}))
    {
        cMissingData::report("cDemoMap09Fire", "sprite set", kSpriteSet, "the fire is not drawn");
    }
    setMotion(fire().burning);
    setPos(fire().offset);
    setSeqLayer(mSeq, kDrawLayer);
    setVisible(true);
}

cDemoMap09Fire::~cDemoMap09Fire()
{
    mSeq.release();
}

void cDemoMap09Fire::setMotion(uint32_t n)
{
    // An out-of-range motion number is ignored, and the current motion goes on.
    if (n < kMotions.size())
    {
        mMotion = n;
        (void)mSeq.play(kMotions[n], true);
    }
}

bool cDemoMap09Fire::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A fire created while the state is not step 2 goes straight to its end motion; the gate only
    // creates fires once step 2 is reached.
    while (getBossState() == cStageEvent::kBossStep2)
    {
        ICE_CO_YIELD();
    }
    setMotion(fire().end);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBurnOut));
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}

cDemoMap09::cDemoMap09(const IceVector3& pos) : cGmkWork(kFlags, 0, 0, 0, kLayerData)
{
    addHitFlags(kHitActive);
    if (!mSeq.set(kSpriteSet, this, kFirstDrawLayer))
    {
        cMissingData::report("cDemoMap09", "sprite set", kSpriteSet, "the gate is not drawn");
    }
    setGateMotion(0);
    setPos(pos);
    setSeqLayer(mSeq, kDrawLayer);
    setVisible(true);
    startState(&cDemoMap09::open);
}

cDemoMap09::~cDemoMap09()
{
    mSeq.release();
}

cDemoMap09* cDemoMap09::create(const IceVector3& pos)
{
    auto* gate = new cDemoMap09(pos);
    // Callers get null when the layer attach fails and must not keep the gate then.
    return attachToLayerOrFree(gate, kLayer) ? gate : nullptr;
}

void cDemoMap09::setGateMotion(uint32_t n)
{
    if (n >= kMotions.size())
    {
        return;
    }
    (void)mSeq.play(kMotions[n], true);
    // Motion 1 plays the flash cue and motion 2 the opening cue; motion 0 plays none.
    if (n == 1)
    {
        playDemoSound(*this, kSoundFlash);
    }
    else if (n == 2)
    {
        playDemoSound(*this, kSoundOpen);
    }
}

void cDemoMap09::lightFires()
{
    for (uint32_t i = 0; i < mFires.size(); ++i)
    {
        // Fire i takes its offset and motions from kFires[i], so the loop count must not exceed
        // that table's three entries.
        auto* fire = new cDemoMap09Fire(i, kLayerData);
        addChildWork(fire, nullptr);
        mFires[i] = fire;
    }
    playDemoSound(*this, kSoundFires);
}

void cDemoMap09::finish()
{
    setVisible(false);
    requestEnd();
}

bool cDemoMap09::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while ((mControl & kFinishRequest) == 0)
    {
        ICE_CO_YIELD();
    }
    // The boss state is advanced before the gate hides and asks to end.
    setBossState3();
    finish();
    ICE_CO_FINISH();
}

bool cDemoMap09::open(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (getBossState() != cStageEvent::kBossStep2)
    {
        ICE_CO_YIELD();
    }
    lightFires();
    while ((mControl & kFinishRequest) == 0)
    {
        ICE_CO_YIELD();
    }
    finish();
    ICE_CO_FINISH();
}

namespace
{
// The three cues that setGateMotion and lightFires play, listed on the gate's unit sheet.
constexpr uint32_t kDemoMap09Sounds[] = {cDemoMap09::kSoundFlash, cDemoMap09::kSoundOpen, cDemoMap09::kSoundFires};
} // namespace

const cUnitSheet cUnitSheets::kDemoMap09 = {"map 09's gate", {}, kDemoMap09Sounds, {}, {}};
