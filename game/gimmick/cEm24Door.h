#pragma once

#include "engine/core/IceVector3.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

// The doors are stage gimmicks that serve one enemy: the arena director of enemy 24 (game/enemy/cEm24.h) makes
// and commands them, and its names table spells their motions.

/// A door of an arena of enemy 24: a solid wall while shut. The entry door (index 0) waits for the player
/// standing still before it, and at the director's word opens, walks the player in and shuts behind it. The
/// exit door (index 1) opens at the director's word and, once the player stands before it, walks it out and
/// shuts for good.
class cEm24Door : public cGmkWork
{
public:
    static constexpr const char* kSpriteSet = "Set11_02.osb";
    static constexpr int32_t kTypeIndex = 12;
    static constexpr int32_t kLayer = 2;
    static constexpr int32_t kDrawLayer = 9;
    static constexpr int32_t kOpenDrawLayer = 19;
    static constexpr uint32_t kBodyAttribute = 0x10;
    /// The solid body: shifted this far into the arena (right of the entry door, left of the exit door).
    static constexpr float kBodyShift = 8.0f;
    static constexpr float kBodyOffsetY = 40.0f;
    static constexpr float kBodyWidth = 47.0f;
    static constexpr float kBodyHeight = 176.0f;
    /// The approach zone: this wide before the entry and the exit door, this high above the door's feet.
    static constexpr float kEntryZoneWidth = 32.0f;
    static constexpr float kExitZoneWidth = 48.0f;
    static constexpr float kZoneHeight = 48.0f;
    /// The walks go this far past the door.
    static constexpr float kEntryWalk = 112.0f;
    static constexpr float kExitWalk = 64.0f;
    static constexpr float kSoundCue = 38.0f;
    static constexpr float kCloseCue = 32.0f;
    static constexpr float kOpenPause = 60.0f;
    static constexpr float kExitDelay = 30.0f;

    static constexpr cEmKit::SoundRecord kSoundSwing = {0x5FC1DFDCu, 0x8003u};
    static constexpr cEmKit::SoundRecord kSoundLatch = {0xD7C88564u, 0x8004u};
    static constexpr cEmKit::SoundRecord kSoundLatchTail = {0xD7C6B3FBu, 0x8001u};

    // Door states.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateWaiting = 1;
    static constexpr int32_t kStateEntering = 2;
    static constexpr int32_t kStateEntered = 3;
    static constexpr int32_t kStateOpening = 4;
    static constexpr int32_t kStateLeaving = 5;

    // Requests of the director.
    static constexpr int32_t kRequestShowOpen = 0;
    static constexpr int32_t kRequestShowClosed = 1;
    static constexpr int32_t kRequestEnter = 2;
    static constexpr int32_t kRequestOpenExit = 3;
    static constexpr int32_t kRequestReleasePlayer = 4;

    /// `index` 0 is the entry door, 1 the exit door; `layerData` the arena's.
    cEm24Door(const IceVector3& pos, uint32_t index, uint32_t layerData);
    ~cEm24Door() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A door ended while it held the player or the camera gives back what it held.
    void onEnd() override;

    /// The director's commands (kRequest…); others do nothing.
    void request(int32_t n);
    /// An active player standing on ground with its body's middle strictly inside the zone before the door.
    bool isPlayerAtDoor() const;

    bool stayState(IceContext& ctx, IceContext::Stack& st);
    bool checkEnterState(IceContext& ctx, IceContext::Stack& st);
    bool closeDemoState(IceContext& ctx, IceContext::Stack& st);
    bool openDemoState(IceContext& ctx, IceContext::Stack& st);
    bool exitCheckState(IceContext& ctx, IceContext::Stack& st);
    bool exitDemoState(IceContext& ctx, IceContext::Stack& st);

    int32_t getDoorState() const { return mDoorState; }
    bool isEntry() const { return getFlags() == 0; }
    bool isBodyLinked() const;
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    struct IceCoArgswalkThrough : IceCoArgs
    {
        explicit IceCoArgswalkThrough(float d) : distance(d) {}
        float distance;
    };
    /// Waits each frame until the player stands in the zone, may enter and takes scripted control; then
    /// turns the camera onto the door, the player facing it, until the camera has settled.
    bool takeOverProc(IceContext& ctx, IceContext::Stack& st);
    /// Walks the player `distance` past the door, waits for it to land and shuts the door behind it.
    bool walkThroughProc(IceContext& ctx, IceContext::Stack& st);
    /// Gives the camera back to the player and waits until it has settled on it.
    bool cameraReleaseProc(IceContext& ctx, IceContext::Stack& st);
    /// The opening motion with its body change and sounds; the rest of it is waited out.
    bool openProc(IceContext& ctx, IceContext::Stack& st);

    void playMotion(uint32_t hash);
    void open();
    void close();
    void lockCamera();
    /// Takes the player under scripted control; false while it cannot be taken.
    bool takePlayer();
    /// Gives the player back the pad.
    void releasePlayer();

    TitleUtil::cObjSeq mSeq;
    int32_t mDoorState = kStateIdle;
    /// The door took the player or the camera and has not given it back yet.
    uint8_t mHoldsPlayer = 0;
    uint8_t mHoldsCamera = 0;
};
