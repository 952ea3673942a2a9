#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// What a link of enemy 20's chain asks of the two works it joins: the body answers where its neck is, the
/// thrown head which way it moves. Enemy 20's body and head implement it; each side answers the question put
/// to it, and the other one as it likes.
class iEm20ChainEnds
{
public:
    virtual ~iEm20ChainEnds() = default;
    /// The body's neck, world units.
    virtual IceVector3 getNeckPos() = 0;
    /// The head's movement direction (per frame; zero when it stands).
    virtual IceVector3 getMoveDir() = 0;
    /// The body's sprite set and the chain's motion in it; without them the link shows nothing.
    virtual const char* getChainSpriteFile() { return nullptr; }
    virtual uint32_t getChainMotion() { return 0; }
};

/// One link of the chain between enemy 20's body and its thrown head: four links sit on a curve from the
/// neck to the head, at a fifth, two, three and four fifths of the way, and end as soon as either end is
/// gone.
class cEffEm20 : public cEffWork
{
public:
    static constexpr int32_t kTypeIndex = 3;
    static constexpr int32_t kLinkCount = 4;
    static constexpr int32_t kDrawLayer = 16;
    /// The sprite set of enemy 20's body, for a link made without one.
    static constexpr const char* kDefaultSpriteFile = "Em_20_a.osb";

    /// Makes the four links under scene layer 8; false (nothing made) without a current scene or with an
    /// end missing.
    static bool createChain(cHitWork* body, cHitWork* head, uint32_t owner);

    /// `body` and `head` implement iEm20ChainEnds (a work that does not joins nothing).
    cEffEm20(float fraction, cHitWork* body, cHitWork* head, uint32_t owner);
    ~cEffEm20() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    float getFraction() const { return mFraction; }

private:
    /// Places the link on the curve; false when an end is gone.
    bool place();

    TitleUtil::cObjSeq mSprite;
    IceWeakLink<cHitWork> mBody;
    IceWeakLink<cHitWork> mHead;
    float mFraction;
};
