#pragma once

#include "engine/core/IceShared.h"
#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <array>
#include <cstdint>
#include <vector>

/// The banner naming the stage as it starts: a frame with the name inside drops in from above, stays while
/// its owner holds it and falls out through the bottom. The owner drives it through the command word and
/// watches the status word.
class cHudStart : public cHudWork
{
public:
    /// The frame picture, chosen by character.
    class cHudFrame : public cHudWork
    {
    public:
        static constexpr const char* kMotion = "Frame01";

        explicit cHudFrame(int32_t character);
        ~cHudFrame() override = default;

        TitleUtil::cObjSeq& getSeq() { return mSeq; }

    private:
        TitleUtil::cObjSeq mSeq;
    };

    /// The stage's name, in the language's set.
    class cHudText : public cHudWork
    {
    public:
        static constexpr const char* kSpriteSet = "GraphicText02.osb";
        static constexpr const char* kSpriteSetOther = "GraphicText02_en.osb";

        /// `withMembers`: stage 8 names itself by whether any of members 1..3 is in the party.
        cHudText(int32_t language, int32_t stageNo, bool withMembers);
        ~cHudText() override = default;

        /// The motion naming stage `stageNo`.
        static const char* motionFor(int32_t stageNo, bool withMembers);

        TitleUtil::cObjSeq& getSeq() { return mSeq; }

    private:
        TitleUtil::cObjSeq mSeq;
    };

    enum Command : int32_t
    {
        kCommandWait = 0,
        kCommandIn = 1,
        kCommandOut = 2,
        /// Any other value removes the banner.
        kCommandRemove = 3,
    };
    enum Status : int32_t
    {
        kStatusWaiting = 0,
        kStatusSlidingIn = 1,
        kStatusInPlace = 2,
        kStatusSlidingOut = 3,
        kStatusOut = 4,
    };
    /// Parameter words: character (0..3), stage number, language, and a word the banner does not read.
    enum Param : int32_t
    {
        kParamCharacter = 0,
        kParamStageNo = 1,
        kParamLanguage = 2,
        kParamGameType = 3,
        kParamCount = 4,
    };
    using cParams = std::array<uint32_t, kParamCount>;

    static constexpr int32_t kTypeIndex = 5;
    static constexpr int32_t kSceneLayer = 18;
    static constexpr int32_t kDrawLayer = 25;
    /// The slides, in frames of the banner's time, and their ends (y, pixels): 192 above the screen, 6 in
    /// place, 6 − 205 = −199 below it.
    static constexpr float kSlideFrames = 40.0f;
    static constexpr float kAboveY = 192.0f;
    static constexpr float kInPlaceY = 6.0f;
    static constexpr float kFallY = 205.0f;
    static_assert(kAboveY - kInPlaceY == 186.0f, "the slide in eases out over 186 pixels");
    /// The name sits this far below the frame's centre.
    static constexpr float kTextY = -10.0f;
    /// The stage whose name depends on the party.
    static constexpr int32_t kStagePartyNamed = 8;

    explicit cHudStart(const cParams& params);
    ~cHudStart() override;

    /// The frame's sprite set for `character`; stage set-up loads it before the banner is made.
    static const char* getFrameOsbName(int32_t character);

    /// Makes the frame and the name, then waits for commands.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool in(IceContext& ctx, IceContext::Stack& st);
    bool out(IceContext& ctx, IceContext::Stack& st);

    void setCommand(int32_t command) { mCommand = command; }
    int32_t getCommand() const { return mCommand; }
    int32_t getStatus() const { return mStatus; }
    uint32_t getParam(int32_t index) const { return mParams[static_cast<size_t>(index)]; }
    cHudFrame* getFrame() const;
    cHudText* getText() const;

private:
    /// One slide over kSlideFrames of the banner's time, in from above or `falling` out through the bottom;
    /// then its end status, held while the command stays the one that started it, then back to wait.
    bool slide(IceContext& ctx, IceContext::Stack& st, bool falling);
    /// Stops the running command and starts `body` in the command group.
    void startCommand(bool (cHudStart::*body)(IceContext&, IceContext::Stack&));
    void setY(float y);

    cParams mParams;
    int32_t mCommand = kCommandWait;
    int32_t mStatus = kStatusWaiting;
    std::vector<IceWeakLink<cHudFrame>> mFrames;
    std::vector<IceWeakLink<cHudText>> mTexts;
};
