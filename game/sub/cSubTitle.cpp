#include "game/sub/cSubTitle.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSInputEng.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudOptHudBase.h"
#include "game/hud/cHudTitlePart.h"
#include "game/sub/cSubBase.h"

namespace
{
/// The word of each item id 0-4.
constexpr std::array<const char*, cSubTitle::kMaxItems> kItemWords = {"GAME_START", "BOSS_RUSH", "OPTIONS",
                                                                       "CONTROL_SETTINGS", "QUIT_GAME"};

/// The label every word plays its motion with.
const IceVariant& playerLabel()
{
    // A function-local static is built on first use and then shared by every word.
    static const IceVariant label(cSubBase::kPlayerLabel);
    return label;
}

cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    // With no application this gives null; refreshMenu then skips the guide text.
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

bool anyPressed(const IceSInputEng::IceDevice& device, const sApplication::cButtonCodes& row)
{
    // At most kCodesPerButton codes are read even when count is larger, and kNoCode slots are
    // skipped.
    for (uint8_t i = 0; i < row.count && i < sApplication::kCodesPerButton; ++i)
    {
        const uint8_t code = row.codes[i];
        if (code != sApplication::kNoCode && device.isPressed(code))
        {
            return true;
        }
    }
    return false;
}

void setRowColor(IceObjSeq& row, bool middle)
{
    // The middle row, which holds the cursor's item, is drawn at full brightness; the rows above
    // and below are dimmed to kDimRow on each colour channel.
    const float c = middle ? 1.0f : cSubTitle::kDimRow;
    row.setModColor({c, c, c, 1.0f});
}
} // namespace

cSubTitle::cSubTitle(bool bossRushAvailable)
    : cSubWork(0), mItems(bossRushAvailable ? &kItemsWithBossRush : &kItemsWithoutBossRush),
      mBossRushAvailable(bossRushAvailable)
{
    // Counts the items up to the first kItemNone, at most kMaxItems.
    while (mItemCount < kMaxItems && (*mItems)[static_cast<size_t>(mItemCount)] != kItemNone)
    {
        ++mItemCount;
    }

    // The layout sequence stays hidden: it only supplies node positions to layoutPosition.
    if (mLayout.set(kSpriteSet, this, kBackgroundDrawLayer))
    {
        (void)mLayout.play(IceNameHash(kLayoutMotion), true);
        mLayout.setVisible(false);
    }
    if (mBackground.set(kSpriteSet, this, kBackgroundDrawLayer))
    {
        (void)mBackground.play(IceNameHash(kBackgroundMotion), true);
        mBackground.setVisible(true);
    }

    mLogo = makeLine(IceVector3(), kLogoIn, kLogoLoop, kLogoLoop, kLogoOut, kLogoSpriteSet);
    mCopyright = makeLine(IceVector3(0.0f, kCopyrightY, 0.0f), kCopyrightWord, kCopyrightWord, kCopyrightWord,
                          kCopyrightWord, kWordSpriteSet);
    mVersion = makeLine(IceVector3(kVersionX, kVersionY, 0.0f), kVersionWord, kVersionWord, kVersionWord,
                        kVersionWord, kVersionSpriteSet);

    cHudTitleMenuFrame* frame = new cHudTitleMenuFrame;
    frame->attachToLayer(kSceneLayer, this, true);
    mMenuFrame = frame;
    // The arrow is made only when there is more than one item to scroll to.
    if (mItemCount > 1)
    {
        cHudTitleArrow* arrow = new cHudTitleArrow;
        arrow->attachToLayer(kSceneLayer, this, true);
        mArrow = arrow;
    }

    // makeWord hides every word, so the prompt stays hidden until actionIn shows it.
    mPressText = makeWord(layoutPosition(kPromptNode, kPromptFallbackY));
    (void)mPressText->play(IceNameHash(kPromptWord), playerLabel(), 0.0f);

    // Row 0 starts empty because the cursor starts at item 0; row 1 shows the cursor's item and
    // row 2 shows the next item.
    mRowItems = {kItemNone, itemAt(0), itemAt(1)};
    for (int32_t row = 0; row < kRowCount; ++row)
    {
        IceObjSeq* seq = makeWord(layoutPosition(kRowNodes[static_cast<size_t>(row)],
                                                 kRowFallbackY[static_cast<size_t>(row)]));
        mRows[static_cast<size_t>(row)] = seq;
        seq->setModColor({1.0f, 1.0f, 1.0f, 1.0f});
        const int32_t item = mRowItems[static_cast<size_t>(row)];
        if (item != kItemNone)
        {
            (void)seq->play(IceNameHash(kItemWords[static_cast<size_t>(item)]), playerLabel(),
                            0.0f);
        }
    }
    startAction(toBody(&cSubTitle::actionIn));
}

cSubTitle::~cSubTitle()
{
    // The parts draw under the title's transform: each is cut loose before the title goes.
    for (cHudWork* part : {static_cast<cHudWork*>(mLogo.get()), static_cast<cHudWork*>(mCopyright.get()),
                           static_cast<cHudWork*>(mVersion.get()), static_cast<cHudWork*>(mMenuFrame.get()),
                           static_cast<cHudWork*>(mArrow.get())})
    {
        removePiece(part, part);
    }
    removePiece(mPressText.get());
    mPressText.reset();
    for (IceObjSeq::SPtr& row : mRows)
    {
        removePiece(row.get());
        row.reset();
    }
    mBackground.release();
    mLayout.release();
}

cHudOptHudBase* cSubTitle::makeLine(const IceVector3& position, const char* in, const char* stay,
                                    const char* loop, const char* out, const char* spriteSet)
{
    cHudOptHudBase::cMotions motions;
    motions.in = IceNameHash(in);
    motions.stay = IceNameHash(stay);
    motions.loop = IceNameHash(loop);
    motions.out = IceNameHash(out);
    // Each line is attached to the scene layer under this title, and its sequence is drawn at
    // kPartDrawLayer; the destructor removes it.
    cHudOptHudBase* line = new cHudOptHudBase(position, motions, 0, 0, spriteSet);
    line->attachToLayer(kSceneLayer, this, true);
    if (IceObjSeq* seq = line->getSeq().getObjSeq())
    {
        seq->setLayer(kPartDrawLayer);
    }
    return line;
}

IceObjSeq* cSubTitle::makeWord(const IceVector3& position)
{
    IceObjSeq* seq = createObjSeq(kWordSpriteSet);
    seq->getLocalMatrix().setTranslation(position);
    seq->setLayer(kWordDrawLayer);
    seq->setVisible(false);
    return seq;
}

int32_t cSubTitle::itemAt(int32_t position) const
{
    // Any position outside 0 to mItemCount - 1 gives kItemNone, which refreshMenu shows as an
    // empty row.
    return position >= 0 && position < mItemCount ? (*mItems)[static_cast<size_t>(position)] : kItemNone;
}

const char* cSubTitle::helpKeyFor(int32_t item)
{
    // Only the options item has its own help; every other item, kItemNone included, gets the game
    // start help.
    return item == kItemOptions ? kHelpOption : kHelpGameStart;
}

IceVector3 cSubTitle::layoutPosition(const char* node, float fallbackY)
{
    IceObjSeq* layout = mLayout.getObjSeq();
    const IceObjSeq::IceNode* found = layout != nullptr ? layout->findNode(IceNameHash(node)) : nullptr;
    if (found == nullptr)
    {
        // Without the layout or the node, the word stands at x 0 and the fallback y.
        return IceVector3(0.0f, fallbackY, 0.0f);
    }
    // The node's place in the scene: its own transforms up to, not including, the scene's.
    IceMatrix m;
    found->accumulateMatrix(runningScene(), m);
    return m.getTranslation();
}

bool cSubTitle::isAnyDevicePressed(int32_t n)
{
    const sApplication* app = sApplication::instance();
    const IceSInputEng* input = IceSInputEng::instance();
    // A button number outside 0 to kButtonCount - 1, or a missing application or input engine,
    // reads as not pressed.
    if (app == nullptr || input == nullptr || n < 0 || n >= sApplication::kButtonCount)
    {
        return false;
    }
    // The keyboard is checked first; the pad is read only when no key matches.
    return anyPressed(input->device(IceSInputEng::kKeyboardId), app->keyCodes(n)) ||
           anyPressed(input->device(kPadDevice), app->padCodes(n));
}

void cSubTitle::playSe(uint32_t id, uint16_t flags) const
{
    (void)cStageEvent::playSe(id, flags);
}

void cSubTitle::moveLines(bool in)
{
    if (cHudOptHudBase* logo = mLogo.get())
    {
        (in ? logo->inRequest : logo->outRequest) = true;
    }
    for (cHudOptHudBase* line : {mCopyright.get(), mVersion.get()})
    {
        if (line != nullptr && in)
        {
            line->startInColor();
        }
        else if (line != nullptr)
        {
            line->startOutColor();
        }
    }
}

void cSubTitle::confirmMenuParts()
{
    if (cHudTitleMenuFrame* frame = mMenuFrame.get())
    {
        // actionOut waits on the frame's okDone after this request.
        frame->okRequest = true;
    }
    if (cHudTitleArrow* arrow = mArrow.get())
    {
        arrow->okRequest = true;
    }
}

void cSubTitle::refreshMenu()
{
    for (int32_t row = 0; row < kRowCount; ++row)
    {
        IceObjSeq* seq = mRows[static_cast<size_t>(row)].get();
        const int32_t item = mRowItems[static_cast<size_t>(row)];
        if (seq == nullptr)
        {
            continue;
        }
        if (item == kItemNone)
        {
            seq->setVisible(false);
            continue;
        }
        (void)seq->play(IceNameHash(kItemWords[static_cast<size_t>(item)]), playerLabel(), 0.0f);
        // The rows are placed from the layout again on every refresh.
        seq->getLocalMatrix().setTranslation(
            layoutPosition(kRowNodes[static_cast<size_t>(row)], kRowFallbackY[static_cast<size_t>(row)]));
        seq->setVisible(true);
        setRowColor(*seq, row == kMiddleRow);
    }
    if (cScene* scene = runningScene())
    {
        // The help line follows the item under the cursor.
        scene->setGuideTextByKey(IceResUpdater::poolKey(kTextTable), helpKeyFor(itemAt(mCursor)));
    }
}

void cSubTitle::sampleBossRushOptions()
{
    const IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr)
    {
        return;
    }
    // This window's keys as this frame saw them: nothing typed into another window counts.
    const IceSInputEng::IceDevice& keyboard = input->device(IceSInputEng::kKeyboardId);
    for (size_t i = 0; i < kBossRushOptionKeys.size(); ++i)
    {
        // The key counts when it is held, not just pressed, so a key already down as boss rush is
        // decided counts. Each held key sets its option and plays the cue; options already set are
        // never cleared here.
        if (keyboard.isHeld(kBossRushOptionKeys[i]))
        {
            bossRushOption[i] = true;
            IceSSoundEng::IcePlayer::SPtr handle;
            playSound(handle, kSeBossRushOption, kSeBossRushOptionFlags, 0.0f, static_cast<int32_t>(kGroupAction));
        }
    }
}

bool cSubTitle::actionIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    moveLines(true);
    // The prompt comes with the first of the three to have finished its entrance.
    while (mLogo.get() != nullptr && mCopyright.get() != nullptr && mVersion.get() != nullptr &&
           !mLogo->inDone && !mCopyright->inDone && !mVersion->inDone)
    {
        ICE_CO_YIELD();
    }
    // The loop also ends when any of the three lines is missing, and the prompt then shows at
    // once.
    mPressText->setVisible(true);
    startAction(toBody(&cSubTitle::actionPrsAnyBtn));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubTitle::actionPrsAnyBtn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            bool pressed = false;
            for (int32_t button : kPromptButtons)
            {
                // Once one button is found pressed, the || skips querying the rest.
                pressed = pressed || isAnyDevicePressed(button);
            }
            if (pressed)
            {
                break;
            }
        }
        if (mBlinkTimer > 0.0f)
        {
            // The timer counts down in frame time. At 0 or below it resets to kBlinkFrames and the
            // prompt's visibility flips, so each state lasts about kBlinkFrames.
            mBlinkTimer -= getTimeStep();
        }
        else
        {
            mBlinkTimer = kBlinkFrames;
            mPressText->setVisible(!mPressText->getOwnVisible());
        }
        ICE_CO_YIELD();
    }
    playSe(kSeDecide, kSeFlags);
    mPressText->setVisible(false);
    startAction(toBody(&cSubTitle::actionMenuIn));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubTitle::actionMenuIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cHudTitleMenuFrame* frame = mMenuFrame.get())
    {
        frame->inRequest = true;
    }
    if (cHudTitleArrow* arrow = mArrow.get())
    {
        arrow->inRequest = true;
        // At the first item nothing lies above, so the up arrow is hidden from the start.
        arrow->hideUp();
    }
    // The wait ends when either part has finished its in motion or either one is missing; with a
    // single item there is no arrow, so the menu opens without waiting.
    while (mMenuFrame.get() != nullptr && mArrow.get() != nullptr && !mMenuFrame->inDone && !mArrow->inDone)
    {
        ICE_CO_YIELD();
    }
    showSceneGuide();
    refreshMenu();
    startAction(toBody(&cSubTitle::actionMenu));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubTitle::actionMenu(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Input counts from the second frame: the press that opened the menu is not read again.
    ICE_CO_YIELD();
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            if (app != nullptr && app->isButtonPressed(kButtonDecide))
            {
                // Decide is checked before any cursor move, so in a frame where decide and a
                // direction are both pressed, the current item is chosen.
                break;
            }
            cHudTitleArrow* arrow = mArrow.get();
            if (app != nullptr && app->isButtonRepeat(kButtonUp) && mCursor > 0)
            {
                --mCursor;
                // Moving up shifts the rows down: the old top row becomes the middle and the new
                // top is the item above the new cursor. For example, moving from cursor 2 to 1
                // makes the rows item 0, item 1, item 2.
                mRowItems = {itemAt(mCursor - 1), mRowItems[0], mRowItems[1]};
                refreshMenu();
                if (arrow != nullptr)
                {
                    // The up arrow shows while an item lies above; the down arrow always shows
                    // after moving up.
                    arrow->setArrows(mCursor > 0, true);
                }
                playSe(kSeCursor, kSeFlags);
            }
            else if (app != nullptr && app->isButtonRepeat(kButtonDown) && mCursor + 1 < mItemCount)
            {
                ++mCursor;
                // For example, with five items and the cursor moving from 3 to 4, the rows become
                // item 3, item 4, none, and the down arrow is hidden.
                mRowItems = {mRowItems[1], mRowItems[2], itemAt(mCursor + 1)};
                refreshMenu();
                if (arrow != nullptr)
                {
                    arrow->setArrows(true, mCursor + 1 < mItemCount);
                }
                playSe(kSeCursor, kSeFlags);
            }
        }
        ICE_CO_YIELD();
    }
    confirmMenuParts();
    if (itemAt(mCursor) == kItemGameStart)
    {
        playSe(kSeGameStart, kSeFlags);
        playSe(kSeGameStartVoice, kSeGameStartVoiceFlags);
        // The music fades out at once, with time 0, for game start and for boss rush only.
        sApplication::instance()->fadeOutBgm(0.0f);
    }
    else if (itemAt(mCursor) == kItemBossRush)
    {
        playSe(kSeDecide, kSeFlags);
        // The boss rush options are sampled only in the frame in which the item is decided.
        sampleBossRushOptions();
        sApplication::instance()->fadeOutBgm(0.0f);
    }
    else
    {
        playSe(kSeDecide, kSeFlags);
    }
    startAction(toBody(&cSubTitle::actionOut));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubTitle::actionOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without a frame the wait is skipped.
    while (mMenuFrame.get() != nullptr && !mMenuFrame->okDone)
    {
        ICE_CO_YIELD();
    }
    if (cHudTitleMenuFrame* frame = mMenuFrame.get())
    {
        frame->hideFrame();
    }
    for (IceObjSeq::SPtr& row : mRows)
    {
        row->setVisible(false);
    }
    moveLines(false);
    // A logo that is gone cannot report: the title goes on without it.
    while (mLogo.get() != nullptr && !mLogo->outDone)
    {
        ICE_CO_YIELD();
    }
    // decided reports that the exit has played; the title then waits for proceed before its last
    // action.
    decided = true;
    while (!proceed)
    {
        ICE_CO_YIELD();
    }
    startAction(toBody(&cSubTitle::actionDie));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubTitle::actionDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The out and confirm requests are raised again in this last action.
    moveLines(false);
    confirmMenuParts();
    // The scene removes the title.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
