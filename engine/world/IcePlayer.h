#pragma once

// The sequence player: one key player per track of a started sequence, walking the track's keys as time
// passes and writing the node values, or, for the mesh track, choosing the mesh and hit boxes a node shows.

#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"

#include <cstdint>
#include <limits>
#include <vector>

/// Plays one track of the player's data for one node. Times are frames.
class IceObjSeq::IceKeyPlayer
{
public:
    IceKeyPlayer(IceNode* node, uint32_t trackOffset, const IceObjSeqData::Track& track);

    /// Maps the time into the track (a loop wraps at the end time and resumes at the loop key) and finds the
    /// key pair around it. True when a play-once track has reached its end time; the key index then stays.
    bool seekKey(const IceObjSeqData& data);
    /// Writes the value at the current time into the node's slot, then keeps `step` to add at the first
    /// evaluation of a later frame.
    void evaluateValue(const IceObjSeqData& data, float step);
    /// Selects the mesh and hit boxes of the key at the current time, hands the boxes to the owner's hit
    /// binding, and adds `step` at once.
    void evaluateMesh(IceObjSeq& owner, const IceObjSeqData& data, float step);
    /// Moves to time `t` and its key pair; the pending step, last time and ended byte stay.
    void setTime(const IceObjSeqData& data, float t);

    IceNode* getNode() const { return mNode; }
    uint32_t getSlot() const { return mTrack.slot; }
    float getTime() const { return mTime; }
    float getPendingStep() const { return mPendingStep; }
    int32_t getKeyIndex() const { return mKeyIndex; }
    bool isEnded() const { return mEnded != 0; }

private:
    /// Adds the pending step once per application frame.
    void foldPendingStep();
    /// Moves the key index to the pair whose interval holds the time. The index stays within the track's
    /// pairs (0..N-2): past the last pair the last one extrapolates, before the first the first does.
    void walk(const IceObjSeqData& data);

    IceNode* mNode;
    uint32_t mTrackOffset;
    IceObjSeqData::Track mTrack;
    float mLastTime = std::numeric_limits<float>::lowest();
    float mTime = 0.0f;
    float mPendingStep = 0.0f;
    int32_t mKeyIndex;
    int32_t mFrameStamp = -1;
    uint8_t mEnded = 0;
};

/// Plays the tracks of one started sequence.
class IceObjSeq::IcePlayer : public IceTSharedInstance<IceObjSeq::IcePlayer>
{
public:
    using SPtr = IceTSharedPointer<IcePlayer>;

    /// `data` is the block the tracks are read from; the player keeps it for as long as it lives.
    IcePlayer(IceObjSeq* owner, const IceSharedBuffer::SPtr& data);
    ~IcePlayer() override = default;
    IcePlayer(const IcePlayer&) = delete;
    IcePlayer& operator=(const IcePlayer&) = delete;

    /// One frame: every track, then the nested objects decide whether the sequence has ended.
    void advance(float step);
    /// Drops the key players; time, length and ended back to 0. `data` becomes the block to read.
    void reset(const IceSharedBuffer::SPtr& data);
    /// Re-evaluates the value tracks at their time without advancing.
    void applyCurrentKeys();
    /// Moves every track and the nested objects' players to time `t`.
    void setTime(float t);
    void addKeyPlayer(IceNode& node, uint32_t trackOffset, const IceObjSeqData::Track& track);
    /// For the owner's destructor: a player still held elsewhere keeps its time and ended byte but drives
    /// nothing any more.
    void orphan();

    IceObjSeq* getOwner() const { return mOwner; }
    const std::vector<IceKeyPlayer>& getKeyPlayers() const { return mKeyPlayers; }
    float getPlayTime() const { return mPlayTime; }
    float getLength() const { return mLength; }
    void setLength(float length) { mLength = length; }
    bool isEnded() const { return mEnded != 0; }

private:
    IceObjSeqData data() const { return IceObjSeqData(mData.get()); }

    IceObjSeq* mOwner;
    std::vector<IceKeyPlayer> mKeyPlayers;
    IceSharedBuffer::SPtr mData;
    float mPlayTime = 0.0f;
    float mLength = 0.0f;
    uint8_t mEnded = 0;
};
