#pragma once

#include "engine/core/IceObjMotion.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffVfxBase.h"
#include "game/enemy/cEmCommonBaseWork.h"

#include <array>
#include <cstdint>
#include <span>

class cGmk13;
class cGmk14;
class cHudButton;
class cHudDemoWindowCtrl;

/// The constants one recruitable character differs by. Text sets and offsets come in two forms: index 0 for
/// language 0, index 1 for every other language.
struct cEmDemoRow
{
    int32_t typeIndex;
    const char* spriteFile;
    std::array<const char*, 2> textFiles;
    /// A speaker a dialogue page (0 Torhaven, 1 Corvia, 2 Ostric, 3 Vekkel; 255 no face).
    std::span<const uint8_t> speakers;
    int32_t lastPage;
    /// A text offset a dialogue page.
    std::array<std::span<const IceVector3>, 2> offsets;
    int32_t tutorialSignIndex;
    int32_t fellowTutorialKind;
    int32_t defeatTutorialKind;
    int32_t fellowFlagBit;
    int32_t defeatFlagBit;
    int32_t unlockFlagBit;
    uint32_t damageVoice;
    uint32_t damageVoiceFlags;
    int32_t bgmNumber;
};

/// A recruitable character met in a boss room after the boss: hidden until the stage event's fellow
/// hand-shake says 1, it comes down as a soul, stands, and is either recruited (the player stands beside it
/// and presses up: a dialogue follows) or defeated (four hits: its soul flies into the player and a message
/// follows). Either way a tutorial is placed in the room and the outcome goes into the play-through record's
/// progress bits. It takes turns with the stage event through the event's fellow state.
class cEmDemoBase : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    /// Hits that defeat the character.
    static constexpr int32_t kHitsToDefeat = 4;
    /// Motions by index.
    enum Motion : int32_t
    {
        kMotionDead,
        kMotionDamage,
        kMotionStay0,
        kMotionStay1,
        kMotionStay2,
        kMotionCount,
    };
    static const std::array<uint32_t, kMotionCount>& motionTable();

    /// The geometry every character shares.
    static constexpr MoveBody kMoveBody = {24.0f, 40.0f, 3, 3, 0x20020000u};
    static constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 24.0f, 24.0f, 48.0f};
    static constexpr uint32_t kAdjustAttr = 0x08000010u;
    static constexpr ViewRect kViewRect = {0, 0, 24, 48};
    static constexpr int32_t kHitParamId = 0;
    /// The body and hit parameter the three share; the row names who it is.
    static constexpr Record kRecord = {.hitParamId = kHitParamId,
                                       .moveBody = kMoveBody,
                                       .adjustShape = kAdjustShape,
                                       .adjustAttr = kAdjustAttr,
                                       .centerOffset = {0.0f, 24.0f, 0.0f},
                                       .viewRect = kViewRect};

    /// The soul: where it starts above the character, how far and how long it sinks, pixels and frames.
    static constexpr float kSoulStartHeight = 240.0f;
    static constexpr float kSoulSinkDistance = -224.0f;
    static constexpr float kSoulSinkFrames = 180.0f;
    /// Frames of the pauses of the appearance and of the blinking soul before the character stands.
    static constexpr float kAppearPause = 30.0f;
    static constexpr float kBlinkFrames = 30.0f;
    /// The homing soul of a defeat: its launch height, launch distance, speed, turn limit and their growth.
    static constexpr float kHomingStartHeight = 4.0f;
    static constexpr float kHomingLaunch = 100.0f;
    static constexpr float kHomingSpeed = 6.0f;
    static constexpr float kHomingTurn = 0.1f;
    static constexpr float kHomingSpeedGrowth = 0.15f;
    static constexpr float kHomingTurnGrowth = 0.005f;
    /// Frames a hit stuns before the next stand motion.
    static constexpr float kDamageFrames = 20.0f;
    /// The player's reach of the prompt, pixels either side, ends included.
    static constexpr float kPromptRange = 128.0f;
    /// The right edge the player leaves the room by: this far inside the screen's right side, pixels.
    static constexpr float kRightEdgeInset = 32.0f;
    /// The prompt: picture, height above the character, draw layer; the layer windows and prompts live under.
    static constexpr int32_t kUpButton = 2;
    static constexpr float kPromptHeight = 48.0f;
    static constexpr int32_t kPromptDrawLayer = 21;
    static constexpr int32_t kHudLayer = 18;
    static constexpr float kWindowHeight = 32.0f;
    /// Frames of the pauses around the dialogue.
    static constexpr float kDialoguePause = 30.0f;
    /// The defeat message: its page of the tutorial texts, and the tutorial window style.
    static constexpr int32_t kDefeatPage = 12;
    static constexpr uint32_t kDemoStyle = 1;
    static constexpr uint32_t kTutorialStyle = 0;
    /// The tutorial pieces: the block this far inside the screen's right side, the posts this far and
    /// kSecondPostX inside its left side; the first post's tutorial.
    static constexpr float kBlockInset = 32.0f;
    static constexpr float kFirstPostX = 64.0f;
    static constexpr float kSecondPostX = 208.0f;
    static constexpr uint32_t kFirstPostTutorial = 1;
    static constexpr int32_t kGimmickLayer = 2;
    /// Music.
    static constexpr int32_t kBgmDefeat = 16;
    static constexpr int32_t kBgmDialogueEnd = 17;
    /// Sounds and their voice flags.
    static constexpr uint32_t kSeSoulDown = 0xD9659B84u;
    static constexpr uint32_t kSeAppear = 0x1CCC1437u;
    static constexpr uint32_t kSeDefeat0 = 0x78E29116u;
    static constexpr uint32_t kSeDefeat1 = 0x6F0A9479u;
    static constexpr uint32_t kSeSoulIn = 0x7EE41278u;
    static constexpr uint32_t kVoice2 = 0x8002;
    static constexpr uint32_t kVoice3 = 0x8003;

    /// `row` belongs to the character class and outlives the work.
    cEmDemoBase(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
                const cEmDemoRow& row);
    /// Ends the block and the posts it placed that still run.
    ~cEmDemoBase() override;

    /// The three characters' rows: Corvia, Ostric, Vekkel.
    static const std::array<cEmDemoRow, 3>& rows();
    /// The text set or offsets of a language: language 0 its own, every other the English ones.
    static int32_t languageForm(int32_t language) { return language == 0 ? 0 : 1; }

    // ---- Getters of the table-driven base ----
    int32_t getTypeIndex() override { return mRow.typeIndex; }
    const char* getSpriteFile() override { return mRow.spriteFile; }

    // ---- The actor's operations ----
    bool acceptsRemoveRequest() override { return false; }
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& /*lastHit*/) override {}
    void makeFreezeInfo(FreezeParams& /*record*/) override {}
    void onEnd() override;

    // ---- The character's constants ----
    virtual int32_t getUnused() { return 0; }
    /// By the current language.
    virtual const char* getDemoTextFile();
    virtual std::span<const uint8_t> getDemoSpeakers() { return mRow.speakers; }
    virtual int32_t getDemoLastPage() { return mRow.lastPage; }
    /// By the current language.
    virtual std::span<const IceVector3> getDemoTextOffsets();
    virtual int32_t getTutorialSignIndex() { return mRow.tutorialSignIndex; }
    virtual int32_t getFellowTutorialKind() { return mRow.fellowTutorialKind; }
    virtual int32_t getDefeatTutorialKind() { return mRow.defeatTutorialKind; }
    virtual int32_t getFellowFlagBit() { return mRow.fellowFlagBit; }
    virtual int32_t getDefeatFlagBit() { return mRow.defeatFlagBit; }
    virtual int32_t getUnlockFlagBit() { return mRow.unlockFlagBit; }
    virtual void getDamageVoice(uint32_t& sound, uint32_t& flags);
    virtual int32_t getBgmNumber() { return mRow.bgmNumber; }

    // ---- Coroutines ----
    /// Group 256: snaps to the ground, then reports a player at the right edge until the fourth hit.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// The appearance, from the event's 1 to 2.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool stay(IceContext& ctx, IceContext::Stack& st);
    virtual bool damage(IceContext& ctx, IceContext::Stack& st);
    virtual bool dead(IceContext& ctx, IceContext::Stack& st);
    virtual bool fellowDemo(IceContext& ctx, IceContext::Stack& st);
    virtual bool tutorial(IceContext& ctx, IceContext::Stack& st);
    /// Group 256 beside stay: faces the player, the up prompt in range, up to recruit.
    virtual bool chkPlRange(IceContext& ctx, IceContext::Stack& st);
    /// Group 256 from construction; ends at once here.
    virtual bool repeateFunc(IceContext& ctx, IceContext::Stack& st);
    bool soulHoming(IceContext& ctx, IceContext::Stack& st);
    bool fellowTutorial(IceContext& ctx, IceContext::Stack& st);
    bool killTutorial(IceContext& ctx, IceContext::Stack& st);

    /// The player stands on ground within kPromptRange of the character on x; false without a player.
    bool isPlayerInRange() const;
    /// Places the tutorial block at the screen's right side.
    void placeTutorialBlock();

    bool isHitPending() const { return mHitPending != 0; }
    int32_t getHitCount() const { return mHitCount; }
    cEffVfxBase* getSoul() const { return mSoul ? mSoul->getEffect() : nullptr; }
    /// Where the soul is, also when its effect could not be made.
    const IceVector3& getSoulPos() const { return mSoulPos; }
    cHudButton* getPrompt() const { return mPrompt.get(); }
    cHudDemoWindowCtrl* getWindow() const { return mWindow.get(); }
    cGmk14* getBlock() const { return mBlock.get(); }
    cGmk13* getTrigger(int32_t i) const { return mTriggers[static_cast<size_t>(i & 1)].get(); }

private:
    /// The event's fellow state; kFellowNone without an event.
    static int32_t fellowState();
    /// Writes the event's fellow state; nothing without an event.
    static void setFellowState(int32_t state);
    void sound(uint32_t hash, uint32_t flags);
    void closePrompt();
    void closeWindow();
    /// The window has closed, or is gone.
    bool isWindowDone() const;
    /// Opens a window under the HUD layer at the camera, held in the window link.
    void openWindow(const char* textSet, std::span<const uint8_t> faces, std::span<const IceVector3> offsets,
                    int32_t first, int32_t last, uint32_t style);
    /// Replaces the soul with a new effect of `kind` at the soul's position.
    void respawnSoul(int32_t kind);
    /// Moves the soul, and its effect when it has one, to `p`.
    void placeSoul(const IceVector3& p);
    void endSoul();
    /// A tutorial post at `x` inside the screen's left side, held in trigger link `slot`.
    void placePost(int32_t slot, float x, uint32_t tutorial);
    void setProgressFlags(bool recruited);

    const cEmDemoRow& mRow;
    uint8_t mHitPending = 0;
    int32_t mHitCount = 0;
    cEffVfxPlayer::SPtr mSoul;
    /// The soul's own position and timed move, kept here so the soul goes its way even without its effect.
    IceVector3 mSoulPos;
    IceObjMotion mSoulMotion;
    IceWeakLink<cHudButton> mPrompt;
    IceWeakLink<cHudDemoWindowCtrl> mWindow;
    IceWeakLink<cGmk14> mBlock;
    std::array<IceWeakLink<cGmk13>, 2> mTriggers;
};
