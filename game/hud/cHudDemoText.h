#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/hud/cHudSeqWork.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

class cHudButton;

/// The text of a tutorial or demo window: one page at a time, each page a motion of a text sprite set,
/// optionally moved by a per-page offset. Tutorial pages also show the pad buttons they talk about, at the
/// page picture's "Button01" and "Button02" nodes.
class cHudDemoText : public cHudSeqWork
{
public:
    static constexpr int32_t kTutorialPageCount = 26;
    static constexpr int32_t kDemoPageCount = 10;
    static constexpr int32_t kButtonSlots = 2;
    /// The layer the page buttons are attached under.
    static constexpr int32_t kButtonLayer = 18;

    /// The page motion names of the tutorial and of the demo texts.
    static const std::array<const char*, kTutorialPageCount>& tutorialPages();
    static const std::array<const char*, kDemoPageCount>& demoPages();
    /// The motion of page `page`; null for a page outside the table in use.
    static const char* pageMotion(int32_t page, bool demo);
    /// The pad actions a tutorial page shows at its two nodes; −1 for none.
    static std::array<int32_t, kButtonSlots> pageActions(int32_t page);
    /// The picture of the pad button the system data assigns to pad action `action`; "Start" when none.
    static int32_t pictureOfAction(int32_t action);

    /// `offsets` holds one offset a page from `firstPage` on (it may be empty); it must outlive the text.
    cHudDemoText(const std::string& osbName, std::span<const IceVector3> offsets, int32_t firstPage,
                 int32_t lastPage, const IceVector3& position, int32_t drawLayer, bool demo);
    ~cHudDemoText() override;

    /// Shows the first page's buttons, then ends.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void close() override;

    /// Turns to the next page; false, nothing changed, after the last page or without the sprite set.
    bool nextPage();

    int32_t getPage() const { return mPage; }
    int32_t getLastPage() const { return mLastPage; }
    cHudButton* getButton(int32_t slot) const;

private:
    void showPage();
    /// Closes the buttons shown and shows those of the current page, moved by `offset`.
    void showButtons(const IceVector3& offset);
    void closeButtons();
    IceVector3 offsetOf(int32_t page) const;

    std::string mOsbName;
    std::array<IceWeakLink<cHudButton>, kButtonSlots> mButtons;
    int32_t mPage;
    int32_t mFirstPage;
    int32_t mLastPage;
    int32_t mDrawLayer;
    IceVector3 mBase;
    std::span<const IceVector3> mOffsets;
    bool mDemo;
};
