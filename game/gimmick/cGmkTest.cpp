/*
 * Builds the test gimmick: it loads the kind-6 record, sets up its sprite sequence with hit boxes,
 * plays "stay", and sizes its solid body by flags. main then starts postProc, which applies the
 * animator's move each frame.
 */
#include "game/gimmick/cGmkTest.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"


cGmkTest::cGmkTest(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                   uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mMotionName("stay")
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    TitleUtil::cObjSeq::cSetArgs seq;
    seq.osbName = kSpriteSet;
    seq.owner = this;
    seq.layer = kDrawLayer;
    seq.bindHits = true;
    // If the sequence cannot be set, nothing is played and the body below is still made.
    if (mSeq.setWithHit(seq))
    {
        (void)mSeq.play(mMotionName.nameHash(), true);
    }
    else
    {
        // Without its figure the gimmick still stands in the room as a solid body.
        cMissingData::report("cGmkTest", "sprite set", kSpriteSet, "the gimmick is not drawn");
    }
    // Only flags equal to 1 give the 48-pixel tall body. Any other value, 0 or 2 alike, gives the
    // 32-pixel one.
    const bool tall = flags == kTallFlags;
    const IceObjAdjust::Shape& body = tall ? kTallBody : kShortBody;
    setObjAdjust(body, kBodyAttribute);
    // The sprite is offset by half the body's height on y: −24 for the tall body, −16 for the
    // short one.
    mSeq.setPos(IceVector3(0.0f, -body.height * 0.5f, 0.0f));
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    setPos(pos);
}

cGmkTest::~cGmkTest()
{
    mSeq.release();
}

IceWorkBase* cGmkTest::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                              uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    // create's uint8_t flags widen to the constructor's uint32_t, so only 1 of its values selects
    // the tall figure.
    return new cGmkTest(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmkTest::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmkTest::create, kSpawnMargin};
}

bool cGmkTest::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // postProc runs in the table post-process group, while main itself only yields for ever.
    launchCoroutine(&cGmkTest::postProc, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkTest::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the animator once a frame; its move is handed out here.
        cEmKit::stepByMotion(*this);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
// The unit sheet's only type is this gimmick's kType.
constexpr uint32_t kGmkTestTypes[] = {cGmkTest::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmkTest = {"the test gimmick", kGmkTestTypes, {}, {}, {}};
