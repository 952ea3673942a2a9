#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubMenuCursor.h"
#include "game/sub/cSubSelectBase.h"

#include <array>
#include <cstdint>
#include <vector>

class cTextSprite;

/// The base of every list menu of the front end: entries of pictures (and texts), one cursor that brackets
/// the selected entry, the selection colours, the stepped colour fades of the entries and the cursor's
/// decide blink. It reads no input and plays no sound: its owner moves the selection, confirms and closes.
class cSubMenuBase : public cSubSelectBase
{
public:
    using cSubMenuCursor = ::cSubMenuCursor;

    /// One entry: a picture from a sprite set and, optionally, a text.
    class cSubMenuItem : public cSubBase
    {
    public:
        cSubMenuItem();
        /// Ends the picture and the text with the entry.
        ~cSubMenuItem() override;

        /// A new sequence of the sprite set replaces the picture.
        virtual void setSprite(const char* spriteFile);
        /// A new text sprite bound to the text table replaces the text; the owner gives it text and place.
        virtual void createTextSprite(const char* textTable);
        /// The multiplicative colour of the picture and the text.
        virtual void setColor(const IceColor& colour);
        virtual void setSelected(bool selected);

        IceObjSeq::SPtr sprite;
        IceTSharedPointer<cTextSprite> text;
    };

    /// How the owner describes the menu; the first two fields are read by no menu.
    struct SetupRecord
    {
        int32_t unused = 0;
        IceVector3 unusedPosition;
        /// Distance between the centres of the two cursor halves, pixels.
        float cursorWidth = 0.0f;
        /// Draw layer of the entries and the cursor.
        int32_t layer = 0;
        /// Read by the pop-up menu only.
        const char* titleSpriteFile = nullptr;
        const char* titleMotion = nullptr;
    };

    static constexpr const char* kCursorSpriteSet = "Parts00.osb";
    /// The cursor's idle motion by cursorStyle; the decide blink plays it with kPushSuffix.
    static constexpr std::array<const char*, 2> kCursorMotions = {"Cursor_Select", "Cursor_Select_Delete"};
    static constexpr const char* kPushSuffix = "_Push";
    static constexpr size_t kReservedItems = 16;

    cSubMenuBase();
    ~cSubMenuBase() override;

    /// Makes the cursor (before any entry and any fade) and hides the menu and the cursor.
    void createCursor(const SetupRecord& record);
    /// Appends an entry playing `motionHash` of `spriteFile` at `position`, not selected.
    void addItem(const char* spriteFile, uint32_t motionHash, const IceVector3& position);

    /// Colours entry `index` selected and the others not, and points the cursor at it. An index outside the
    /// entries selects none and leaves the cursor where it was; `current` takes it all the same.
    virtual void selectItem(int32_t index);
    /// Puts the cursor back on the idle motion of its style.
    virtual void resetCursorMotion();
    /// Ends the cursor and every entry now.
    virtual void clearItems();

    /// Every frame: once closeRequest is set, clears the entries, ends the menu and stops.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    /// The entries step from black to white (the others to the not-selected grey after step 2), 30 frames.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    /// The reverse, ending black with the cursor hidden.
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    std::vector<IceTSharedPointer<cSubMenuItem>> items;
    IceTSharedPointer<cSubMenuCursor> cursor;
    int32_t drawLayer = 0;
    bool closeRequest = false;
    IceColor fadeColour;
    int32_t cursorStyle = 0;

protected:
    cSubMenuCursor* selectionCursor() const override { return cursor.get(); }
    void startPushMotion() override;
    bool restartsStayAfterBlink() const override { return true; }
    /// Every entry coloured for palette step `step` of a fade; fadeColour takes the step's colour.
    virtual void colourItemsForStep(int32_t step);

private:
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
    /// Clears the entries and ends the menu when the owner asked it to close.
    void closeIfRequested();
    const char* cursorMotion() const;
};
