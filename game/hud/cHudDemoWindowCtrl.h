#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/hud/cHudWork.h"

#include <cstdint>
#include <span>
#include <string>

class cHudDemoText;
class cHudDemoWindow;
class cHudStgPlFaceIcon;

/// Runs one tutorial or demo window from opening to closing: opens the frame, shows a range of text pages
/// (decide skips a page's animation, then turns the page), shows the speaker's face per page when it has a
/// face table, and closes everything after the last page. The owner attaches it, polls isDone and then
/// calls close (or calls close earlier to cut the window short). However the controller goes (closed, ended
/// or taken out of its layer), its parts go with it and none keeps it as its transform parent.
class cHudDemoWindowCtrl : public cHudWork
{
public:
    static constexpr int32_t kDrawLayer = 21;
    /// The layer the window's parts are attached under.
    static constexpr int32_t kPartsLayer = 18;
    /// Frames between the frame having opened and the text appearing.
    static constexpr float kTextDelay = 30.0f;
    static constexpr int32_t kDecideButton = 10;
    /// A face table entry that shows no face for its page.
    static constexpr uint8_t kNoFace = 255;

    /// `faces` (a character index a page) and `offsets` (a text offset a page) run from `firstPage` on, may
    /// be empty and must outlive the controller; a page beyond them shows no face and no offset. Kind 1 is a
    /// demo window, any other a tutorial window.
    cHudDemoWindowCtrl(const std::string& osbName, const IceVector3& position, std::span<const uint8_t> faces,
                       std::span<const IceVector3> offsets, int32_t firstPage, int32_t lastPage, uint32_t kind);
    ~cHudDemoWindowCtrl() override;

    /// The text position relative to the controller, by kind, faces and language.
    static IceVector3 textPosition(uint32_t kind, bool faces, int32_t language);
    static IceVector3 facePosition(int32_t language);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Closes text, window and face where they are alive, and ends the controller.
    void close();
    /// The parts are closed however the controller was ended.
    void onEnd() override;

    bool isDone() const { return (done & 1u) != 0; }
    int32_t getPage() const { return mPage; }
    int32_t getFirstPage() const { return mFirstPage; }
    int32_t getLastPage() const { return mLastPage; }
    const std::string& getTextSet() const { return mOsbName; }
    cHudDemoText* getText() const { return mText.get(); }
    cHudDemoWindow* getWindow() const { return mWindow.get(); }
    cHudStgPlFaceIcon* getFace() const { return mFace.get(); }

    /// Bit 0 set once the window has closed.
    uint8_t done = 0;

private:
    void showFace();
    void closeText();
    void closeParts();
    /// Hands every live part this controller's own transform parent, with the controller's placement folded
    /// into the part's, and asks it to end: the parts stay where they were shown for the frames they still
    /// live, and never read a controller that is gone.
    void letGoOfParts();

    std::string mOsbName;
    std::span<const uint8_t> mFaces;
    std::span<const IceVector3> mOffsets;
    IceWeakLink<cHudDemoText> mText;
    IceWeakLink<cHudDemoWindow> mWindow;
    IceWeakLink<cHudStgPlFaceIcon> mFace;
    int32_t mFirstPage;
    int32_t mLastPage;
    int32_t mPage = 0;
};
