#pragma once

#include "engine/core/IceVector3.h"
#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// A piece of the title's menu driven through requests: hidden until its entrance is asked for, it shows
/// its loop motion, confirms a choice when asked and ends when asked to. The frame around the middle row
/// confirms with a motion; the arrow confirms by going away.
class cHudTitlePart : public cHudWork
{
public:
    enum State : int32_t
    {
        kStateIn = 0,
        kStateStay = 1,
        kStateOk = 2,
        kStateDead = 3,
    };

    static constexpr const char* kSpriteSet = "Title00.osb";
    static constexpr int32_t kDrawLayer = 25;

    ~cHudTitlePart() override = default;

    bool actionIn(IceContext& ctx, IceContext::Stack& st);
    bool actionStay(IceContext& ctx, IceContext::Stack& st);
    /// The confirm: with a confirm motion it plays it, visible, to its end; without one it hides the part.
    bool actionOk(IceContext& ctx, IceContext::Stack& st);
    bool actionDie(IceContext& ctx, IceContext::Stack& st);

    State getState() const { return mState; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }

    // Requests the title raises and done flags it reads.
    bool inRequest = false;
    bool okRequest = false;
    bool dieRequest = false;
    bool inDone = false;
    /// The confirm is over: the frame's motion has ended, the arrow has gone.
    bool okDone = false;

protected:
    /// Hidden at `position`, playing `loopMotion`; `okMotion` 0 confirms by hiding.
    cHudTitlePart(const IceVector3& position, const char* loopMotion, const char* okMotion);

private:
    State mState = kStateIn;
    uint32_t mLoopMotion;
    uint32_t mOkMotion;
    TitleUtil::cObjSeq mSeq;
};

/// The frame around the title menu's middle row.
class cHudTitleMenuFrame : public cHudTitlePart
{
public:
    static constexpr const char* kLoopMotion = "Frame_Loop";
    static constexpr const char* kOkMotion = "Frame_Ok";

    cHudTitleMenuFrame();
    ~cHudTitleMenuFrame() override = default;

    /// Hides the frame's picture; the frame itself goes on.
    void hideFrame();
};

/// The up and down arrows beside the title menu.
class cHudTitleArrow : public cHudTitlePart
{
public:
    static constexpr const char* kLoopMotion = "Cursor_Loop";
    static constexpr const char* kUpNode = "Up";
    static constexpr const char* kDownNode = "Down";

    cHudTitleArrow();
    ~cHudTitleArrow() override = default;

    /// Shows or hides each arrow; a missing arrow node is passed over.
    void setArrows(bool up, bool down);
    void hideUp();
    /// Whether the arrow node is shown; false when it is missing.
    bool isArrowShown(const char* node);
};
