/*
 * Runs the application singleton that the game framework sets up in two stages. The constructor
 * brings up sound output and starts the common resource loaders; it also fills the font engine's
 * language, button-tag and colour tables. init() then builds the widget icons, the main view and
 * its scene manager, the button map and the random seed. After that, scenes and framework code
 * call into the singleton. They use it for the shared random sequence, for the eight-channel
 * music, for loading status and language, and for logical-button tests that check the current pad
 * first and the keyboard second. Lookup tables and helpers used only here sit in the anonymous
 * namespace.
 */
#include "game/framework/sApplication.h"

#include "game/framework/cObjectTypes.h"
#include "game/framework/cSceneManager.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceDateTime.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/host/IceHostAudio.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWndView.h"
#include "engine/world/IceResBMPFont.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/cResStringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Sound group whose loader the constructor creates; isCommonResourceLoaded waits for it.
constexpr const char* kCommonSoundGroup = "GROUP_COMMON";

/// Loaded before the constructor returns: the screen masks of the first scenes need them at once.
constexpr const char* kWaitedSpriteSets[] = {"BlackBg00.osb", "Fade.osb"};
// These loaders get true as their second argument, while the waited sets get false.
constexpr const char* kBackgroundSpriteSets[] = {"GuideScroll00.osb", "Patch:GraphicText00.osb",
                                                 "Parts00.osb"};
// Each name here gets its own text-table loader, so one failed table makes hasCommonResourceFailed
// true.
constexpr const char* kCommonTextTables[] = {"CommonText.ttb"};

/// Font sizes every new text sprite takes, points.
constexpr float kTextSpriteSize = 12.0f;
// Passed to IceTextSprite::setDefaultLineGap in init, beside the default size.
constexpr float kTextSpriteLineGap = 4.0f;

/// Tag names and the pad glyphs a text shows in their place, written in this order.
struct cButtonTag
{
    const char* tag;
    const char* glyph;
};
constexpr cButtonTag kButtonTags[] = {
    {"BtnA", "Xbox_BtnB"},          {"BtnB", "Xbox_BtnA"},          {"BtnX", "Xbox_BtnY"},
    {"BtnY", "Xbox_BtnX"},          {"BtnL", "Xbox_BtnLB"},         {"BtnR", "Xbox_BtnRB"},
    {"BtnZL", "Xbox_BtnLT"},        {"BtnZR", "Xbox_BtnRT"},        {"BtnLS", "Xbox_BtnLT"},
    {"BtnRS", "Xbox_BtnRT"},        {"Start", "Xbox_menu"},         {"Select", "Xbox_menu"},
    {"Home", "Xbox_XboxBtn"},       {"Decide", "Xbox_BtnA"},        {"Cancel", "Xbox_BtnB"},
    {"Jump", "Xbox_BtnA"},          {"Attack", "Xbox_BtnX"},        {"SubWeapon", "Xbox_BtnY"},
    {"CharaChangeL", "Xbox_BtnLB"}, {"CharaChangeR", "Xbox_BtnRB"}, {"Dash", "Xbox_BtnB"},
};
// Guards the table's length: adding or dropping a row breaks the build until this count changes
// too.
static_assert(std::size(kButtonTags) == 21);

struct cNamedColour
{
    const char* name;
    IceColor colour;
};
// Each name is hashed with IceNameHash into the font engine's colour map; a repeated name would
// overwrite the earlier colour.
constexpr cNamedColour kColours[] = {
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},  {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},  {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 1.0f, 0.0f, 1.0f}},  {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}}, {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},   {"orange", {1.0f, 0.5f, 0.0f, 1.0f}},
};

/// Widget icons of the tool panels: name, side in pixels and the colour of the mark drawn on them.
struct cWidgetIcon
{
    const char* name;
    int32_t side;
    uint8_t rgb[3];
};
// For side 34 and the 4-pixel border, the opaque mark covers pixels 4 through 29 on both axes: 26
// by 26.
constexpr cWidgetIcon kWidgetIcons[] = {
    {"PartsIconResetPos", 36, {255, 255, 255}}, {"PartsIconHit", 34, {255, 64, 64}},
    {"PartsIconReset", 34, {255, 255, 255}},    {"PartsIconPause", 34, {255, 224, 64}},
    {"PartsIconPlay", 34, {64, 255, 64}},
};
/// Transparent border around each icon's mark, pixels.
constexpr int32_t kIconBorder = 4;

/// The music table: the sound names of each number's eight channels. Numbers the data does not fill
/// leave their channels silent (the sound engine gives an empty handle for an unknown name).
struct cBgmRow
{
    const char* channels[sApplication::kBgmChannels];
};
// The macro only stringizes its argument, so 08 and 09 never become numeric literals;
// ICE_BGM_ROW(05) gives the names "BGM_05_0" through "BGM_05_7".
constexpr cBgmRow kBgmTable[sApplication::kBgmCount] = {
#define ICE_BGM_ROW(nn)                                                                                      \
    {                                                                                                        \
        {                                                                                                    \
            "BGM_" #nn "_0", "BGM_" #nn "_1", "BGM_" #nn "_2", "BGM_" #nn "_3", "BGM_" #nn "_4",             \
                "BGM_" #nn "_5", "BGM_" #nn "_6", "BGM_" #nn "_7"                                            \
        }                                                                                                    \
    }
    ICE_BGM_ROW(00), ICE_BGM_ROW(01), ICE_BGM_ROW(02), ICE_BGM_ROW(03), ICE_BGM_ROW(04), ICE_BGM_ROW(05),
    ICE_BGM_ROW(06), ICE_BGM_ROW(07), ICE_BGM_ROW(08), ICE_BGM_ROW(09), ICE_BGM_ROW(10), ICE_BGM_ROW(11),
    ICE_BGM_ROW(12), ICE_BGM_ROW(13), ICE_BGM_ROW(14), ICE_BGM_ROW(15), ICE_BGM_ROW(16), ICE_BGM_ROW(17),
    ICE_BGM_ROW(18), ICE_BGM_ROW(19), ICE_BGM_ROW(20), ICE_BGM_ROW(21), ICE_BGM_ROW(22), ICE_BGM_ROW(23),
    ICE_BGM_ROW(24), ICE_BGM_ROW(25), ICE_BGM_ROW(26), ICE_BGM_ROW(27), ICE_BGM_ROW(28), ICE_BGM_ROW(29),
    ICE_BGM_ROW(30), ICE_BGM_ROW(31), ICE_BGM_ROW(32), ICE_BGM_ROW(33), ICE_BGM_ROW(34), ICE_BGM_ROW(35),
    ICE_BGM_ROW(36), ICE_BGM_ROW(37), ICE_BGM_ROW(38), ICE_BGM_ROW(39), ICE_BGM_ROW(40), ICE_BGM_ROW(41),
#undef ICE_BGM_ROW
};

/// Hashed once: the table is read on every playBgm.
struct cBgmHashes
{
    // Row n, column i holds IceNameHash of kBgmTable[n].channels[i]; the table fills all 42 by 8
    // entries.
    uint32_t hash[sApplication::kBgmCount][sApplication::kBgmChannels] = {};

    cBgmHashes()
    {
        for (int32_t n = 0; n < sApplication::kBgmCount; ++n)
        {
            for (int32_t i = 0; i < sApplication::kBgmChannels; ++i)
            {
                hash[n][i] = IceNameHash(kBgmTable[n].channels[i]);
            }
        }
    }
};
// A function-local static, so the table is built on the first call and once only.
const cBgmHashes& bgmHashes()
{
    static const cBgmHashes hashes;
    return hashes;
}

/// Channel i of the music starts its fade t × this / 8 frames after fadeOutBgm(t).
constexpr float kBgmFadeDelaySteps[sApplication::kBgmChannels] = {0, 1, 4, 3, 2, 0, 0, 0};
// With t = 16, channel 2 waits 16 × 0.125 × 4 = 8 frames and channel 1 waits 2; channels 0, 5, 6
// and 7 start fading at once.
constexpr float kBgmFadeDelayScale = 0.125f;

/// Default code rows of the logical buttons, 255 for an empty place. Keyboard: engine key indices; pad:
/// the input engine's pad codes (32-35 the left stick, 36/37 the Z axis, 44-47 the hat).
using cCodeRow = std::array<uint8_t, sApplication::kCodesPerButton>;
// Row index is the logical button number; each row has four places and leaves unused ones at
// kNoCode.
constexpr cCodeRow kDefaultKeys[sApplication::kButtonCount] = {
    {1, 255, 255, 255},  {4, 255, 255, 255},  {23, 255, 255, 255}, {19, 255, 255, 255}, {69, 255, 255, 255},
    {70, 255, 255, 255}, {72, 255, 255, 255}, {75, 76, 255, 255},  {16, 255, 255, 255}, {12, 255, 255, 255},
    {27, 255, 255, 255}, {36, 255, 255, 255}, {5, 255, 255, 255},  {17, 255, 255, 255}, {37, 255, 255, 255},
    {38, 255, 255, 255}, {26, 255, 255, 255}, {3, 255, 255, 255},
};
// Each of the first four rows pairs a hat code (44-47) with a left-stick code (32-35), so either
// input answers the button.
constexpr cCodeRow kDefaultPad[sApplication::kButtonCount] = {
    {47, 32, 255, 255},  {45, 33, 255, 255},  {44, 34, 255, 255},  {46, 35, 255, 255}, {0, 255, 255, 255},
    {2, 255, 255, 255},  {3, 255, 255, 255},  {1, 255, 255, 255},  {7, 255, 255, 255}, {6, 255, 255, 255},
    {0, 255, 255, 255},  {1, 255, 255, 255},  {4, 255, 255, 255},  {5, 255, 255, 255}, {14, 255, 255, 255},
    {15, 255, 255, 255}, {36, 255, 255, 255}, {37, 255, 255, 255},
};

// Rebuilds the row from nothing: count goes to 0 and only codes other than kNoCode are appended in
// order. A default row has four places, so add never finds it full here.
void fillRow(sApplication::cButtonCodes& row, const cCodeRow& defaults)
{
    row.count = 0;
    for (const uint8_t code : defaults)
    {
        if (code != sApplication::kNoCode)
        {
            (void)row.add(code);
        }
    }
}

/// Locale language (the part before "_", "." or "@") to language index; Chinese and Korean read English.
struct cLocaleLanguage
{
    const char* code;
    int32_t index;
};
constexpr cLocaleLanguage kLocaleLanguages[] = {
    {"zh", 1}, {"de", 4}, {"en", 1}, {"es", 5}, {"fr", 2},
    {"it", 3}, {"ko", 1}, {"nl", 8}, {"pt", 6}, {"ru", 7},
};

// Without an application both fields keep their default values, so string tables can be read while
// the singleton does not exist.
cResStringTable::Languages currentLanguages()
{
    cResStringTable::Languages languages;
    if (const sApplication* app = sApplication::instance())
    {
        languages.current = app->getLanguage();
        languages.fallback = app->getFallbackLanguage();
    }
    return languages;
}

// Null by default, in which case the constructor passes null to initXAudio2.
sApplication::cAudioHostFactory sAudioHostFactory = nullptr;

// A null loader, or one whose resource is missing or not yet ready, counts as unfinished. The cast
// assumes every common loader is an IceResUpdaterLoad.
bool finished(const IceResUpdater::SPtr& loader)
{
    const auto* load = static_cast<const IceResUpdaterLoad*>(loader.get());
    return load != nullptr && load->resource() != nullptr && load->resource()->ready() != 0;
}

/// A failed loader's resource is empty but ready too; loaded means it holds its data.
bool loaded(const IceResUpdater::SPtr& loader)
{
    return finished(loader) && loader->failed() == 0;
}

/// Fits the logical screen into its view (the main one or the under screen) whenever its size changes.
class cWndMainViewHandler final : public IceWnd::IceHandler
{
public:
    explicit cWndMainViewHandler(bool under = false) : mUnder(under) {}
    // Example: an 800 × 478 widget gives min(2, 2) = 2, and 1200 × 478 also gives 2; the smaller
    // ratio keeps the whole logical screen visible.
    void onResize(IceWnd& widget) override
    {
        if (sApplication* app = sApplication::instance())
        {
            const float scale = std::min(widget.getWidth() / sApplication::kScreenWidth,
                                         widget.getHeight() / sApplication::kScaleHeight);
            // The same handler class serves both views; the flag chosen at construction picks
            // which screen transform is scaled.
            IceObjParams& screen = mUnder ? app->getUnderScreenTransform() : app->getMainScreenTransform();
            screen.getLocalMatrix().setScaling({scale, scale, 1.0f});
        }
    }

private:
    bool mUnder;
};
} // namespace

void sApplication::setAudioHostFactory(cAudioHostFactory factory)
{
    sAudioHostFactory = factory;
}

sApplication::cAudioHostFactory sApplication::audioHostFactory()
{
    return sAudioHostFactory;
}

// count grows by one per successful call and never exceeds kCodesPerButton.
bool sApplication::cButtonCodes::add(uint8_t code)
{
    if (count >= kCodesPerButton)
    {
        return false;
    }
    codes[count++] = code;
    return true;
}

sApplication::sApplication()
{
    // The system language is read first so that the font engine's language code can be set from it
    // before the bitmap-font loader is created.
    mLanguage = getSystemLanguage();
    IceSSoundEng* sound = IceSSoundEng::instance();
    if (sound != nullptr)
    {
        // A factory installed by setAudioHostFactory is called here; otherwise null goes to the
        // sound engine.
        sound->impl().initXAudio2(audioHostFactory() ? audioHostFactory()() : nullptr);
        // Each channel keeps one sound audible: a new music piece or cue on it mutes the one before.
        for (uint32_t channel = 0; channel < kBgmChannels; ++channel)
        {
            sound->setChannelLimit(channel, 1);
        }
    }
    mSoundLoader = new IceResUpdaterLoadSound(kCommonSoundGroup);
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        // languageCode gives null outside 0..11; getSystemLanguage only returns 0, 1 or a table
        // index from kLocaleLanguages.
        fonts->language() = languageCode(mLanguage);
    }
    mFontLoader = new IceResUpdaterLoadBFB();
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        for (const cButtonTag& tag : kButtonTags)
        {
            // Binds each tag name to its pad glyph in the font engine, in the table's order.
            fonts->setTagText(tag.glyph, tag.tag);
        }
        for (const cNamedColour& colour : kColours)
        {
            fonts->colourNames()[IceNameHash(colour.name)] = colour.colour;
        }
    }
    for (const char* name : kWaitedSpriteSets)
    {
        mSpriteSetLoaders.emplace_back(new IceResUpdaterLoadOSB(name, false));
    }
    for (const char* name : kBackgroundSpriteSets)
    {
        mSpriteSetLoaders.emplace_back(new IceResUpdaterLoadOSB(name, true));
    }
    for (const char* name : kCommonTextTables)
    {
        mTextTableLoaders.emplace_back(new cResUpdaterLoadTTB(name));
    }
    // Registered last, after every loader exists; currentLanguages reads the singleton at call
    // time rather than a value copied here.
    cResStringTable::setLanguageSource(&currentLanguages);
}

sApplication::~sApplication()
{
    // The scene link is dropped first, so nothing reaches a scene through the application while
    // the rest is torn down.
    mCurrentScene.unlink();
    // The scene stacks go with the view's task tree; the scene manager's own teardown detaches them.
    cResStringTable::setLanguageSource(nullptr);
    mTextTableLoaders.clear();
    mSpriteSetLoaders.clear();
    for (IceSSoundEng::IcePlayer::SPtr& player : mBgmPlayers)
    {
        // Each player is released under the shared lock, as in playBgm, because its count may
        // change on the audio thread too.
        IceSharedLockGuard lock;
        player.reset();
    }
    mFontLoader.reset();
    mSoundLoader.reset();
    // Each screen transform loses its parent before its view's reference is dropped, so it does
    // not keep pointing at that view.
    mMainScreen.setParent(nullptr);
    mMainView.reset();
    mUnderScreen.setParent(nullptr);
    mUnderView.reset();
    mMainSceneManager = nullptr;
    mUnderSceneManager = nullptr;
}

void sApplication::init()
{
    IceSWndEng* widgets = IceSWndEng::instance();
    if (widgets != nullptr)
    {
        for (const cWidgetIcon& icon : kWidgetIcons)
        {
            // Four bytes per pixel, all zero: the buffer starts fully transparent and only the
            // mark inside the border is written.
            std::vector<uint8_t> pixels(static_cast<size_t>(icon.side * icon.side) * 4u, 0);
            for (int32_t y = kIconBorder; y < icon.side - kIconBorder; ++y)
            {
                for (int32_t x = kIconBorder; x < icon.side - kIconBorder; ++x)
                {
                    uint8_t* p = &pixels[static_cast<size_t>(y * icon.side + x) * 4u];
                    p[0] = icon.rgb[0];
                    p[1] = icon.rgb[1];
                    p[2] = icon.rgb[2];
                    p[3] = 255;
                }
            }
            widgets->addTextureSwapRB(icon.name, pixels.data(), icon.side, icon.side);
        }
    }
    IceSFontEng::IceTextSprite::setDefaultSize(kTextSpriteSize);
    IceSFontEng::IceTextSprite::setDefaultLineGap(kTextSpriteLineGap);
    // The main view must exist before the scene managers: createSceneManagers returns without a
    // main manager when there is no view.
    createMainView();
    registerObjectTypes();
    createSceneManagers();
    resetButtonMap();
    reseed();
}

// Returns early when a view already exists, so a repeated init keeps the first view.
void sApplication::createMainView()
{
    IceSWndEng* widgets = IceSWndEng::instance();
    if (widgets == nullptr || widgets->getRootView() == nullptr || mMainView)
    {
        return;
    }
    IceWndView::SPtr view(new IceWndView(nullptr));
    view->setStretch(true, true);
    view->setMargins(0.0f, 0.0f, 0.0f, 0.0f);
    view->getPass()->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    view->addHandler(new cWndMainViewHandler);
    mMainScreen.setParent(view.get());
    mMainView = view;
    // Calling this right away runs cWndMainViewHandler::onResize, so the screen scale is set
    // before the first frame draws.
    view->notifyResize();
}

void sApplication::registerObjectTypes()
{
    if (IceSSetEng* sets = IceSSetEng::instance())
    {
        // Start-up comes before the first scene, so no set layer lives to refuse it; a refusal logs itself.
        (void)sets->registerObjectTypes(cObjectTypes::table());
    }
}

void sApplication::createSceneManagers()
{
    // The current scene belongs to the manager about to be detached, so its link is cleared first.
    mCurrentScene.unlink();
    if (mMainSceneManager != nullptr)
    {
        mMainSceneManager->detach();
        mMainSceneManager = nullptr;
    }
    // Runs even without a main view; it only builds an under manager when a second view exists.
    createUnderSceneManager();
    if (IceSInputEng* input = IceSInputEng::instance())
    {
        input->setPaused(false);
    }
    if (!mMainView || mMainView->getContentRoot() == nullptr)
    {
        return;
    }
    // Scene types are registered again on each call, both here and for the under manager.
    cSceneManager::registerGameScenes();
    auto* manager = new cSceneManager(mMainView.get(), &mMainScreen);
    mMainView->getContentRoot()->addChildTask(manager);
    mMainSceneManager = manager;
    // The boot scene is the first scene the new main manager runs.
    manager->push(cSceneManager::kBootSceneId, nullptr, false, false);
}

void sApplication::reseed()
{
    IceDateTime now;
    // The seed is left as it was when the local time cannot be read.
    if (now.setLocalNow())
    {
        mRand.seed(static_cast<uint32_t>(now.rawTime));
    }
}

// Queued values come first in FIFO order, and the generator is not stepped for them. Example:
// queued 10 with n = 3 gives 1.
uint32_t sApplication::random(uint32_t n)
{
    if (mQueuedRandom.empty())
    {
        return mRand.random(n);
    }
    const uint32_t raw = mQueuedRandom.front();
    mQueuedRandom.pop_front();
    return n != 0 ? raw % n : raw;
}

float sApplication::randomFloat()
{
    if (mQueuedRandom.empty())
    {
        return mRand.randomFloat();
    }
    const uint32_t raw = mQueuedRandom.front();
    mQueuedRandom.pop_front();
    // Scales by 2^-32; raw 2147483648 gives 0.5.
    return static_cast<float>(raw) * (1.0f / 4294967296.0f);
}

bool sApplication::isCommonResourceLoaded() const
{
    // std::all_of is true for an empty loader list, so an empty name table would not hold loading
    // back.
    return loaded(mSoundLoader) && loaded(mFontLoader) &&
           std::all_of(mSpriteSetLoaders.begin(), mSpriteSetLoaders.end(), loaded) &&
           std::all_of(mTextTableLoaders.begin(), mTextTableLoaders.end(), loaded);
}

// allDone turns false on any unfinished or null loader; anyFailed looks only at non-null loaders.
// Both must hold, so a failure reported while others still load answers false until they finish.
bool sApplication::hasCommonResourceFailed() const
{
    bool anyFailed = false;
    bool allDone = true;
    const auto visit = [&](const IceResUpdater::SPtr& loader)
    {
        allDone = allDone && finished(loader);
        anyFailed = anyFailed || (loader && loader->failed() != 0);
    };
    visit(mSoundLoader);
    visit(mFontLoader);
    std::for_each(mSpriteSetLoaders.begin(), mSpriteSetLoaders.end(), visit);
    std::for_each(mTextTableLoaders.begin(), mTextTableLoaders.end(), visit);
    return allDone && anyFailed;
}

void sApplication::setLanguage(int32_t index)
{
    mLanguage = index;
    // The fallback changes to Japanese on every call, whatever the index.
    mFallbackLanguage = kLanguageJapanese;
    const char* code = languageCode(index);
    // For an index with no code, the language number is still stored but the font engine keeps its
    // old code.
    if (IceSFontEng* fonts = IceSFontEng::instance(); fonts != nullptr && code != nullptr)
    {
        fonts->language() = code;
    }
}

const char* sApplication::languageCode(int32_t index)
{
    return cResStringTable::languageCode(index);
}

int32_t sApplication::languageOfLocale(const char* locale)
{
    if (locale == nullptr)
    {
        return kLanguageEnglish;
    }
    // Only the language part is compared: "de_DE.UTF-8" gives length 2 and matches "de", which
    // maps to index 4.
    const size_t length = std::strcspn(locale, "_.@");
    // The portable locales ("C", "C.UTF-8", "POSIX") are what containers and minimal systems run with.
    for (const char* portable : {"", "C", "POSIX"})
    {
        // An empty portable name has length 0 and so matches a locale that starts with "_", "." or
        // "@", or is empty. "C.UTF-8" has length 1 and matches "C".
        if (std::strlen(portable) == length && std::strncmp(portable, locale, length) == 0)
        {
            return kLanguageEnglish;
        }
    }
    for (const cLocaleLanguage& row : kLocaleLanguages)
    {
        if (std::strlen(row.code) == length && std::strncmp(row.code, locale, length) == 0)
        {
            return row.index;
        }
    }
    // An unlisted language, such as "ja_JP", lands here.
    return kLanguageJapanese;
}

int32_t sApplication::getSystemLanguage()
{
    // The user's locale as POSIX programs read it: the first of these that is set and not empty.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
        {
            return languageOfLocale(value);
        }
    }
    return languageOfLocale(nullptr);
}

// Out-of-range numbers or channels give 0 rather than indexing past the table.
uint32_t sApplication::bgmSoundHash(int32_t n, int32_t channel)
{
    if (n < 0 || n >= kBgmCount || channel < 0 || channel >= kBgmChannels)
    {
        return 0;
    }
    return bgmHashes().hash[n][channel];
}

void sApplication::playBgm(int32_t n)
{
    // Asking for the number already playing changes nothing, so its channels do not restart.
    // fadeOutBgm sets the number to −1, which lets the same piece start again afterwards.
    if (n == mBgmNumber || n < 0 || n >= kBgmCount)
    {
        return;
    }
    IceSSoundEng* sound = IceSSoundEng::instance();
    for (int32_t i = 0; i < kBgmChannels; ++i)
    {
        // With no sound engine, or a failed start, an empty player still replaces the old one in
        // its slot.
        IceSSoundEng::IcePlayer::SPtr player;
        if (sound != nullptr)
        {
            sound->play(player, static_cast<uint32_t>(i), kBgmPriority, bgmSoundHash(n, i), 1.0f, 1.0f, 0);
        }
        // The audio thread may hold the player too; its count changes only under the shared lock.
        IceSharedLockGuard lock;
        mBgmPlayers[static_cast<size_t>(i)] = player;
    }
    // The number is recorded only after all eight channels were started.
    mBgmNumber = n;
}

void sApplication::fadeOutBgm(float t)
{
    for (int32_t i = 0; i < kBgmChannels; ++i)
    {
        if (IceSSoundEng::IcePlayer* player = mBgmPlayers[static_cast<size_t>(i)].get())
        {
            // kBgmFadeFrames sets how long each fade lasts; the per-channel delay comes from the
            // step table.
            player->stop(kBgmFadeFrames, t * kBgmFadeDelayScale * kBgmFadeDelaySteps[i]);
        }
    }
    // Set at once, before any fade has ended, so a playBgm of the same number right after this
    // starts it again.
    mBgmNumber = kNoBgm;
}

bool sApplication::isBgmPlaying() const
{
    // True while any channel is still audible, including channels still fading out.
    return std::any_of(mBgmPlayers.begin(), mBgmPlayers.end(),
                       [](const IceSSoundEng::IcePlayer::SPtr& player)
                       { return player && player->isPlaying(); });
}

void sApplication::setBgmVolume(float volume)
{
    for (IceSSoundEng::IcePlayer::SPtr& player : mBgmPlayers)
    {
        if (player)
        {
            // Only channels holding a player are changed; a piece started later is not given this
            // volume here.
            player->impl().setVolume(volume);
        }
    }
}

IceSSoundEng::IcePlayer* sApplication::getBgmPlayer(int32_t channel) const
{
    if (channel < 0 || channel >= kBgmChannels)
    {
        return nullptr;
    }
    return mBgmPlayers[static_cast<size_t>(channel)].get();
}

void sApplication::setMasterVolume(float volume)
{
    IceSSoundEng* sound = IceSSoundEng::instance();
    if (sound != nullptr && sound->impl().host() != nullptr)
    {
        // The volume is clamped first: 1.5 becomes 1.0 and −0.2 becomes 0.
        sound->impl().host()->setMasterVolume(std::clamp(volume, 0.0f, 1.0f));
    }
}

void sApplication::createUnderView(float x, float y, float width, float height)
{
    IceSWndEng* widgets = IceSWndEng::instance();
    // Returns early when there is no root view or the under view already exists, so a second call
    // keeps the first view and rect.
    if (widgets == nullptr || widgets->getRootView() == nullptr || mUnderView)
    {
        return;
    }
    IceWndView::SPtr view(new IceWndView(nullptr));
    view->getPass()->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    view->addHandler(new cWndMainViewHandler(true));
    mUnderScreen.setParent(view.get());
    mUnderView = view;
    view->setRect(x, y, width, height);
    view->notifyResize();
    // The under manager is created only after mUnderView is set; without the view it would return
    // empty.
    createUnderSceneManager();
}

void sApplication::createUnderSceneManager()
{
    // Any earlier manager is detached before a new one replaces it, so at most one under manager
    // hangs in the view's tree.
    if (mUnderSceneManager != nullptr)
    {
        mUnderSceneManager->detach();
        mUnderSceneManager = nullptr;
    }
    if (!mUnderView || mUnderView->getContentRoot() == nullptr)
    {
        return;
    }
    cSceneManager::registerGameScenes();
    auto* manager = new cSceneManager(mUnderView.get(), &mUnderScreen);
    mUnderView->getContentRoot()->addChildTask(manager);
    mUnderSceneManager = manager;
}

void sApplication::changeUnderScene(int32_t sceneId)
{
    if (mUnderSceneManager == nullptr)
    {
        return;
    }
    // The scene shown until now ends outright, without its exit.
    (void)mUnderSceneManager->replace(sceneId, nullptr, 1);
}

void sApplication::endUnderScene()
{
    if (mUnderSceneManager == nullptr)
    {
        return;
    }
    // Only the top scene is asked to end; it closes on its own later rather than inside this call.
    if (cScene* scene = mUnderSceneManager->getTopScene())
    {
        scene->setEndRequest(true);
    }
}

void sApplication::resetButtonMap()
{
    // Starts with no pad, so without at least two input devices the pad rows are never tested.
    mPadDevice = kNoPad;
    for (int32_t n = 0; n < kButtonCount; ++n)
    {
        // Pad rows start as copies of the keyboard defaults; the pad defaults replace them only
        // when a pad is found below.
        fillRow(mPadCodes[static_cast<size_t>(n)], kDefaultKeys[n]);
        fillRow(mKeyCodes[static_cast<size_t>(n)], kDefaultKeys[n]);
    }
    const IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr || input->devices().size() < 2)
    {
        return;
    }
    // Devices are ordered by id and the keyboard is 0, so the second is the first pad found at start-up.
    mPadDevice = std::next(input->devices().begin())->first;
    for (int32_t n = 0; n < kButtonCount; ++n)
    {
        fillRow(mPadCodes[static_cast<size_t>(n)], kDefaultPad[n]);
    }
}

bool sApplication::testButton(int32_t n, cButtonTest test) const
{
    const IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr || n < 0 || n >= kButtonCount)
    {
        return false;
    }
    const auto answers = [test](const IceSInputEng::IceDevice& device, const cButtonCodes& row)
    {
        // The kCodesPerButton bound guards against a count set too high through padCodes() or
        // keyCodes().
        for (uint8_t i = 0; i < row.count && i < kCodesPerButton; ++i)
        {
            const int32_t code = row.codes[i];
            const bool on = test == cButtonTest::kHeld      ? device.isHeld(code)
                            : test == cButtonTest::kPressed ? device.isPressed(code)
                                                            : device.isRepeat(code);
            if (on)
            {
                return true;
            }
        }
        return false;
    };
    // The pad is tried first and the keyboard second, so either device can satisfy the same
    // logical button.
    if (mPadDevice != kNoPad && answers(input->device(mPadDevice), mPadCodes[static_cast<size_t>(n)]))
    {
        return true;
    }
    return answers(input->device(IceSInputEng::kKeyboardId), mKeyCodes[static_cast<size_t>(n)]);
}

bool sApplication::isButtonHeld(int32_t n) const
{
    // Buttons 14 and 15 always answer false here and in isButtonPressed.
    return n != kButtonDebug0 && n != kButtonDebug1 && testButton(n, cButtonTest::kHeld);
}

bool sApplication::isButtonPressed(int32_t n) const
{
    return n != kButtonDebug0 && n != kButtonDebug1 && testButton(n, cButtonTest::kPressed);
}

bool sApplication::isButtonRepeat(int32_t n) const
{
    // No debug-button filter here, so buttons 14 and 15 can still answer repeat.
    return testButton(n, cButtonTest::kRepeat);
}
