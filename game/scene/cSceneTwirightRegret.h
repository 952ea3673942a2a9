#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneScreenBase.h"

#include <array>
#include <cstdint>
#include <vector>

class IceWndView;
class cGameData;
class cSceneManager;
class cSceneParams;
class cSceneTwirightRegretParams;
class cSubBase;
class cSubMessage;
class cSubTwilightRegret;
class cSubTwilightRegretCursor;
class cSubTwilightRegretText;

/// The stage map of a play-through (scene 8). What it does depends on the scene that was on top when it was
/// made: after the save selection it starts stage 1 of a new play-through, or the map demo of a continued
/// one; after a stage was popped above it, it starts the play-through's current stage again after 5 frames;
/// otherwise (over the pause menu) it is the interactive map on which the player picks a stage reached so
/// far to play again, rewinding the play-through to it and handing the stage back in its record.
class cSceneTwirightRegret : public cSceneScreenBase
{
public:
    static constexpr int32_t kSceneId = 8;
    static constexpr int32_t kSaveSelectSceneId = 7;
    static constexpr int32_t kStageSceneId = 9;
    static constexpr int32_t kMapDemoSceneId = 12;
    /// Frames of the scene's time before a popped stage starts again.
    static constexpr float kRestartFrames = 5.0f;
    static constexpr int32_t kEntryCount = 9;
    static constexpr int32_t kFirstEntry = 1;
    static constexpr int32_t kLastEntry = 8;
    /// Entries from 5 on stand on the map's second page.
    static constexpr int32_t kLastEntryOfFirstPage = 4;
    static constexpr int32_t kNightmareType = 1;
    static constexpr int32_t kNightmareFinalStage = 9;
    static constexpr int32_t kLayer = 17;
    static constexpr int32_t kMapPriority = 25;
    static constexpr int32_t kCaptionPriority = 28;
    static constexpr int32_t kMessagePriority = 31;
    static constexpr int32_t kCaptionIndex = 8;
    static constexpr float kCursorWidth = 336.0f;
    static constexpr float kExitFadeFrames = 1.0f;
    /// The play-through's values when it is rewound to a stage.
    static constexpr uint8_t kVeteranLives = 4;
    static constexpr uint8_t kCasualWeaponPoints = 10;
    static constexpr uint8_t kVeteranWeaponPoints = 5;
    static constexpr uint8_t kRewoundSubWeapon = 1;
    static constexpr int32_t kFlagStageSelectShown = 4;
    static constexpr int32_t kFlagOpeningSeen = 30;
    static constexpr int32_t kFlagFirstDefeated = 9;

    static constexpr const char* kTextTable = "PauseMenu.ttb";
    static constexpr const char* kGuideKey = "LAMENT_OF_GUIDE";
    static constexpr const char* kConfirmKey = "LAMENT_OF_CONFIRM";
    static constexpr const char* kConfirmNightmareKey = "LAMENT_OF_CONFIRM_NIGHTMARE";
    static constexpr const char* kSpriteSets[] = {"MapSelect00.osb", "IconFace00.osb", "Patch:GraphicText00.osb",
                                                  "Parts00.osb",     "Item01.osb",     "Window00.osb"};

    /// What a stage shows on its marker: an item (0-3, −1 none) with the progress flag that records it,
    /// and the character met there (0-2, −1 none).
    struct cStageImage
    {
        int32_t item;
        int32_t itemFlag;
        int32_t character;
    };

    /// `params` must be a cSceneTwirightRegretParams or null; it is borrowed (the stack entry holds it).
    cSceneTwirightRegret(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneTwirightRegret() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    bool sceneMain(IceContext& ctx, IceContext::Stack& st) override;
    void buildObjects() override;
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    /// Starts story stage `n` (1-9; any other number stage 1) over this scene, which ends.
    void startStage(int32_t n);
    /// Shows the item and the face of `stage` on its marker from the play-through `data`.
    void setupStageImage(int32_t stage, const cGameData& data);
    /// Selects the entry on the map and shows its stage's number and name.
    void updateStageText(int32_t entry);
    /// Asks whether to go back to the chosen entry; yes rewinds the play-through and sets exit.
    bool confirmReturn(IceContext& ctx, IceContext::Stack& st);
    /// Rewinds the current play-through to stage `n`.
    void prepareStage(int32_t n);

    /// The image table of a game type, by stage 1-9; null for another stage.
    static const cStageImage* stageImage(int32_t type, int32_t stage);
    /// The number caption and the name of `stage` (1-9) for the play-through `data` (may be null).
    static const char* stageCaptionKey(int32_t stage);
    static const char* stageNameKey(int32_t stage, const cGameData* data);

    cSubTwilightRegret* getMap() const { return mMap.get(); }
    cSubTwilightRegretCursor* getCursor() const { return mCursor.get(); }
    cSubTwilightRegretText* getText(int32_t i) const { return mTexts[static_cast<size_t>(i & 1)].get(); }
    cSubMessage* getMessage() const { return mMessage.get(); }
    const std::vector<IceTSharedPointer<cSubBase>>& getSubScreens() const { return mSubScreens; }
    int32_t getOpenEntries() const { return mOpenEntries; }
    int32_t getCurrentEntry() const { return mCurrentEntry; }
    int32_t getEntryStage(int32_t entry) const;
    bool isExit() const { return mExit; }
    bool isCancelled() const { return mCancelled; }

private:
    /// Attaches a piece under the menu layer with the scene's transform and lists it.
    template <class T> T* addSubScreen(T* piece);
    void pushMapDemo(int32_t stage);
    /// One frame of input on the map; true when the cursor moved.
    bool readMove();

    cSceneTwirightRegretParams* mParams;
    std::vector<IceTSharedPointer<cSubBase>> mSubScreens;
    /// The help line (a cSubGuide).
    IceTSharedPointer<cSubBase> mGuide;
    IceTSharedPointer<cSubTwilightRegret> mMap;
    IceTSharedPointer<cSubTwilightRegretCursor> mCursor;
    std::array<IceTSharedPointer<cSubTwilightRegretText>, 2> mTexts;
    IceTSharedPointer<cSubMessage> mMessage;
    int32_t mOpenEntries = kFirstEntry;
    int32_t mLastEntry = kFirstEntry;
    int32_t mCurrentEntry = kFirstEntry;
    int32_t mChosenEntry = kFirstEntry;
    /// The entry the stage text was last shown for: a move across the page edge slides the map.
    int32_t mShownEntry = kFirstEntry;
    std::array<int32_t, kEntryCount> mEntryStages{};
    int32_t mGameType = 0;
    bool mExit = false;
    bool mCancelled = false;
    bool mChanged = false;
};
