/*
 * Drives one tutorial or demo window as a coroutine: it creates the frame, waits for it to open
 * and a short delay, then creates the text and, with a face table, a face icon, all attached under
 * the controller. Each page waits out its animation, which decide can skip, and a further decide
 * turns it through the text's nextPage. After the last page the text is closed and the frame asked
 * to close, and done is set once it has closed. Closing, ending and destruction all hand the parts
 * on through letGoOfParts.
 */
#include "game/hud/cHudDemoWindowCtrl.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudDemoText.h"
#include "game/hud/cHudDemoWindow.h"
#include "game/hud/cHudStgPlCharacterIcon.h"

#include <array>

namespace
{
int32_t hudDemoWindowCtrlCurrentLanguage()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getLanguage() : 0;
}
} // namespace

cHudDemoWindowCtrl::cHudDemoWindowCtrl(const std::string& osbName, const IceVector3& position,
                                       std::span<const uint8_t> faces, std::span<const IceVector3> offsets,
                                       int32_t firstPage, int32_t lastPage, uint32_t kind)
    : cHudWork(kind), mOsbName(osbName), mFaces(faces), mOffsets(offsets), mFirstPage(firstPage),
      mLastPage(lastPage)
{
    getLocalMatrix().setTranslation(position);
}

cHudDemoWindowCtrl::~cHudDemoWindowCtrl()
{
    // Taken out of its layer without ending (its layer or scene went first): nothing may change the tree
    // here, so the parts are only let go of.
    letGoOfParts();
}

IceVector3 cHudDemoWindowCtrl::textPosition(uint32_t kind, bool faces, int32_t language)
{
    const bool first = language == 0;
    if (kind != cHudDemoWindow::kKindDemo)
    {
        // Tutorial text sits at (-96, 48) for language 0 and (-184, 40) otherwise; demo text moves
        // only when a face sits beside it, and without faces stays at the controller's origin.
        return first ? IceVector3(-96.0f, 48.0f, 0.0f) : IceVector3(-184.0f, 40.0f, 0.0f);
    }
    if (faces)
    {
        return first ? IceVector3(-64.0f, 0.0f, 0.0f) : IceVector3(0.0f, -4.0f, 0.0f);
    }
    return IceVector3();
}

IceVector3 cHudDemoWindowCtrl::facePosition(int32_t language)
{
    return language == 0 ? IceVector3(-104.0f, 12.0f, 0.0f) : IceVector3(-184.0f, 12.0f, 0.0f);
}

void cHudDemoWindowCtrl::closeText()
{
    if (cHudDemoText* text = mText.get(); text != nullptr && !text->isEndRequested())
    {
        text->close();
    }
    if (cHudStgPlFaceIcon* face = mFace.get())
    {
        face->requestEnd();
    }
}

void cHudDemoWindowCtrl::closeParts()
{
    closeText();
    if (cHudDemoWindow* window = mWindow.get(); window != nullptr && !window->isEndRequested())
    {
        window->close();
    }
}

void cHudDemoWindowCtrl::close()
{
    closeParts();
    requestEnd();
}

void cHudDemoWindowCtrl::onEnd()
{
    // Parts are closed before being let go of, so their closing starts even when the controller
    // was ended without close.
    closeParts();
    letGoOfParts();
    cHudWork::onEnd();
}

void cHudDemoWindowCtrl::letGoOfParts()
{
    const std::array<IceWorkBase*, 3> parts = {mText.get(), mWindow.get(), mFace.get()};
    for (IceWorkBase* part : parts)
    {
        // A part already moved to another parent is skipped, so a second call, as from onEnd and
        // then the destructor, leaves it alone.
        if (part == nullptr || part->getTransformParent() != static_cast<IceObjParams*>(this))
        {
            continue;
        }
        // Folding the controller's local matrix into the part's keeps the part at the same place
        // once it hangs from the controller's parent.
        part->getLocalMatrix().multiplyBy(getLocalMatrix());
        part->setTransformParent(getTransformParent());
        part->requestEnd();
    }
}

void cHudDemoWindowCtrl::showFace()
{
    cHudStgPlFaceIcon* face = mFace.get();
    if (face == nullptr)
    {
        return;
    }
    const int32_t index = mPage - mFirstPage;
    const bool inTable = index >= 0 && static_cast<size_t>(index) < mFaces.size();
    // With firstPage 5 and three faces, page 8 gives index 3, beyond the table, and hides the face
    // just as an entry of 255 would.
    const uint8_t character = inTable ? mFaces[static_cast<size_t>(index)] : kNoFace;
    face->setVisible(character != kNoFace);
    if (character != kNoFace)
    {
        face->setState(character, cHudStgPlIcons::kStateLiving);
    }
}

bool cHudDemoWindowCtrl::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        auto* window = new cHudDemoWindow(getFlags(), kDrawLayer);
        window->attachToLayer(kPartsLayer, this, true);
        window->requestOpen();
        mWindow = window;
    }
    // A window that is gone also ends this wait, so the controller goes on instead of waiting
    // forever.
    while (mWindow.get() != nullptr && !mWindow.get()->isOpened())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kTextDelay));
    {
        const int32_t language = hudDemoWindowCtrlCurrentLanguage();
        const bool demo = getFlags() == cHudDemoWindow::kKindDemo;
        const IceVector3 at = textPosition(getFlags(), !mFaces.empty(), language);
        auto* text = new cHudDemoText(mOsbName, mOffsets, mFirstPage, mLastPage, at, kDrawLayer, demo);
        text->attachToLayer(kPartsLayer, this, true);
        mText = text;
        if (!mFaces.empty())
        {
            auto* face = new cHudStgPlFaceIcon;
            face->attachToLayer(kPartsLayer, this, true);
            face->setCharacter(0, facePosition(language));
            face->setDrawLayer(kDrawLayer);
            mFace = face;
        }
    }
    mPage = mFirstPage;
    while (mPage <= mLastPage && mText.get() != nullptr)
    {
        showFace();
        while (mText.get() != nullptr && mText.get()->getSeq().isPlaying())
        {
            if (isButtonPressed(kDecideButton))
            {
                // The page's animation jumps to its last frame; the page stays.
                if (IceObjSeq::IcePlayer* player = mText.get()->getSeq().getPlayer())
                {
                    player->setTime(player->getLength() - 1.0f);
                }
            }
            ICE_CO_YIELD();
        }
        // A further decide press turns the page once its animation has ended or been skipped.
        while (!isButtonPressed(kDecideButton))
        {
            ICE_CO_YIELD();
        }
        // nextPage returns false at the text's last page or without its sprite set, which ends the
        // loop.
        if (mText.get() == nullptr || !mText.get()->nextPage())
        {
            break;
        }
        // This yield keeps the press that turned the page from also skipping the new page's
        // animation in the same frame.
        ICE_CO_YIELD();
        // Kept in step with the text's page, since showFace reads mPage at the top of the loop.
        ++mPage;
    }
    closeText();
    if (mWindow.get() != nullptr)
    {
        mWindow.get()->requestClose();
    }
    while (mWindow.get() != nullptr && !mWindow.get()->isClosed())
    {
        ICE_CO_YIELD();
    }
    // The owner reads this bit through isDone; the coroutine then idles until the controller is
    // closed or ended.
    done |= 1u;
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
