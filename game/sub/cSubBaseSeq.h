#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubBase.h"

#include <cstdint>

/// A sub-screen piece showing one sprite sequence: a stay motion, and optionally an in and an out motion
/// that its fades play and wait for. It can also fade the sequence's colour through the stepped palette.
class cSubBaseSeq : public cSubBase
{
public:
    /// How the owner describes the piece.
    struct SetupRecord
    {
        /// Passed to setTypeIndex; 0 for the pieces of the front end.
        int32_t typeIndex = 0;
        /// A loaded sprite set.
        const char* spriteFile = nullptr;
        const char* stayMotion = nullptr;
        /// Position in the parent's space, pixels.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        /// Draw layer 0..63.
        int32_t layer = 0;
        bool hasInOut = false;
        /// Read only with hasInOut.
        const char* inMotion = nullptr;
        const char* outMotion = nullptr;
    };

    cSubBaseSeq();
    ~cSubBaseSeq() override = default;

    /// A piece of `spriteFile` staying in `stayMotion` at `position` on draw layer `layer`, with no in and
    /// out.
    static SetupRecord recordAt(const char* spriteFile, const char* stayMotion, const IceVector3& position,
                                int32_t layer);
    /// The front end's wallpaper (WallPaper00.osb, sliding in and out) on draw layer `layer`.
    static SetupRecord wallpaperRecord(int32_t layer);
    /// A piece set up from `record` as a child work of `owner`, in its scene layer and on its transform.
    static IceTSharedPointer<cSubBaseSeq> createChild(IceWorkBase& owner, const SetupRecord& record);

    /// Makes the sequence from the record's sprite set, plays the stay motion, sets the draw layer and
    /// places the piece.
    void setupSeq(const SetupRecord& record);
    /// Stores the stay motion and plays it at once; stores the in and out motions only with `inOut`.
    void setMotions(const char* stay, bool inOut, const char* in, const char* out);

    /// Set busy and run the stepped colour fade to white / to black on the sequence as the new action.
    void startFadeInModColor();
    void startFadeOutModColor();

    /// Plays the stay motion once, then yields for ever.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    /// With in/out motions: play the in motion and wait its length, then the stay motion; without, the stay
    /// motion in the same frame. Clears busy; stay is not restarted.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    /// With in/out motions: play the out motion and wait its length (its last frame stays on screen);
    /// without, end in the same frame. Clears busy.
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// The two fades above as plain bodies, for pieces that call them within fades of their own.
    bool fadeInSeq(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutSeq(IceContext& ctx, IceContext::Stack& st);
    bool fadeInModColor(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutModColor(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq::SPtr seq;
    IceVariant stayMotion;
    IceVariant inMotion;
    IceVariant outMotion;
    bool hasInOut = false;
    IceVariant playerLabel;

protected:
    /// The sequence's multiplicative colour.
    void applyFadeColour(const IceColor& colour) override;

private:
    bool runModColorFade(IceContext& ctx, IceContext::Stack& st, bool toWhite);
    /// Plays a stored motion on the sequence.
    IceObjSeq::IcePlayer* play(const IceVariant& motion);
};
