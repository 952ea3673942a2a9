#pragma once

#include "engine/core/IceVector3.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>
#include <vector>

/// What the ending actors share: a word of request and status bits that a director raises with an or and
/// polls, the ending text sets of the two language forms, and the camera they stand at. They take no part
/// in hits. A director waits on the status bits; the actors never clear a bit.
class cGmkDemoBase : public cGmkWork
{
public:
    /// The layer word of an actor a director makes.
    static constexpr uint32_t kOwnLayerData = 1;
    /// The ending texts: language 0's set, and every other language's.
    static constexpr const char* kTextSet = "Patch:EndingText00.osb";
    static constexpr const char* kTextSetOther = "EndingText00_en.osb";

    /// The request and status bits.
    uint16_t getDemoFlags() const { return mDemoFlags; }
    /// What the director does: or the bits in.
    void raiseDemoFlags(uint16_t bits) { mDemoFlags = static_cast<uint16_t>(mDemoFlags | bits); }
    bool hasDemoFlags(uint16_t bits) const { return (mDemoFlags & bits) == bits; }

    /// 1 when the system data's language is not 0, else 0.
    uint8_t getEnglish() const { return mEnglish; }
    const char* textSet() const { return mEnglish != 0 ? kTextSetOther : kTextSet; }

    /// Position and previous position to the current scene's camera.
    void snapToCamera();

    /// Arguments of waitDemoFlags: every bit of `bits`.
    struct IceCoArgswaitDemoFlags : IceCoArgs
    {
        explicit IceCoArgswaitDemoFlags(uint16_t b) : bits(b) {}
        uint16_t bits;
    };
    /// Yields until all the bits are set; bits set earlier end it at once.
    bool waitDemoFlags(IceContext& ctx, IceContext::Stack& st);

protected:
    /// The gimmick steps with creation values (caption, 0, 0, 0), then the language.
    explicit cGmkDemoBase(uint32_t caption);

    /// Attaches a new actor under the gimmick layer of the current scene; without a scene it is freed and
    /// the answer is null.
    template <class T> static T* attachNew(T* work) { return attachToLayerOrFree(work, kLayer) ? work : nullptr; }

    /// Reports a creation value that has no row of its table.
    static void reportOutOfRange(const char* owner, const char* what, int32_t value, const char* instead);

private:
    uint16_t mDemoFlags = 0;
    uint8_t mEnglish = 0;
};

/// The request and status bits of the five-step picture stories (the stage-8 endings' and the stage-9
/// ending's): requests 0x0001 start (In), 0x0002 Slide, 0x0004 Anime, 0x0010 Out; status 0x0040 In ended,
/// 0x0080 Slide ended, 0x0100 Anime ended, 0x0020 the pictures are through and the text scrolls, 0x0400 Out
/// ended, 0x0800 the text stands at its end.
struct cGmkDemoStoryBits
{
    static constexpr uint16_t kReqStart = 0x0001;
    static constexpr uint16_t kReqSlide = 0x0002;
    static constexpr uint16_t kReqAnime = 0x0004;
    static constexpr uint16_t kReqOut = 0x0010;
    static constexpr uint16_t kInDone = 0x0040;
    static constexpr uint16_t kSlideDone = 0x0080;
    static constexpr uint16_t kAnimeDone = 0x0100;
    static constexpr uint16_t kPicturesDone = 0x0020;
    static constexpr uint16_t kOutDone = 0x0400;
    static constexpr uint16_t kTextDone = 0x0800;
};

/// An ending told in pictures: a sprite set of picture motions on `picture` (draw layer 23) and a block of
/// story text on `text` (draw layer 22) that scrolls up once the pictures are through. Created parked on the
/// first frame of its first motion at the camera; the director's requests walk it through its steps.
class cGmkDemoPicture : public cGmkDemoBase
{
public:
    static constexpr int32_t kPictureLayer = 23;
    static constexpr int32_t kTextLayer = 22;
    /// The text's step per frame, and while decide is held; per frame whatever the time step.
    static constexpr float kScrollStep = 0.1f;
    static constexpr float kFastScrollStep = 2.0f;
    static constexpr int32_t kButtonDecide = 10;
    /// Where a text that starts from its own offset sets off.
    static constexpr float kTextStartY = 16.0f;
    /// The sound of an Anime's countdown and its period.
    static constexpr uint32_t kAnimeSound = 0xA797AA31u;
    static constexpr uint32_t kAnimeSoundFlags = 0x8001u;
    static constexpr float kAnimeSoundFrames = 28.0f;

    /// One step of a picture story. The first step parks its motion until its request and snaps to the
    /// camera; the others wait for their request (0: none, the step follows the last at once). `sounds` runs
    /// the motion as an Anime countdown with its sounds.
    struct cStep
    {
        uint16_t request = 0;
        const char* motion = nullptr;
        uint16_t done = 0;
        bool sounds = false;
    };
    /// How the text block ends its scroll.
    enum class cTextEnd
    {
        kSnap,      ///< put back on the end y exactly
        kOvershoot, ///< left where the last step put it
        kJump,      ///< 200 px further up, then one frame more before the end
    };
    /// The text block: its motion, the bit that starts it, where it sets off (kKeepOffset: from the offset it
    /// was created with), where it stops, how, and the bit it reports.
    struct cTextPlan
    {
        const char* motion = nullptr;
        uint16_t start = 0;
        float startY = 0.0f;
        float endY = 0.0f;
        cTextEnd end = cTextEnd::kSnap;
        uint16_t done = 0;
    };
    static constexpr float kKeepOffset = -1.0e9f;
    /// What an actor does without its pictures.
    static constexpr const char* kNoPictures = "its steps pass without pictures";
    static constexpr float kJumpY = 200.0f;

    const IceVector3& getTextOffset() const { return mTextOffset; }
    TitleUtil::cObjSeq& getPicture() { return mPicture; }
    TitleUtil::cObjSeq& getText() { return mText; }

    /// Arguments of playSteps and playText.
    struct IceCoArgsplaySteps : IceCoArgs
    {
        explicit IceCoArgsplaySteps(std::vector<cStep> s) : steps(std::move(s)) {}
        std::vector<cStep> steps;
    };
    struct IceCoArgsplayText : IceCoArgs
    {
        explicit IceCoArgsplayText(const cTextPlan& p) : plan(p) {}
        cTextPlan plan;
    };
    /// The picture story: each step in turn, raising its bits when its motion has ended.
    bool playSteps(IceContext& ctx, IceContext::Stack& st);
    /// The text block: played at once, scrolled from its start bit to its end y, then its bit.
    bool playText(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of playStep: a holder of this actor, the motion; the end time it read comes back.
    struct IceCoArgsplayStep : IceCoArgs
    {
        IceCoArgsplayStep(TitleUtil::cObjSeq* h, const char* m) : holder(h), motion(m) {}
        TitleUtil::cObjSeq* holder;
        const char* motion;
        float endTime = 0.0f;
    };
    /// Plays the motion (restart off), waits 1.0 frame, reads the end time and yields until the play time
    /// reaches it. Without a player both read 0: the step ends after its one frame.
    bool playStep(IceContext& ctx, IceContext::Stack& st);
    /// Until every bit of the request is set, puts the picture back on its first frame each frame; then
    /// snaps to the camera.
    bool park(IceContext& ctx, IceContext::Stack& st);
    /// The Anime: played, and for its length (counted down in the time step) kAnimeSound every 28 frames.
    bool playAnime(IceContext& ctx, IceContext::Stack& st);
    /// Arguments of scrollText.
    struct IceCoArgsscrollText : IceCoArgs
    {
        explicit IceCoArgsscrollText(float y) : endY(y) {}
        float endY;
    };
    /// Moves the text up a step a frame (the fast step while decide is held, locked input or not) until
    /// its offset reaches the end y.
    bool scrollText(IceContext& ctx, IceContext::Stack& st);
    /// Ends on its first run: the actor takes no hits.
    bool hitProc(IceContext& ctx, IceContext::Stack& st);

protected:
    /// The common construction up to the text offset: the position at the camera, the picture set and the
    /// language's text set loaded (a set that is not loaded leaves its holder empty, with a log line), the
    /// text offset set (and applied with `applyOffset`).
    cGmkDemoPicture(const char* owner, const char* pictureSet, float textOffsetY, bool applyOffset);
    ~cGmkDemoPicture() override;

    /// Loads a set into a holder of this actor at `layer`; a set not loaded leaves it empty, said once with
    /// what the actor does `without` it.
    void load(TitleUtil::cObjSeq& holder, const char* set, int32_t layer, const char* without);
    /// The last construction steps: the first motion played and put back to its first frame.
    void parkOn(const char* firstMotion);
    /// Launches hitProc; the derived constructor's last step.
    void launchHitProc();
    void placeText();

private:
    const char* mOwner;
    TitleUtil::cObjSeq mPicture;
    TitleUtil::cObjSeq mText;
    IceVector3 mTextOffset;
};
