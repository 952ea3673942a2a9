/*
 * A mist layer that runs a boss intro. The constructor picks the front or back entry of kLayers
 * from flags, loads the sprite set on that entry's draw layer and starts its Wait motion. main
 * yields until the boss state reads kBossIntro, then replays Wait and waits its length. After that
 * it sets the appear state, plays Out, waits its length, sets state 3 and idles for good. create
 * attaches a mist for a stage's own sequence; createFromSet builds one from a placement row and
 * leaves attaching to the caller.
 */
#include "game/gimmick/cGmk38.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/cMissingData.h"

#include <string>

cGmk38::cGmk38(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    // mMist is the kLayers index: 1 only for kBack, otherwise the default 0.
    if (flags == kBack)
    {
        mMist = 1;
    }
    else if (flags != kFront)
    {
        // An unknown flags value is reported and falls back to the front layer.
        cMissingData::report("cGmk38", "mist of flags", std::to_string(flags).c_str(), "the front mist is shown");
    }
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    // Without the sprite set, no motion is started and mMotionName stays 0.
    if (mSeq.set(kSpriteSet, this, layer().drawLayer))
    {
        (void)playMotion(layer().wait);
    }
    else
    {
        cMissingData::report("cGmk38", "sprite set", kSpriteSet, "the mist is not drawn");
    }
    setPos(pos);
}

cGmk38::~cGmk38()
{
    mSeq.release();
}

cGmk38* cGmk38::create(const IceVector3& pos, uint32_t flags)
{
    const sApplication* app = sApplication::instance();
    if (app == nullptr || app->getCurrentScene() == nullptr)
    {
        return nullptr;
    }
    // kOwnLayerData and zero parameters stand where a placement would supply its own.
    auto* mist = new cGmk38(pos, flags, 0, 0, 0, kOwnLayerData);
    mist->attachToLayer(kLayer, nullptr, true);
    return mist;
}

IceWorkBase* cGmk38::createFromSet(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                   uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cGmk38(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk38::typeRow()
{
    return makeRow(kType, kSpriteSet, &createFromSet, kSpawnMargin);
}

float cGmk38::playMotion(uint32_t hash)
{
    mMotionName = hash;
    // A motion the sprite set lacks lasts no time, so the mist still moves the boss battle on.
    const IceObjSeq::IcePlayer* player = mSeq.play(hash, true);
    // A zero length makes the waitProc calls in main finish at once, so the state changes still
    // happen.
    return player != nullptr ? player->getLength() : 0.0f;
}

bool cGmk38::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float length = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without an event the state reads kBossNone: the mist waits, showing its Wait motion.
    while (getBossState() != cStageEvent::kBossIntro)
    {
        ICE_CO_YIELD();
    }
    // Length is kept in the coroutine locals so it survives the wait that follows.
    lo->length = playMotion(layer().wait);
    setVisible(true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->length));
    setBossStateAppear();
    lo->length = playMotion(layer().out);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->length));
    setBossState3();
    // The mist never finishes; it stays in its last motion after setting state 3.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk38Types[] = {cGmk38::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk38 = {"gimmick 38, the mist", kGmk38Types, {}, {}, {}};
