/*
 * Builds and runs a piece on one sprite sequence: a setup record makes the sequence, plays its
 * stay motion and places it before the piece joins its owner. Motion names are kept as text and
 * hashed on every play under the piece's player label. Sequence fades play the in or out motion
 * and wait its remaining frames; colour fades hand the stepped palette to runColourFade, which
 * feeds applyFadeColour.
 */
#include "game/sub/cSubBaseSeq.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

cSubBaseSeq::cSubBaseSeq() : cSubBase(0), playerLabel(kPlayerLabel) {}

cSubBaseSeq::SetupRecord cSubBaseSeq::recordAt(const char* spriteFile, const char* stayMotion,
                                               const IceVector3& position, int32_t layer)
{
    SetupRecord record;
    record.spriteFile = spriteFile;
    record.stayMotion = stayMotion;
    record.x = position.x;
    record.y = position.y;
    record.z = position.z;
    record.layer = layer;
    return record;
}

cSubBaseSeq::SetupRecord cSubBaseSeq::wallpaperRecord(int32_t layer)
{
    SetupRecord record = recordAt("WallPaper00.osb", "WallPaper00", {0.0f, 0.0f, 0.0f}, layer);
    record.hasInOut = true;
    record.inMotion = "WallPaper00_In";
    record.outMotion = "WallPaper00_Out";
    return record;
}

IceTSharedPointer<cSubBaseSeq> cSubBaseSeq::createChild(IceWorkBase& owner, const SetupRecord& record)
{
    IceTSharedPointer<cSubBaseSeq> part(new cSubBaseSeq);
    part->setupSeq(record);
    // setupSeq runs first, so the sequence already exists before the owner runs the piece.
    owner.addChildWork(part.get(), nullptr);
    return part;
}

void cSubBaseSeq::setupSeq(const SetupRecord& record)
{
    setTypeIndex(record.typeIndex);
    // Made before setMotions, whose immediate play needs the sequence.
    seq = createObjSeq(record.spriteFile);
    setMotions(record.stayMotion, record.hasInOut, record.inMotion, record.outMotion);
    seq->setLayer(record.layer);
    setPosition({record.x, record.y, record.z});
}

void cSubBaseSeq::setMotions(const char* stay, bool inOut, const char* in, const char* out)
{
    // A null name is stored as an empty string, never as null.
    stayMotion = stay != nullptr ? stay : "";
    (void)play(stayMotion);
    // Without inOut the old in and out names stay but are never played, since both fades check
    // hasInOut first.
    hasInOut = inOut;
    if (inOut)
    {
        inMotion = in != nullptr ? in : "";
        outMotion = out != nullptr ? out : "";
    }
}

IceObjSeq::IcePlayer* cSubBaseSeq::play(const IceVariant& motion)
{
    // The name is hashed on each call, so a changed stayMotion takes effect on the next play.
    return playMotion(seq.get(), IceNameHash(motion.getText()), playerLabel);
}

void cSubBaseSeq::startFadeInModColor()
{
    busy = true;
    startAction(toBody(&cSubBaseSeq::fadeInModColor));
}

void cSubBaseSeq::startFadeOutModColor()
{
    busy = true;
    startAction(toBody(&cSubBaseSeq::fadeOutModColor));
}

bool cSubBaseSeq::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)play(stayMotion);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubBaseSeq::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return fadeInSeq(ctx, st);
}

bool cSubBaseSeq::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return fadeOutSeq(ctx, st);
}

bool cSubBaseSeq::fadeInSeq(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (hasInOut)
    {
        // The wait is whatever the new player reports as left: an in motion with 30 frames left
        // holds the fade 30 frames before the stay motion plays.
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(remainingFrames(play(inMotion))));
    }
    (void)play(stayMotion);
    busy = false;
    ICE_CO_FINISH();
}

bool cSubBaseSeq::fadeOutSeq(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (hasInOut)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(remainingFrames(play(outMotion))));
    }
    busy = false;
    ICE_CO_FINISH();
}

bool cSubBaseSeq::fadeInModColor(IceContext& ctx, IceContext::Stack& st)
{
    return runModColorFade(ctx, st, true);
}

bool cSubBaseSeq::fadeOutModColor(IceContext& ctx, IceContext::Stack& st)
{
    return runModColorFade(ctx, st, false);
}

bool cSubBaseSeq::runModColorFade(IceContext& ctx, IceContext::Stack& st, bool toWhite)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // No `until` and no restart: the fade always runs all four palette steps, 24 frames, clears
    // busy, and this action then simply ends.
    ICE_CO_CALL(&cSubBase::runColourFade, new IceCoArgsrunColourFade(toWhite, nullptr, false));
    ICE_CO_FINISH();
}

void cSubBaseSeq::applyFadeColour(const IceColor& colour)
{
    // Before setupSeq there is no sequence, and the colour is dropped.
    if (seq)
    {
        seq->setModColor(colour);
    }
}
