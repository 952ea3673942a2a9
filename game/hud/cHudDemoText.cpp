/*
 * Shows one page of a tutorial or demo text at a time. The page number picks a motion name from
 * one of two fixed tables, that motion plays on the text sprite set, and the text moves to its
 * base position plus a per-page offset. Tutorial pages also get up to two pad-button pictures at
 * the set's "Button01" and "Button02" nodes, each picture looked up from the system data's pad
 * assignment. The constructor shows the first page, main adds that page's buttons once, and each
 * nextPage call replaces motion, position and buttons together.
 */
#include "game/hud/cHudDemoText.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudButton.h"

const std::array<const char*, cHudDemoText::kTutorialPageCount>& cHudDemoText::tutorialPages()
{
    // The names stand as the text sets key them.
    static const std::array<const char*, kTutorialPageCount> pages = {
        "SubWeapon01",     "SubWeapon02",     "SubWeapon03",     "CharaChange01",   "CharaChange02",
        "CharaChange03",   "CharaChange04",   "CharaChange05",   "CharaAdvice01",   "CharaAdvice02",
        "CharaAdvice03",   "CharaAdvice04",   "Torhaven01",      "Torhaven02",      "Torhaven03",
        "Torhaven04",      "Corvia01",        "Corvia02",        "Corvia03",        "Ostric01",
        "Ostric02",        "Vekkael01",       "Vekkael02",       "Vekkael03",       "Vekkael04",
        "Vekkael05"};
    return pages;
}

const std::array<const char*, cHudDemoText::kDemoPageCount>& cHudDemoText::demoPages()
{
    static const std::array<const char*, kDemoPageCount> pages = {"01", "02", "03", "04", "05",
                                                                  "06", "07", "08", "09", "10"};
    return pages;
}

const char* cHudDemoText::pageMotion(int32_t page, bool demo)
{
    if (page < 0)
    {
        return nullptr;
    }
    const auto index = static_cast<size_t>(page);
    if (demo)
    {
        // A demo page indexes the ten-entry demo table: page 9 plays "10", and page 10 returns
        // null, which hides the text.
        return index < demoPages().size() ? demoPages()[index] : nullptr;
    }
    return index < tutorialPages().size() ? tutorialPages()[index] : nullptr;
}

// Entries are pad action indices for Button01 and Button02: page 3 shows actions 3 and 4, pages 0,
// 20 and 22 show action 2 at Button01 only, and every unlisted page shows none.
std::array<int32_t, cHudDemoText::kButtonSlots> cHudDemoText::pageActions(int32_t page)
{
    switch (page)
    {
    case 0:
    case 20:
    case 22:
        return {2, -1};
    case 3:
        return {3, 4};
    case 13:
    case 16:
    case 19:
    case 21:
    case 23:
    case 24:
        return {1, -1};
    case 14:
    case 17:
    case 18:
    case 25:
        return {0, -1};
    case 15:
        return {5, -1};
    default:
        return {-1, -1};
    }
}

int32_t cHudDemoText::pictureOfAction(int32_t action)
{
    const sDataManager* data = sDataManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    // Without a data manager or system data, or for an action outside the assign table, the Start
    // picture is returned instead of reading the table.
    if (system == nullptr || action < 0 || action >= cSystemData::kActionCount)
    {
        return cHudButton::kPictureStart;
    }
    return cHudButton::pictureOfPadButton(system->getPadAssign(action));
}

cHudDemoText::cHudDemoText(const std::string& osbName, std::span<const IceVector3> offsets, int32_t firstPage,
                           int32_t lastPage, const IceVector3& position, int32_t drawLayer, bool demo)
    : cHudSeqWork(0), mOsbName(osbName), mPage(firstPage), mFirstPage(firstPage), mLastPage(lastPage),
      mDrawLayer(drawLayer), mBase(position), mOffsets(offsets), mDemo(demo)
{
    (void)mSeq.set(mOsbName.c_str(), this, mDrawLayer);
    // No buttons are made here; main adds them for the first page.
    showPage();
}

cHudDemoText::~cHudDemoText()
{
    closeButtons();
}

void cHudDemoText::close()
{
    closeButtons();
    cHudSeqWork::close();
}

cHudButton* cHudDemoText::getButton(int32_t slot) const
{
    return slot >= 0 && slot < kButtonSlots ? mButtons[static_cast<size_t>(slot)].get() : nullptr;
}

IceVector3 cHudDemoText::offsetOf(int32_t page) const
{
    // Offsets count from the first page: with firstPage 12, page 14 reads mOffsets[2]; pages
    // before the first or past the span get a zero offset and sit at the base position.
    const int32_t index = page - mFirstPage;
    if (index < 0 || static_cast<size_t>(index) >= mOffsets.size())
    {
        return IceVector3();
    }
    return mOffsets[static_cast<size_t>(index)];
}

void cHudDemoText::showPage()
{
    // A page outside the table in use shows no text.
    const char* motion = pageMotion(mPage, mDemo);
    mSeq.setVisible(motion != nullptr);
    if (motion != nullptr)
    {
        (void)mSeq.play(IceNameHash(motion), true);
    }
    // The translation is set on every page, so a page without an offset returns to the base
    // instead of keeping the previous page's offset.
    getLocalMatrix().setTranslation(mBase + offsetOf(mPage));
}

bool cHudDemoText::nextPage()
{
    // The page is never turned past mLastPage; a false return here is what ends the controller's
    // page loop.
    if (mPage + 1 > mLastPage || mSeq.getObjSeq() == nullptr)
    {
        return false;
    }
    ++mPage;
    // showPage runs first so the node positions that showButtons reads come from the new page's
    // motion.
    showPage();
    showButtons(IceVector3(-mBase.x, -mBase.y, 0.0f));
    return true;
}

void cHudDemoText::closeButtons()
{
    for (IceWeakLink<cHudButton>& slot : mButtons)
    {
        if (cHudButton* button = slot.get(); button != nullptr && !button->isEndRequested())
        {
            button->close();
        }
        // Each slot is emptied even when its button was already ending, so showButtons then finds
        // both slots free.
        slot = nullptr;
    }
}

void cHudDemoText::showButtons(const IceVector3& offset)
{
    // Old buttons are closed first, demo text included, so a page without actions keeps no picture
    // from the page before.
    closeButtons();
    if (mDemo)
    {
        return;
    }
    static constexpr std::array<uint32_t, kButtonSlots> kNodes = {IceNameHash("Button01"), IceNameHash("Button02")};
    const std::array<int32_t, kButtonSlots> actions = pageActions(mPage);
    for (size_t node = 0; node < kNodes.size(); ++node)
    {
        IceVector3 at;
        // A node is skipped when its action is -1 or the motion lacks that node, so page 3 shows
        // two pictures and most pages one.
        if (actions[node] < 0 || !mSeq.getNodePos(at, kNodes[node]))
        {
            continue;
        }
        IceWeakLink<cHudButton>* free = nullptr;
        for (IceWeakLink<cHudButton>& slot : mButtons)
        {
            if (slot.get() == nullptr)
            {
                free = &slot;
                break;
            }
        }
        if (free == nullptr)
        {
            return;
        }
        // The button gets a null parent at attachment, so it is placed at the node position plus
        // offset and does not follow later moves of the text.
        auto* button = new cHudButton(pictureOfAction(actions[node]), at + offset, mDrawLayer);
        button->attachToLayer(kButtonLayer, nullptr, true);
        *free = button;
    }
}

bool cHudDemoText::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Runs once after attachment: the first page's buttons are placed with no offset, and the
    // coroutine then finishes.
    showButtons(IceVector3());
    ICE_CO_FINISH();
}
