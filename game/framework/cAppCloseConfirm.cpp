#include "game/framework/cAppCloseConfirm.h"

#include "game/framework/sApplication.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceMessageBox.h"
#include "engine/render/IceWnd.h"

#include <cstring>

namespace
{
/// The process-wide close-confirmation flag.
bool sOpen = false;
IceWeakLink<IceWnd> sBox;

struct cCloseTexts
{
    const char* caption;
    const char* text;
    const char* yes;
    const char* no;
};
constexpr cCloseTexts kJapaneseTexts = {"終了確認", "アプリケーションを終了しますか？\n", "はい", "いいえ"};
constexpr cCloseTexts kOtherTexts = {"Close game", "Close the game?\n", "Yes", "No"};

/// The language the box asks in: the player's text language.
int32_t boxLanguage()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getLanguage() : sApplication::kLanguageJapanese;
}

class cAppSaveConfirmHandler final : public IceWnd::IceHandler
{
public:
    void onButtonPushed(IceWnd& widget, int32_t /*modifiers*/) override
    {
        const char* name = widget.getName().getText();
        if (name != nullptr && std::strcmp(name, "Yes") == 0)
        {
            // The flag stays set: the window is going, and no new box may come up meanwhile.
            if (IceSFrameWindow* window = IceSFrameWindow::instance())
            {
                window->destroyWindow();
            }
            return;
        }
        sOpen = false;
        sBox = nullptr;
    }
};
} // namespace

bool cAppCloseConfirm::request()
{
    if (IceSApplication* app = IceSApplication::instance())
    {
        app->rootTask()->addChildTask(new cAppCloseConfirm);
    }
    return false;
}

bool cAppCloseConfirm::isOpen()
{
    return sOpen;
}

IceWnd* cAppCloseConfirm::openBox()
{
    return sBox.get();
}

void cAppCloseConfirm::forget()
{
    sOpen = false;
    sBox = nullptr;
}

bool cAppCloseConfirm::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // A box that went with the widget tree (the engine was shut down and started again) no longer counts.
    if (sOpen && sBox.get() != nullptr)
    {
        requestEnd();
        ICE_CO_END();
    }
    {
        sOpen = true;
        const cCloseTexts& texts =
            boxLanguage() != sApplication::kLanguageJapanese ? kOtherTexts : kJapaneseTexts;
        // The labels are read as the box is built; every other box keeps the engine's own.
        const IceVariant engineYes = IceMessageBox::labelYes;
        const IceVariant engineNo = IceMessageBox::labelNo;
        IceMessageBox::labelYes = texts.yes;
        IceMessageBox::labelNo = texts.no;
        const IceMessageBox::SPtr box(new IceMessageBox(texts.caption, texts.text));
        IceMessageBox::labelYes = engineYes;
        IceMessageBox::labelNo = engineNo;
        box->setButtonHandler(new cAppSaveConfirmHandler);
        sBox = box->getBackdrop();
    }
    requestEnd();
    ICE_CO_FINISH();
}
