#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceRand.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSSoundEng.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class IceHostAudio;
class IceWndView;
class cScene;
class cSceneManager;

/// The application object: the game's screen view, the common resources every scene needs, the game's
/// random sequence, the eight background-music channels, the text language, the font engine's tag and
/// colour tables, the logical-button code tables and the link to the running scene. Created by
/// gameInitialize, deleted by gameFinalize; main thread only.
class sApplication : public IceTSingleton<sApplication>
{
public:
    /// The logical screen, pixels. The view is fitted to min(width / 400, height / 239): one row less than
    /// the screen, so a window of exactly twice the height still scales by 2 after the title bar took a row.
    static constexpr float kScreenWidth = 400.0f;
    static constexpr float kScreenHeight = 240.0f;
    static constexpr float kScaleHeight = 239.0f;
    /// Half the logical screen about the camera.
    static constexpr float kScreenHalfWidth = 200.0f;
    static constexpr float kScreenHalfHeight = 120.0f;

    static constexpr int32_t kLanguageCount = 12;
    static constexpr int32_t kLanguageJapanese = 0;
    static constexpr int32_t kLanguageEnglish = 1;
    static constexpr int32_t kNoLanguage = -1;

    static constexpr int32_t kBgmCount = 42;
    static constexpr int32_t kBgmChannels = 8;
    static constexpr int32_t kNoBgm = -1;
    /// Music plays on sound channels 0-7 at priority 0x80; each channel keeps one sound audible.
    static constexpr uint8_t kBgmPriority = 0x80;
    /// Frames a channel's fade-out lasts once its delay ran out.
    static constexpr float kBgmFadeFrames = 2.0f;

    /// Logical buttons: 18 numbered inputs (0 "Left" … 17 "R2"), each with up to four codes.
    static constexpr int32_t kButtonCount = 18;
    static constexpr int32_t kCodesPerButton = 4;
    /// An empty place in a default code row.
    static constexpr uint8_t kNoCode = 255;
    /// The two debug buttons never answer held or pressed.
    static constexpr int32_t kButtonDebug0 = 14;
    static constexpr int32_t kButtonDebug1 = 15;
    /// No pad device is current.
    static constexpr int32_t kNoPad = 0;

    /// The codes of one logical button on one device: keyboard key indices or pad codes.
    struct cButtonCodes
    {
        uint8_t count = 0;
        std::array<uint8_t, kCodesPerButton> codes = {};

        /// Appends a code when a place is free; false when the row is full.
        bool add(uint8_t code);
    };

    /// Makes the audio output the constructor brings up; null (the default) takes the platform's. Tests
    /// install one whose mixer they pull by hand.
    using cAudioHostFactory = std::unique_ptr<IceHostAudio> (*)();
    static void setAudioHostFactory(cAudioHostFactory factory);
    static cAudioHostFactory audioHostFactory();

    /// The first construction stage: loaders, sound output, font tables (see the .cpp for the order).
    sApplication();
    ~sApplication() override;
    sApplication(const sApplication&) = delete;
    sApplication& operator=(const sApplication&) = delete;

    /// The second stage: widget icons, text-sprite defaults, the main view, the object types, the scene
    /// managers, the button map and the random seed. Runs each time gameInitialize runs.
    void init();
    /// (Re)creates the scene managers; the main one gets the boot scene.
    void createSceneManagers();

    /// One step of the game's shared sequence: the value modulo n, the raw value for n = 0.
    uint32_t random(uint32_t n = 0);
    /// One step as a float in [0, 1]; exactly 1.0 for the top 128 raw values.
    float randomFloat();
    IceRand& getRand() { return mRand; }
    /// Test seam: raw values random and randomFloat take, in order, before the generator's own (which does
    /// not step for them). Always empty in the game; tests fill it through cRandomScript, which empties it
    /// again.
    void queueRandom(uint32_t raw) { mQueuedRandom.push_back(raw); }
    void clearQueuedRandom() { mQueuedRandom.clear(); }
    size_t queuedRandomCount() const { return mQueuedRandom.size(); }

    /// The running scene sets itself here every frame; null empties the link. These and the camera
    /// accessors are defined beside the scene (they read its camera).
    void setCurrentScene(cScene* scene);
    cScene* getCurrentScene() const { return mCurrentScene.get(); }
    /// The current scene's camera position; false, `out` untouched, without a scene.
    bool findCameraPos(IceVector3& out) const;
    /// The zero vector without a scene.
    IceVector3 getCameraPos() const;
    /// The visible rectangle about the camera (y up); each 0 without a scene.
    float getScreenMinX() const;
    float getScreenMaxX() const;
    float getScreenMinY() const;
    float getScreenMaxY() const;

    /// True once the sound group, the bitmap font and every common sprite set and text table have loaded; it
    /// stays false when one of them failed.
    bool isCommonResourceLoaded() const;
    /// True once every common loader has finished and one of them failed: the caller shows a message
    /// instead of waiting for resources that will never come.
    bool hasCommonResourceFailed() const;

    /// Sets the text language (0-11) and the font engine's language code; the fallback becomes Japanese.
    void setLanguage(int32_t index);
    int32_t getLanguage() const { return mLanguage; }
    int32_t getFallbackLanguage() const { return mFallbackLanguage; }
    /// The language the user's locale asks for (index into the language table).
    static int32_t getSystemLanguage();
    /// The language index of a POSIX locale name ("de_DE.UTF-8"); Japanese for any language the table does
    /// not list. "C", "POSIX", an empty name and none name no language at all: they read English.
    static int32_t languageOfLocale(const char* locale);
    /// "ja", "en", … "ko"; null outside 0..11.
    static const char* languageCode(int32_t index);

    /// Starts music number n (0-41) on its eight channels, unless it is the current number.
    void playBgm(int32_t n);
    /// Fades every music channel out, channel i after t × {0, 1, 4, 3, 2, 0, 0, 0}[i] / 8 frames; the
    /// current number is −1 at once.
    void fadeOutBgm(float t);
    bool isBgmPlaying() const;
    void setBgmVolume(float volume);
    int32_t getBgmNumber() const { return mBgmNumber; }
    /// The engine's per-frame end check writes −1 here once the music has ended.
    void setBgmNumber(int32_t n) { mBgmNumber = n; }
    /// The player on music channel i, or null.
    IceSSoundEng::IcePlayer* getBgmPlayer(int32_t channel) const;
    /// The sound-name hash of row n, channel i of the music table; 0 outside the table.
    static uint32_t bgmSoundHash(int32_t n, int32_t channel);

    /// The volume of every sound (0-1), set at once on the audio output; nothing without one.
    void setMasterVolume(float volume);

    /// The under screen: a second view with its own scene manager, which this platform never has, so both
    /// do nothing in the game. With one, changeUnderScene ends the scene shown there outright and runs the
    /// scene of `sceneId` in its place; endUnderScene asks the scene shown there to close.
    void changeUnderScene(int32_t sceneId);
    void endUnderScene();

    /// Builds both code tables from the defaults and takes the first game pad, if any, as the pad device.
    void resetButtonMap();
    bool isButtonHeld(int32_t n) const;
    bool isButtonPressed(int32_t n) const;
    bool isButtonRepeat(int32_t n) const;
    /// The code rows the system settings rewrite; n in 0..17.
    cButtonCodes& padCodes(int32_t n) { return mPadCodes[static_cast<size_t>(n)]; }
    cButtonCodes& keyCodes(int32_t n) { return mKeyCodes[static_cast<size_t>(n)]; }
    const cButtonCodes& padCodes(int32_t n) const { return mPadCodes[static_cast<size_t>(n)]; }
    const cButtonCodes& keyCodes(int32_t n) const { return mKeyCodes[static_cast<size_t>(n)]; }
    /// The input engine's id of the pad in use, kNoPad when none.
    int32_t getPadDevice() const { return mPadDevice; }

    float getBrightness() const { return mBrightness; }
    void setBrightness(float factor) { mBrightness = factor; }
    uint32_t getRemoveMask() const { return mRemoveMask; }
    void setRemoveMask(uint32_t mask) { mRemoveMask = mask; }

    IceWndView* getMainView() const { return mMainView.get(); }
    IceObjParams& getMainScreenTransform() { return mMainScreen; }
    cSceneManager* getMainSceneManager() const { return mMainSceneManager; }
    /// Null without a second view.
    IceWndView* getUnderView() const { return mUnderView.get(); }
    IceObjParams& getUnderScreenTransform() { return mUnderScreen; }
    cSceneManager* getUnderSceneManager() const { return mUnderSceneManager; }

private:
    friend class cTestSeams;
    /// Gives the application a second view, centred at (x, y) in the root view with that size, and its scene
    /// manager, as a machine with a second screen would have; the test kit's seams ask for it. Nothing when
    /// one exists.
    void createUnderView(float x, float y, float width, float height);

    enum class cButtonTest
    {
        kHeld,
        kPressed,
        kRepeat,
    };
    bool testButton(int32_t n, cButtonTest test) const;
    void createMainView();
    /// (Re)creates the under screen's scene manager, empty, when there is a second view.
    void createUnderSceneManager();
    void registerObjectTypes();
    void reseed();

    cSceneManager* mMainSceneManager = nullptr;
    cSceneManager* mUnderSceneManager = nullptr;
    IceWeakLink<cScene> mCurrentScene;
    IceObjParams mMainScreen;
    IceObjParams mUnderScreen;
    IceTSharedPointer<IceWndView> mMainView;
    IceTSharedPointer<IceWndView> mUnderView;
    float mBrightness = 1.0f;
    int32_t mPadDevice = kNoPad;
    std::array<cButtonCodes, kButtonCount> mPadCodes = {};
    IceResUpdater::SPtr mSoundLoader;
    IceResUpdater::SPtr mFontLoader;
    int32_t mBgmNumber = kNoBgm;
    std::array<IceSSoundEng::IcePlayer::SPtr, kBgmChannels> mBgmPlayers;
    std::vector<IceResUpdater::SPtr> mSpriteSetLoaders;
    std::vector<IceResUpdater::SPtr> mTextTableLoaders;
    IceRand mRand;
    std::deque<uint32_t> mQueuedRandom;
    uint32_t mRemoveMask = 0;
    std::array<cButtonCodes, kButtonCount> mKeyCodes = {};
    int32_t mLanguage = kLanguageJapanese;
    int32_t mFallbackLanguage = kNoLanguage;
};
