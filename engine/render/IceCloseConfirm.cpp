#include "engine/render/IceCloseConfirm.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceMessageBox.h"
#include "engine/render/IceWnd.h"

#include <cstring>

namespace
{
// The box counts as open while its widgets are in the tree, so a box that went with the widget tree (an
// engine shut down and started again) does not block the next request.
IceWeakLink<IceWnd> sOpenBox;

/// Hears the box's answer: Yes destroys the window, No leaves the box gone and the game running.
class IceCloseConfirmHandler final : public IceWnd::IceHandler
{
public:
    void onButtonPushed(IceWnd& widget, int32_t /*modifiers*/) override
    {
        const char* name = widget.getName().getText();
        if (name != nullptr && std::strcmp(name, "Yes") == 0)
        {
            if (IceSFrameWindow* window = IceSFrameWindow::instance())
            {
                window->destroyWindow();
            }
            return;
        }
        sOpenBox = nullptr;
    }
};

class IceCloseConfirmTask final : public IceTaskNode
{
public:
    explicit IceCloseConfirmTask(const IceCloseConfirm::IceTexts& texts) : mTexts(texts) {}

    bool update() override
    {
        if (sOpenBox.get() == nullptr)
        {
            IceMessageBox::labelYes = mTexts.yes;
            IceMessageBox::labelNo = mTexts.no;
            const IceMessageBox::SPtr box(new IceMessageBox(mTexts.title, mTexts.message));
            box->setButtonHandler(new IceCloseConfirmHandler);
            sOpenBox = box->getBackdrop();
        }
        return true;
    }

private:
    IceCloseConfirm::IceTexts mTexts;
};
} // namespace

bool IceCloseConfirm::request(const IceTexts& texts)
{
    if (IceSApplication* app = IceSApplication::instance())
    {
        app->rootTask()->addChildTask(new IceCloseConfirmTask(texts));
    }
    return false;
}

IceWnd* IceCloseConfirm::openBox()
{
    return sOpenBox.get();
}
