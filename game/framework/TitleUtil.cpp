/*
 * Gives each work a handle to one sprite sequence it creates under itself, plus grid, angle and
 * curve maths. cObjSeq holds the sequence through a weak link, so each call first reads the link
 * and does nothing once the sequence has gone; set has to succeed before play, setPos or
 * getNodePos have any effect. The 16-pixel grid helpers are all built on floorTo16.
 */
#include "game/framework/TitleUtil.h"

#include "game/actor/cHitWork.h"

#include "engine/core/IceMatrix.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/cWork.h"

#include <cmath>

namespace TitleUtil
{
namespace
{
constexpr float kCell = 16.0f;
} // namespace

// play passes this label with every motion it starts.
cObjSeq::cObjSeq() : mLabel("main") {}

cObjSeq::~cObjSeq()
{
    // Destruction requests removal, so a destroyed holder does not leave its sequence running
    // under the owner.
    release();
}

bool cObjSeq::set(const char* osbName, cWork* owner, int32_t layer)
{
    if (osbName == nullptr || owner == nullptr || !cWork::isResourceLoaded(osbName))
    {
        return false;
    }
    IceObjSeq* seq = owner->createObjSeq(osbName);
    // A creation that returns null still replaces the link, leaving the holder empty rather than
    // as it was.
    mSeq = seq;
    if (seq == nullptr)
    {
        return false;
    }
    seq->setLayer(layer);
    return true;
}

bool cObjSeq::setWithHit(const cSetArgs& args)
{
    if (!set(args.osbName, args.owner, args.layer))
    {
        return false;
    }
    // The sequence's keyed hit boxes go to the owner's own hit parameters; an owner that takes no hits
    // keeps a sequence without boxes.
    if (args.bindHits)
    {
        if (IceObjSeq* seq = mSeq.get())
        {
            (void)cHitWork::bindObjSeqHitsOf(args.owner, *seq);
        }
    }
    return true;
}

void cObjSeq::release()
{
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->requestRemove();
    }
    mSeq = nullptr;
}

IceObjSeq::IcePlayer* cObjSeq::play(uint32_t hash, bool restart)
{
    IceObjSeq* seq = mSeq.get();
    if (seq == nullptr)
    {
        return nullptr;
    }
    // The sequence takes a hash as current even when the set lacks it; only a motion the set has goes on.
    if (!restart && seq->getCurrentHash() == hash && seq->getPlayer() != nullptr &&
        seq->getSetup()->hasSequence(*seq, hash))
    {
        return seq->getPlayer();
    }
    // Otherwise the motion starts from time 0 under this holder's label.
    return seq->play(hash, mLabel, 0.0f);
}

IceObjSeq::IcePlayer* cObjSeq::getPlayer() const
{
    const IceObjSeq* seq = mSeq.get();
    return seq != nullptr ? seq->getPlayer() : nullptr;
}

bool cObjSeq::isPlaying() const
{
    const IceObjSeq::IcePlayer* player = getPlayer();
    return player != nullptr && !player->isEnded();
}

void cObjSeq::setPos(const IceVector3& pos)
{
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->getLocalMatrix().setTranslation(pos);
    }
}

bool cObjSeq::getNodePos(IceVector3& out, uint32_t nodeHash) const
{
    IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IceNode* node = seq != nullptr ? seq->findNode(nodeHash) : nullptr;
    if (node == nullptr)
    {
        return false;
    }
    out = node->getWorldMatrix().getTranslation();
    return true;
}

void cObjSeq::setVisible(bool visible)
{
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->setVisible(visible);
    }
}

float floorTo16(float x)
{
    // Whole cells are powers of two, so the divisions and products below are exact.
    if (x >= 0.0f)
    {
        // Example: 37.9 truncates to 37, and 37/16 floors to 2, giving 32.
        return std::floor(std::trunc(x) / kCell) * kCell;
    }
    // The magnitude is rounded up to a whole cell: −17 gives 17+15 = 32, 32/16 = 2, so −32; −16.5
    // truncates to 16 and gives −16.
    return -(std::floor((std::trunc(-x) + (kCell - 1.0f)) / kCell) * kCell);
}

float cellEnd16(float x)
{
    // For 20 the cell starts at 16, so this gives 31.99609375.
    return floorTo16(x) + kCell - kSubPixel;
}

float offsetIn16(float x)
{
    return x - floorTo16(x);
}

void vecFromAngle(IceVector3& out, float radians)
{
    out = {std::cos(radians), std::sin(radians), 0.0f};
}

void bezier2(IceVector3& out, const IceVector3& p0, const IceVector3& c, const IceVector3& p2, float t,
             bool passThrough)
{
    // A control of (4c − p0 − p2)/2 makes the point at t = 0.5, 0.25·p0 + 0.5·control + 0.25·p2,
    // equal to c.
    const IceVector3 control = passThrough ? (c * 4.0f - p0 - p2) * 0.5f : c;
    const float u = 1.0f - t;
    out = p0 * (u * u) + control * (2.0f * u * t) + p2 * (t * t);
}

void bezier3(IceVector3& out, const IceVector3& p0, const IceVector3& p1, const IceVector3& p2,
             const IceVector3& p3, float t)
{
    const float u = 1.0f - t;
    // Cubic Bernstein weights: t = 0 gives p0 and t = 1 gives p3.
    out = p0 * (u * u * u) + p1 * (3.0f * t * u * u) + p2 * (3.0f * t * t * u) + p3 * (t * t * t);
}
} // namespace TitleUtil
