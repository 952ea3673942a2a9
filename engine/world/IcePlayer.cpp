/*
 * Drives the nodes of a sequence from its key tracks. Each key player follows one track of one
 * node, finds the key pair that holds its time, and writes the interpolated value into the node's
 * slot or switches the node's mesh. The player owns the key players, runs each of them once per
 * advance, and counts as ended only when every track and every nested object's player has ended.
 * Value tracks hold their step back until the frame counter changes, so repeated evaluations
 * within one frame see the same time.
 */
#include "engine/world/IcePlayer.h"

#include "engine/core/IceFrameClock.h"

#include <cmath>

namespace
{
using Data = IceObjSeqData;

// The value between keys a and b at time t, by a's interpolation; false for an interpolation that writes
// nothing. Slopes are value units per frame.
bool interpolate(const Data::Key& a, const Data::Key& b, float t, float& out)
{
    switch (a.interp)
    {
        // A step key holds its own value until the next key.
        case Data::kInterpStep:
            out = a.value;
            return true;
        case Data::kInterpLinear:
            // Worked example: key a at frame 0 with value 0 and key b at frame 10 with value 20
            // give 10 at t = 5.
            out = (b.value - a.value) / (b.time - a.time) * (t - a.time) + a.value;
            return true;
        case Data::kInterpHermite:
        {
            // h runs from 0 at a to 1 at b. The formula gives a.value at h = 0 and b.value at h =
            // 1, and the slope terms vanish at both ends.
            const float h = (t - a.time) / (b.time - a.time);
            out = (a.value - b.value) * (2.0f * h - 3.0f) * h * h + a.value +
                  (a.outSlope * (h - 1.0f) + b.inSlope * h) * (h - 1.0f) * (t - a.time);
            return true;
        }
        default:
            return false;
    }
}
} // namespace

// ---- key player

IceObjSeq::IceKeyPlayer::IceKeyPlayer(IceNode* node, uint32_t trackOffset, const IceObjSeqData::Track& track)
    // Play starts at key pair 1, but a track of two keys has pair 0 only: it ends at its first evaluation,
    // which reads the pair it stands on, and from pair 1 that would take key 2 from past the track's end.
    : mNode(node), mTrackOffset(trackOffset), mTrack(track), mKeyIndex(track.keyCount > 2 ? 1 : 0)
{
}

void IceObjSeq::IceKeyPlayer::foldPendingStep()
{
    // Only the first call in a new frame folds the held step into the time; later calls in the
    // same frame leave the time alone.
    const auto now = static_cast<int32_t>(IceFrameClock::get().getFrameCounter());
    if (mFrameStamp != now)
    {
        mTime += mPendingStep;
        mPendingStep = 0.0f;
        mFrameStamp = now;
    }
}

void IceObjSeq::IceKeyPlayer::walk(const IceObjSeqData& data)
{
    // The index of the last key pair: a track of 5 keys has pairs 0 to 3, so last is 3.
    const int32_t last = mTrack.keyCount >= 2 ? static_cast<int32_t>(mTrack.keyCount) - 2 : 0;
    int32_t k = mKeyIndex < 0 ? 0 : (mKeyIndex > last ? last : mKeyIndex);
    // The walk goes backwards as well as forwards, so a time set earlier by setTime is found too.
    while (k > 0 && data.keyTime(mTrackOffset, k) > mTime)
    {
        --k;
    }
    while (k < last && mTime >= data.keyTime(mTrackOffset, k + 1))
    {
        ++k;
    }
    mKeyIndex = k;
}

bool IceObjSeq::IceKeyPlayer::seekKey(const IceObjSeqData& data)
{
    // End time of a track: the time of key keyCount - 2.
    const float end = data.keyTime(mTrackOffset, mTrack.keyCount >= 2 ? mTrack.keyCount - 2 : 0);
    if (mTrack.loopMode == Data::kLoopModeLoop)
    {
        // The loader refuses looping tracks without a positive end time; the check keeps a division by 0
        // out of reach all the same.
        if (mTime >= end && end > 0.0f)
        {
            // Worked example: with end 30 and time 75, into is 75 - 2 × 30 = 15, and the time
            // becomes the loop key's time plus 15.
            const float into = mTime - std::trunc(mTime / end) * end;
            mKeyIndex = static_cast<int32_t>(mTrack.loopKey);
            mTime = data.keyTime(mTrackOffset, mTrack.loopKey) + into;
        }
    }
    else if (mTime >= end)
    {
        // A non-looping track that has ended skips the walk and keeps its key index.
        return true;
    }
    walk(data);
    return false;
}

void IceObjSeq::IceKeyPlayer::evaluateValue(const IceObjSeqData& data, float step)
{
    foldPendingStep();
    // Nothing is written while the time stands still, so the slot's dirty bit is set only on a
    // real change.
    if (mLastTime != mTime)
    {
        const bool ended = seekKey(data);
        // mEnded comes from the previous evaluation, so the evaluation that first reaches the end
        // still writes its value; later ones do not.
        if (mEnded == 0)
        {
            mNode->mDirtyBits |= 1u << mTrack.slot;
            const Data::Key a = data.key(mTrackOffset, static_cast<uint32_t>(mKeyIndex));
            const Data::Key b = data.key(mTrackOffset, static_cast<uint32_t>(mKeyIndex) + 1);
            float value = 0.0f;
            if (interpolate(a, b, mTime, value))
            {
                mNode->setValue(mTrack.slot, value);
            }
        }
        mEnded = ended ? 1 : 0;
        mLastTime = mTime;
    }
    mPendingStep += step;
}

void IceObjSeq::IceKeyPlayer::evaluateMesh(IceObjSeq& owner, const IceObjSeqData& data, float step)
{
    foldPendingStep();
    if (mLastTime != mTime)
    {
        const bool ended = seekKey(data);
        const uint32_t index = data.key(mTrackOffset, static_cast<uint32_t>(mKeyIndex)).index;
        // The low 16 bits give the mesh; the full key index is passed on as the hit-box index.
        const auto mesh = static_cast<uint16_t>(index & 0xFFFFu);
        // Selecting only on a change means the boxes are read out of the data only when the mesh
        // changes.
        if (mesh != mNode->mMeshIndex)
        {
            mNode->selectMesh(mesh, index);
        }
        mEnded = ended ? 1 : 0;
        mLastTime = mTime;
    }
    // The boxes are appended on every call, even when the time has not moved.
    if (IceSHitEng::IceHitParams* binding = owner.getHitBinding())
    {
        // The entries borrow the node's boxes, which change only when the mesh does; the owner empties its
        // lists every frame before its sequence appends.
        const auto append =
            [this](std::vector<IceSHitEng::IceBoxSet>& sets, const std::vector<IceSHitEng::IceHitBox>& boxes)
        {
            if (!boxes.empty())
            {
                sets.emplace_back(mNode, static_cast<uint32_t>(boxes.size()), boxes.data());
            }
        };
        append(binding->attackBoxSets, mNode->mAttackBoxes);
        append(binding->bodyBoxSets, mNode->mBodyBoxes);
    }
    // Mesh tracks add the step to their time at once, with no holding back until the next frame.
    mTime += step;
}

void IceObjSeq::IceKeyPlayer::setTime(const IceObjSeqData& data, float t)
{
    mTime = t;
    walk(data);
}

// ---- player

IceObjSeq::IcePlayer::IcePlayer(IceObjSeq* owner, const IceSharedBuffer::SPtr& data)
    : mOwner(owner), mData(data)
{
}

void IceObjSeq::IcePlayer::advance(float step)
{
    const IceObjSeqData view = data();
    // The player starts out ended, and any track still running clears this.
    mEnded = 1;
    for (IceKeyPlayer& keys : mKeyPlayers)
    {
        if (keys.getSlot() == Data::kSlotMesh)
        {
            keys.evaluateMesh(*mOwner, view, step);
        }
        else
        {
            keys.evaluateValue(view, step);
        }
        if (!keys.isEnded())
        {
            mEnded = 0;
        }
    }
    if (mEnded != 0 && mOwner != nullptr)
    {
        for (const IceWeakLink<IceObjSeq>& nested : mOwner->getNestedObjects())
        {
            // An expired weak link reads null and is skipped.
            const IcePlayer* player = nested ? nested->getPlayer() : nullptr;
            if (player != nullptr && !player->isEnded())
            {
                mEnded = 0;
            }
        }
    }
    mPlayTime += step;
}

void IceObjSeq::IcePlayer::reset(const IceSharedBuffer::SPtr& data)
{
    // Leaves the player empty and ready to be filled again when its sequence restarts.
    mKeyPlayers.clear();
    mData = data;
    mPlayTime = 0.0f;
    mLength = 0.0f;
    mEnded = 0;
}

void IceObjSeq::IcePlayer::applyCurrentKeys()
{
    const IceObjSeqData view = data();
    for (IceKeyPlayer& keys : mKeyPlayers)
    {
        if (keys.getSlot() != Data::kSlotMesh)
        {
            // With a step of 0 this writes values only where the time differs from the last
            // evaluation; mesh tracks are skipped.
            keys.evaluateValue(view, 0.0f);
        }
    }
}

void IceObjSeq::IcePlayer::setTime(float t)
{
    const IceObjSeqData view = data();
    for (IceKeyPlayer& keys : mKeyPlayers)
    {
        keys.setTime(view, t);
    }
    mPlayTime = t;
    if (mOwner == nullptr)
    {
        return;
    }
    // Nested objects of the current nodes jump to the same time.
    for (IceNode* node : mOwner->getCurrentNodes())
    {
        // A nested object whose own start failed has no player.
        IceObjSeq* nested = node->getNested();
        if (nested != nullptr && nested->getPlayer() != nullptr)
        {
            nested->getPlayer()->setTime(t);
        }
    }
}

void IceObjSeq::IcePlayer::addKeyPlayer(IceNode& node, uint32_t trackOffset,
                                        const IceObjSeqData::Track& track)
{
    mKeyPlayers.emplace_back(&node, trackOffset, track);
}

void IceObjSeq::IcePlayer::orphan()
{
    // Drops the key players, which point at nodes, together with the owner link.
    mKeyPlayers.clear();
    mOwner = nullptr;
}
