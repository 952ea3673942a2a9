/*
 * Plays the credits from a fixed script table. The move coroutine reads one page of records at a
 * time and has addPart turn them into child works: page parts, or a background that outlives the
 * page. It then fades the page in, holds it, fades it out, clears it and waits a gap. At the
 * end-of-script record the piece hides itself and sets finished.
 */
#include "game/sub/cSubCredit.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubCreditImageText.h"
#include "game/sub/cSubCreditText.h"

namespace
{
using cRecord = cSubCredit::cScriptRecord;

constexpr const char* kP = cSubCredit::kPictureSet;
constexpr const char* kT = cSubCredit::kTextSet;

constexpr int32_t kImage = cSubCredit::kKindImage;
constexpr int32_t kLanguagePair = cSubCredit::kKindImageLanguagePair;
constexpr int32_t kImageText = cSubCredit::kKindImageText;
constexpr int32_t kBackground = cSubCredit::kKindBackground;
constexpr int32_t kBackgroundPair = cSubCredit::kKindBackgroundPair;
constexpr int32_t kFadeIn = cSubCredit::kKindBackgroundFadeIn;
constexpr int32_t kFadeOut = cSubCredit::kKindBackgroundFadeOut;
constexpr int32_t kPageEnd = cSubCredit::kKindEndOfPage;
constexpr int32_t kScriptEnd = cSubCredit::kKindEndOfScript;

// A record that carries only its kind; the reader acts on the kind alone.
constexpr cRecord mark(int32_t kind)
{
    return {kind, 0.0f, 0.0f, nullptr, nullptr};
}
constexpr cRecord record(int32_t kind, const char* file, const char* name, float x = 0.0f, float y = 0.0f)
{
    return {kind, x, y, file, name};
}

// Each pair record is followed by its alternative, and the reader consumes both but adds one. Fade
// marks only set flags, so a background fades in with the page that marks it and stays until a
// page with a fade-out mark: page 1 fades its own, pages 2 and 3 share one.
const std::array<cRecord, cSubCredit::kScriptLength> kScript = {{
    // Page 1.
    record(kBackgroundPair, kP, "01"),
    record(kBackground, kP, "N_01"),
    mark(kFadeIn),
    record(kImage, kT, "01"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Pages 2 and 3.
    record(kBackgroundPair, kP, "02"),
    record(kBackground, kP, "N_02"),
    mark(kFadeIn),
    record(kImage, kT, "02"),
    mark(kPageEnd),
    record(kImage, kT, "03"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Pages 4 and 5.
    record(kBackgroundPair, kP, "03"),
    record(kBackground, kP, "N_03"),
    mark(kFadeIn),
    record(kImage, kT, "04"),
    mark(kPageEnd),
    record(kImage, kT, "05"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Pages 6 and 7.
    record(kBackgroundPair, kP, "04"),
    record(kBackground, kP, "N_04"),
    mark(kFadeIn),
    record(kImage, kT, "06"),
    mark(kPageEnd),
    record(kImage, kT, "07"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Pages 8 and 9.
    record(kBackgroundPair, kP, "05"),
    record(kBackground, kP, "N_05"),
    mark(kFadeIn),
    record(kImage, kT, "08"),
    mark(kPageEnd),
    record(kImage, kT, "09"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Pages 10 and 11.
    record(kBackgroundPair, kP, "06"),
    record(kBackground, kP, "N_06"),
    mark(kFadeIn),
    record(kImage, kT, "10"),
    mark(kPageEnd),
    record(kImage, kT, "11"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Pages 12 and 13.
    record(kBackgroundPair, kP, "07"),
    record(kBackground, kP, "N_07"),
    mark(kFadeIn),
    record(kImage, kT, "12"),
    mark(kPageEnd),
    record(kImage, kT, "13"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Page 14: its background comes and goes with it.
    record(kBackgroundPair, kP, "08"),
    record(kBackground, kP, "09"),
    mark(kFadeIn),
    record(kImage, kT, "14"),
    mark(kFadeOut),
    mark(kPageEnd),
    // Page 15: Japanese, or every other language.
    record(kLanguagePair, kT, "15"),
    record(kImage, kT, "EN_15"),
    mark(kPageEnd),
    // Page 16.
    record(kImageText, kT, "End00"),
    record(kImageText, cSubCredit::kWordSet, "Copyright", 0.0f, -96.0f),
    mark(kPageEnd),
    mark(kScriptEnd),
}};
} // namespace

const std::array<cSubCredit::cScriptRecord, cSubCredit::kScriptLength>& cSubCredit::scriptTable()
{
    return kScript;
}

cSubCredit::cSubCredit(bool alternate) : cSubBase(0), alternatePictures(alternate)
{
    // move runs in the action group beside the action the base constructor started. Calling
    // startFadeIn or startFadeOut on this piece would stop that group and the script with it, so
    // move calls the fade bodies directly.
    launchCoroutine(&cSubCredit::move, new IceCoArgs, kGroupAction);
}

cSubCredit::~cSubCredit()
{
    // Page parts first, then the background, which clearPage never touches.
    clearPage();
    dropBackground();
}

void cSubCredit::dropBackground()
{
    if (background)
    {
        removePiece(background.get(), background.get());
        background.reset();
    }
}

void cSubCredit::addPart(const cScriptRecord& record)
{
    const IceVector3 position{record.x, record.y, 0.0f};
    cSubCreditParts* part = nullptr;
    switch (record.kind)
    {
        case kKindImage:
        case kKindImageLanguagePair:
            part = new cSubCreditImage(record.file, record.name, drawLayer);
            break;
        case kKindText:
            part = new cSubCreditText(record.file, record.name, drawLayer);
            break;
        case kKindImageText:
            part = new cSubCreditImageText(record.file, record.name, drawLayer);
            break;
        case kKindBackground:
        case kKindBackgroundPair:
            // A new background replaces the old one at once; it is kept outside pageParts, so it
            // survives clearPage.
            dropBackground();
            background = new cSubCreditImage(record.file, record.name, drawLayer);
            background->setPosition(position);
            addChildWork(background.get(), nullptr);
            return;
        // A mark without a background has nothing to fade.
        case kKindBackgroundFadeIn:
            if (background)
            {
                backgroundFadeIn = true;
            }
            return;
        case kKindBackgroundFadeOut:
            if (background)
            {
                backgroundFadeOut = true;
            }
            return;
        // End marks and unknown kinds add nothing, and returning here keeps the null part from
        // being used.
        default:
            return;
    }
    part->setPosition(position);
    appendPart(part);
}

void cSubCredit::appendPart(cSubCreditParts* part)
{
    // Only listed parts are faded, waited on and cleared, and the first one listed is the one
    // waitFade watches.
    pageParts.emplace_back(part);
    addChildWork(part, nullptr);
}

void cSubCredit::clearPage()
{
    for (const IceTSharedPointer<cSubCreditParts>& part : pageParts)
    {
        removePiece(part.get(), part.get());
    }
    pageParts.clear();
}

bool cSubCredit::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    script = kScript.data();
    for (;;)
    {
        if (script->kind == kKindEndOfScript)
        {
            // The last page has already been cleared when this record is reached.
            setVisible(false);
            finished = true;
            ICE_CO_END();
        }
        // The page's records; the table ends every page before its end record.
        while (script->kind != kKindEndOfPage && script->kind != kKindEndOfScript)
        {
            {
                const bool other = sDataManager::isLanguageOther();
                // With alternatePictures set, a background pair steps to the record after it, adds
                // that one and moves past it; unset, the pair itself is added and the second skip
                // passes its alternative. A language pair works the same way, keyed on the
                // language setting read here for each record.
                if ((script->kind == kKindBackgroundPair && alternatePictures) ||
                    (script->kind == kKindImageLanguagePair && other))
                {
                    ++script;
                }
                addPart(*script);
                if ((script->kind == kKindBackgroundPair && !alternatePictures) ||
                    (script->kind == kKindImageLanguagePair && !other))
                {
                    ++script;
                }
                ++script;
            }
        }
        // One frame passes between building the page and starting its fades.
        ICE_CO_YIELD();
        ICE_CO_CALL(&cSubCredit::fadeIn, new IceCoArgs);
        ICE_CO_CALL(&cSubCredit::waitText, new IceCoArgswaitText(kShowFrames));
        ICE_CO_CALL(&cSubCredit::fadeOut, new IceCoArgs);
        // Parts go after their fade-out; the background stays unless this page's fade-out mark
        // dropped it.
        clearPage();
        ICE_CO_CALL(&cSubCredit::waitText, new IceCoArgswaitText(kGapFrames));
        // The inner loop stops on a page end or the script end, and only a page end is stepped
        // over, so the script end is seen on the next pass.
        if (script->kind == kKindEndOfPage)
        {
            ++script;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubCredit::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const IceTSharedPointer<cSubCreditParts>& part : pageParts)
    {
        part->startFadeIn();
    }
    // Cleared so the same background does not fade in again with the next page.
    if (backgroundFadeIn && background)
    {
        background->startFadeIn();
        backgroundFadeIn = false;
    }
    // Only the first page part is waited on; the background's fade is not watched.
    ICE_CO_CALL(&cSubCredit::waitFade, new IceCoArgs);
    busy = false;
    ICE_CO_FINISH();
}

bool cSubCredit::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const IceTSharedPointer<cSubCreditParts>& part : pageParts)
    {
        part->startFadeOut();
    }
    if (backgroundFadeOut && background)
    {
        background->startFadeOut();
    }
    ICE_CO_CALL(&cSubCredit::waitFade, new IceCoArgs);
    // The background goes once the page parts have faded out, and the flag is cleared for the next
    // background.
    if (backgroundFadeOut && background)
    {
        dropBackground();
        backgroundFadeOut = false;
    }
    busy = false;
    ICE_CO_FINISH();
}

bool cSubCredit::waitText(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float remaining = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitText);
    // A duration of 12 with a time step of 1 yields 12 frames; a duration of 0 or less returns
    // without yielding.
    lo->remaining = args->duration;
    while (lo->remaining > 0.0f)
    {
        lo->remaining -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubCredit::waitFade(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // An empty page ends the wait at once.
    while (!pageParts.empty() && pageParts.front()->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
