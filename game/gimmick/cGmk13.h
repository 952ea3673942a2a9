#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

class IceObjSeq;
class cHudButton;
class cHudDemoWindowCtrl;

/// A sign post: while the player stands on the ground in front of it an up-button prompt floats above it;
/// up locks the player's pad and opens a tutorial window on the post's range of pages; when it has been read
/// through the player gets the pad back and the post waits for the next visit. The flags are the tutorial
/// number 0-9; p1 the marker look 0-6 and, for tutorial 2 (shown once a play-through, for a party member
/// who has not joined), the member 1-3.
class cGmk13 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 34;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set13.osb";
    static constexpr int32_t kDrawLayer = 14;
    static constexpr int32_t kTutorialCount = 10;
    static constexpr int32_t kLookCount = 7;
    /// The party-member tutorial, and the progress bits it reads: shown once, and each member's.
    static constexpr uint32_t kMemberTutorial = 2;
    static constexpr int32_t kShownFlag = 19;
    static constexpr int32_t kFirstMemberFlag = 5;
    /// The zone in front of the post: x within this either side, y up to this above its feet, pixels.
    static constexpr float kRangeX = 64.0f;
    static constexpr float kRangeY = 96.0f;
    /// The prompt: picture, draw layer and height above the post; the layer the window parts live under.
    static constexpr int32_t kPromptDrawLayer = 21;
    static constexpr float kPromptHeight = 48.0f;
    static constexpr int32_t kHudLayer = 18;
    static constexpr float kWindowHeight = 32.0f;
    static constexpr int32_t kUpButton = 2;

    struct cPages
    {
        int32_t first;
        int32_t last;
    };
    static const std::array<cPages, kTutorialCount>& pageRanges();
    /// The text set for a language: "TutorialText00.osb" for 0, the English one for any other.
    static const char* textSetFor(int32_t language);

    cGmk13(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    /// A post that goes while its window is open closes the window and gives the player the pad back; its
    /// prompt closes too and no longer hangs under the post.
    ~cGmk13() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void onEnd() override;
    /// Every frame: the prompt while the player is in range, the window on up.
    virtual bool chkPlRange(IceContext& ctx, IceContext::Stack& st);
    bool window(IceContext& ctx, IceContext::Stack& st);

    /// The player stands on the ground in the zone; false without a player.
    bool isPlayerInRange() const;

    IceObjSeq* getObjSeq() const { return mSeq.get(); }
    cHudButton* getPrompt() const { return mPrompt.get(); }
    cHudDemoWindowCtrl* getWindow() const { return mWindow.get(); }

private:
    /// Whether a member tutorial may show: false ends the post.
    bool claimMemberTutorial();
    void closePrompt();
    void closeWindow();

    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
    IceWeakLink<cHudButton> mPrompt;
    IceWeakLink<cHudDemoWindowCtrl> mWindow;
};
