#pragma once

#include "game/hud/cHudSeqWork.h"

#include <cstdint>

/// The frame of a tutorial or demo window: it opens when asked, stays open and closes when asked, with the
/// motions of its kind in the language of the game. Its flag bits tell the controller how far it is.
class cHudDemoWindow : public cHudSeqWork
{
public:
    static constexpr const char* kSpriteSet = "Window00.osb";
    /// Kind 1 is a demo window; any other a tutorial window.
    static constexpr uint32_t kKindDemo = 1;
    /// Flag bits.
    static constexpr uint8_t kOpenRequest = 0x1;
    static constexpr uint8_t kOpened = 0x2;
    static constexpr uint8_t kCloseRequest = 0x4;
    static constexpr uint8_t kClosed = 0x8;
    static constexpr uint32_t kOpenSound = 0xA7AB2EF2u;
    static constexpr uint32_t kOpenSoundFlags = 0x8002u;

    /// The motions of one kind and language.
    struct cMotions
    {
        const char* opening;
        const char* open;
        const char* closing;
    };
    /// Language 0 has motions of its own; every other language shares the "_En" ones.
    static const cMotions& motionsFor(uint32_t kind, int32_t language);

    cHudDemoWindow(uint32_t kind, int32_t drawLayer);
    ~cHudDemoWindow() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    void requestOpen() { mFlags |= kOpenRequest; }
    void requestClose() { mFlags |= kCloseRequest; }
    uint8_t getWindowFlags() const { return mFlags; }
    bool isOpened() const { return (mFlags & kOpened) != 0; }
    bool isClosed() const { return (mFlags & kClosed) != 0; }

private:
    /// Plays a motion of the window set; a motion the set lacks plays nothing and lasts no time.
    void playMotion(const char* name);

    int32_t mDrawLayer;
    uint8_t mFlags = 0;
};
