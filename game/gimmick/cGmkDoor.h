#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>
#include <span>

class IceObjSeq;

/// A walk-through door: a solid body that opens only from its entrance side. A player standing still on
/// the ground in the entrance zone is taken over: enemies and enemy shots are asked to go for one frame, the
/// enemy layer (and with some doors the item layer) stands still, the camera glides onto the door, the door
/// opens, the player walks through under scripted control, the door closes behind it, the camera glides
/// back and the player gets the pad again. The door stays and can be used again. The door classes differ
/// only by the rows below.
class cGmkDoor : public cGmkWork
{
public:
    /// A sound of the protocol: name hash and the play flags (priority and channel).
    struct cSound
    {
        uint32_t hash = 0;
        uint32_t flags = 0;
    };

    /// What a door looks like for its flags: its three motions, its solid body and its entrance zone.
    struct cLook
    {
        const char* closed = nullptr;
        const char* opening = nullptr;
        const char* closing = nullptr;
        IceObjAdjust::Shape body;
        /// Pixels; the zone lies half of it behind the door, as wide as this.
        float zoneWidth = 0.0f;
    };

    /// What a door class is.
    struct cKind
    {
        const char* name = nullptr;
        int32_t typeIndex = 0;
        const char* spriteSet = nullptr;
        /// Items and generators stand still too while the player passes.
        bool freezesItems = false;
        /// Shut while the boss battle is between its intro and its defeat.
        bool shutDuringBoss = false;
        /// Hidden while the stage event's boss scene flag is raised.
        bool hidesInBossScene = false;
        /// A left-facing door is drawn mirrored.
        bool mirrorsLeft = false;
        /// Played when the opening or closing motion starts.
        std::span<const cSound> openSounds;
        std::span<const cSound> closeSounds;
        /// Played once the opening or closing motion has run this long (frames); 0 plays none.
        float openCueTime = 0.0f;
        std::span<const cSound> openCueSounds;
        float closeCueTime = 0.0f;
        std::span<const cSound> closeCueSounds;
        /// The draw layer while the player walks through (the door in front of it); 0 keeps the normal one.
        int32_t walkDrawLayer = 0;
    };

    static constexpr int32_t kLayer = 2;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawLayer = 9;
    static constexpr int32_t kHitGroup = 3;
    static constexpr uint32_t kBodyAttribute = 0x10;
    /// The entrance zone reaches this high above the door's feet, pixels.
    static constexpr float kZoneHeight = 48.0f;
    /// The walk goes this far past the door beyond the player's own width: (width + 80) / 2 + 1.
    static constexpr float kWalkClearance = 64.0f + 16.0f;
    /// Scene layers the protocol freezes.
    static constexpr int32_t kEnemyLayer = 6;
    static constexpr int32_t kItemLayer = 10;

    ~cGmkDoor() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A door ended part-way gives back what it took (frozen layers, the player, the camera, the flags).
    void onEnd() override;

    /// The player's body centre lies in the entrance zone; false without a player, and while a door that
    /// shuts for bosses is in a boss battle.
    bool isPlayerAtDoor() const;
    /// The width of the current player's body box; 0 without a player.
    static float getPlayerBodyWidth();

    /// Whether the door holds the player (from the take-over until control goes back).
    bool isBusy() const { return mBusy; }
    IceObjSeq* getObjSeq() const { return mSeq.get(); }
    const cKind& getKind() const { return mKind; }
    const cLook& getLook() const { return mLook; }

protected:
    /// `valid` false makes a door that ends itself at once, not reported as used up.
    cGmkDoor(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
             const cKind& kind, const cLook& look, int32_t direction, bool valid);

private:
    /// Plays a motion; false (and one line the first time) when the set lacks it.
    bool playMotion(const char* name);
    /// The motion played last has ended, or it could not be played.
    bool isMotionDone() const;
    float motionTime() const;
    void playSounds(std::span<const cSound> sounds);
    /// Step 0's tests, asked in order; true when the player was taken over.
    bool tryTakeOver();
    /// Every frame until the camera is on the door: removal bits off, transition flag and frozen layers on,
    /// player faced through the door.
    void holdRoom();
    void setLayersFrozen(bool frozen);
    void setCameraModes(bool fixedPoint, bool doorScroll);
    static bool isCameraScrolling();
    void release();
    static bool isPlayerGrounded();
    struct IceCoArgsswingProc : IceCoArgs
    {
        explicit IceCoArgsswingProc(bool open) : opening(open) {}
        bool opening;
    };
    /// Starts the opening or closing motion with its body change and sounds, and plays its cue sounds when
    /// the motion has run its cue time (or has ended, or is missing), then yields once.
    bool swingProc(IceContext& ctx, IceContext::Stack& st);
    /// Hides the door while the boss scene flag is raised, after the protocol every frame.
    bool visibilityProc(IceContext& ctx, IceContext::Stack& st);

    const cKind& mKind;
    const cLook& mLook;
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
    bool mValid;
    bool mBusy = false;
    bool mMotionPlaying = false;
};
