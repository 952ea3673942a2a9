#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceVector3.h"
#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <array>
#include <cstdint>

/// A small HUD element of the title: one sprite set's entrance, stay, loop and exit motions run through
/// requests. The owner raises a request flag, the element plays the matching motion (or a stepped colour
/// fade) and raises a done flag when it is over.
class cHudOptHudBase : public cHudWork
{
public:
    enum State : int32_t
    {
        kStateIn = 0,
        kStateStay = 1,
        kStateOut = 2,
        kStateLoop = 3,
        kStateStopped = 4,
        kStateDead = 5,
    };

    /// The sprite set of an element made without one.
    static constexpr const char* kDefaultSpriteSet = "Option00.osb";
    /// The colour fades: black, three steps, white; each step held this many frames of the element's time.
    static constexpr std::array<IceColor, 5> kFadeColors = {{
        {0.0f, 0.0f, 0.0f, 1.0f},
        {24.0f / 255.0f, 60.0f / 255.0f, 90.0f / 255.0f, 1.0f},
        {115.0f / 255.0f, 117.0f / 255.0f, 115.0f / 255.0f, 1.0f},
        {189.0f / 255.0f, 190.0f / 255.0f, 189.0f / 255.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
    }};
    static constexpr float kFadeStepFrames = 12.0f;

    /// Motion name hashes of the four motions.
    struct cMotions
    {
        uint32_t in = 0;
        uint32_t stay = 0;
        uint32_t loop = 0;
        uint32_t out = 0;
    };

    /// Hidden at `position` with the stay motion loaded, waiting for its entrance request. `unused1` and
    /// `unused2` are not read; a null `spriteSet` takes kDefaultSpriteSet. The set must be loaded for the
    /// element to show anything.
    cHudOptHudBase(const IceVector3& position, const cMotions& motions, uint32_t unused1, uint32_t unused2,
                   const char* spriteSet);
    ~cHudOptHudBase() override;

    /// The entrance and exit by colour instead of by motion: each cuts the running action short.
    void startInColor();
    void startOutColor();

    bool actionIn(IceContext& ctx, IceContext::Stack& st);
    bool actionInColor(IceContext& ctx, IceContext::Stack& st);
    bool actionStay(IceContext& ctx, IceContext::Stack& st);
    bool actionLoop(IceContext& ctx, IceContext::Stack& st);
    bool actionOut(IceContext& ctx, IceContext::Stack& st);
    bool actionOutColor(IceContext& ctx, IceContext::Stack& st);
    bool actionStop(IceContext& ctx, IceContext::Stack& st);
    bool actionDie(IceContext& ctx, IceContext::Stack& st);

    State getState() const { return mState; }
    uint32_t getCurrentMotion() const { return mCurrentMotion; }
    const cMotions& getMotions() const { return mMotions; }
    const char* getSpriteSet() const { return mSpriteSet; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }

    // Requests the owner raises and done flags it reads.
    bool inRequest = false;
    bool outRequest = false;
    bool stopRequest = false;
    bool stayRequest = false;
    bool loopRequest = false;
    bool dieRequest = false;
    bool outDone = false;
    bool inDone = false;

private:
    /// Plays `hash` from its start and makes it the current motion; the frames it lasts (0 when the set
    /// lacks it).
    float playMotion(uint32_t hash);
    void setColor(int32_t step);
    /// The shared colour walk of the two colour actions: steps from `first` to `last`, each held
    /// kFadeStepFrames.
    struct IceCoArgsstepColors : IceCoArgs
    {
        IceCoArgsstepColors(int32_t f, int32_t l) : first(f), last(l) {}
        int32_t first;
        int32_t last;
    };
    bool stepColors(IceContext& ctx, IceContext::Stack& st);
    /// The two entrances, the stay and the loop, the two exits: one body each, by the flag.
    bool enter(IceContext& ctx, IceContext::Stack& st, bool byColor);
    bool rest(IceContext& ctx, IceContext::Stack& st, bool loop);
    bool leave(IceContext& ctx, IceContext::Stack& st, bool byColor);
    /// Starts the action for the highest request among die, out, stop and `other` (the loop request in the
    /// stay, the stay request in the loop), else answers false.
    bool followRequests(bool& other, bool (cHudOptHudBase::*otherAction)(IceContext&, IceContext::Stack&));

    State mState = kStateStay;
    uint32_t mCurrentMotion = 0;
    const char* mSpriteSet;
    cMotions mMotions;
    TitleUtil::cObjSeq mSeq;
};
