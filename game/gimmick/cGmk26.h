#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class cGmk26Legion;

/// The legion's spawner: an invisible gimmick that waits for the player to enter its check rectangle, then
/// sends a column of legion members (cGmk26Legion) along a path of anchors; the leading member tears the map
/// open, copying in a destroyed copy of the area kept elsewhere in the map. The spawner goes when the player
/// leaves its live rectangle; members already out go on. Rectangles, path and copy offset come from named
/// markers of the stage's set data, chosen by the bytes of p2 (check, live, path and offset numbers). p1:
/// the start delay in units of 6 frames (bits 0-15) and the debris looks of map layers 0 and 7 (bits 16-19,
/// 20-23). Flags 0 make 24 members; flags 2 place a cGmk26Controller instead; any other value keeps making
/// members until the spawner goes.
class cGmk26 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 29;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set26.osb";
    static constexpr const char* kDebrisSet = "Set26_02.osb";
    static constexpr const char* kPreload = "Set26.osb/Set26_02.osb";
    static constexpr uint32_t kFlagsCounted = 0;
    static constexpr uint32_t kFlagsController = 2;
    /// The start delay's unit, frames; the column: a member every kSpawnGap frames, kCountedTime / kSpawnStep
    /// of them with flags 0.
    static constexpr float kDelayUnit = 6.0f;
    static constexpr float kSpawnGap = 5.0f;
    static constexpr float kCountedTime = 120.0f;
    static constexpr float kSpawnStep = 5.0f;
    /// The map layers the leader rewrites, by layer slot.
    static constexpr std::array<int32_t, 2> kTornLayers = {0, 7};
    static constexpr int32_t kChip = 16;
    /// The camera shake of a torn chip.
    static constexpr float kTearShake = 4.0f;
    static constexpr float kTearShakeFrames = 6.0f;
    /// The chip cleared whenever the leader passes the chip below it.
    static constexpr int32_t kExtraColumn = 82;
    static constexpr int32_t kExtraRow = 64;
    static constexpr int32_t kExtraClearedRow = 65;
    /// Markers are looked up by names of at most this many characters.
    static constexpr size_t kMarkerNameLimit = 31;

    /// A rectangle of chips: first ≤ column < end, first ≤ row < end.
    struct cChipRect
    {
        int32_t column;
        int32_t columnEnd;
        int32_t row;
        int32_t rowEnd;
        bool contains(int32_t c, int32_t r) const { return column <= c && c < columnEnd && row <= r && r < rowEnd; }
    };
    /// Chips the leader never rewrites (it still throws their debris and shakes the camera).
    static constexpr std::array<cChipRect, 11> kProtected = {{
        {112, 115, 58, 61},
        {318, 321, 162, 165},
        {308, 314, 118, 122},
        {179, 182, 88, 91},
        {239, 242, 88, 91},
        {363, 369, 118, 122},
        {355, 359, 161, 166},
        {297, 299, 120, 164},
        {325, 327, 120, 164},
        {347, 349, 120, 164},
        {375, 377, 120, 164},
    }};
    static bool isProtected(int32_t column, int32_t row);

    /// The debris looks: the motions of a burst's three pieces.
    static constexpr std::array<std::array<uint32_t, 3>, 5> kDebrisLooks = {{
        {IceNameHash("Hahen_a_01"), IceNameHash("Hahen_a_02"), IceNameHash("Hahen_a_02")},
        {IceNameHash("Hahen_b_01"), IceNameHash("Hahen_b_02"), IceNameHash("Hahen_b_02")},
        {IceNameHash("Hahen_c_01"), IceNameHash("Hahen_c_02"), IceNameHash("Hahen_c_02")},
        {IceNameHash("Hahen_d_01"), IceNameHash("Hahen_d_02"), IceNameHash("Hahen_d_02")},
        {IceNameHash("Hahen_e_01"), IceNameHash("Hahen_e_02"), IceNameHash("Hahen_e_02")},
    }};

    /// A burst of three pieces of a torn chip, under the effect layer.
    class cGmk26Debris : public cGmkBrokenPiece
    {
    public:
        static constexpr uint32_t kPieces = 3;
        static constexpr float kJitter = 16.0f;
        static constexpr float kGravity = -0.45351475f;
        static constexpr float kCullDistance = 32.0f;
        static constexpr float kSpeed = 5.0f;
        static constexpr float kSpread = 0.4f;
        static constexpr float kSpeedVariance = 0.6f;

        /// The burst of look `look` (0-4) over chip (column, row); set up, not attached.
        cGmk26Debris(int32_t look, int32_t column, int32_t row, uint32_t layerData);
        ~cGmk26Debris() override = default;
    };

    /// What a run of the program shares among spawners and members: the spawner a controller made last, the
    /// rumble sound's timer and its once-a-frame flag (with the frame that set it).
    struct cShared
    {
        IceWeakLink<cGmk26> controllerSpawner;
        float rumbleTimer = 19.0f;
        uint8_t rumbleFlag = 0;
        uint32_t rumbleFrame = 0;
        uint8_t badLookLogged = 0;
    };
    static cShared& shared();
    /// Back to the start-up state.
    static void resetShared();
    static void setCurrentSpawner(cGmk26* spawner);

    cGmk26(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk26() override;

    /// Flags 2: a cGmk26Controller with these words; otherwise a spawner.
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    /// The marker named `prefix` followed by `number` in decimal, cut at kMarkerNameLimit characters;
    /// (0, 0, 0) when the set data lacks it.
    static IceVector3 findMarker(std::string_view prefix, uint32_t number);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Waits for the player in the check rectangle.
    bool stayState(IceContext& ctx, IceContext::Stack& st);
    /// The start delay, then the column of members.
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    /// Every second frame: follows the player and ends once the player is outside the live rectangle.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    /// Copies chip (column + cell offset) over chip (column, row) in map layers 0 and 7 where they differ;
    /// a protected chip keeps its value. Each differing layer throws debris and shakes the camera.
    void copyChip(int32_t column, int32_t row);
    /// A burst of the debris look of layer slot `slot` (0: layer 0, 1: layer 7) over chip (column, row).
    void createDebris(int32_t slot, int32_t column, int32_t row);
    /// The debris look of a layer slot; looks past the table take look 0 (said once).
    int32_t debrisLook(int32_t slot) const;

    const std::vector<IceVector3>& getAnchors() const { return mAnchors; }
    const IceVector3& getCheckLT() const { return mCheckLT; }
    const IceVector3& getCheckRB() const { return mCheckRB; }
    const IceVector3& getLiveLT() const { return mLiveLT; }
    const IceVector3& getLiveRB() const { return mLiveRB; }
    int32_t getCellDx() const { return mCellDx; }
    int32_t getCellDy() const { return mCellDy; }
    /// Members made so far.
    int32_t getMadeCount() const { return mMade; }

private:
    void loadAnchors(uint32_t path);
    void loadCheckRect(uint32_t number);
    void loadLiveRect(uint32_t number);
    void loadCellOffset(uint32_t number);
    void makeMember(int32_t index);

    std::vector<IceVector3> mAnchors;
    IceVector3 mCheckLT;
    IceVector3 mCheckRB;
    IceVector3 mLiveLT;
    IceVector3 mLiveRB;
    int32_t mCellDx = 0;
    int32_t mCellDy = 0;
    int32_t mMade = 0;
};

/// A member of the legion: it heads from anchor to anchor of its spawner's path at 8 px a frame on each
/// axis, hurts the player, destroys whatever else of the hit groups it meets, takes no harm, and ends at the
/// last anchor. The leader (spawn index 0) tears the map around it; members near the camera shake it and
/// keep the rumble sound going.
class cGmk26Legion : public cGmkWork
{
public:
    static constexpr int32_t kHitParamId = 193;
    static constexpr int32_t kHitGroup = 2;
    static constexpr int32_t kDrawLayer = 12;
    static constexpr uint32_t kMotion = IceNameHash("region");
    /// Pixels a frame on each axis.
    static constexpr float kSpeed = 8.0f;
    /// Damage dealt to anything outside the player's group.
    static constexpr int32_t kCrushDamage = 9999;
    /// The camera tremor of a member on screen, the screen's half sizes and the near box of the rumble.
    static constexpr float kTremor = 0.5f;
    static constexpr float kTremorFrames = 1.0f;
    static constexpr float kHalfSize = 32.0f;
    static constexpr float kScreenHalfWidth = 200.0f;
    static constexpr float kScreenHalfHeight = 120.0f;
    static constexpr float kRumbleHalfWidth = 248.0f;
    static constexpr float kRumbleHalfHeight = 168.0f;
    static constexpr float kRumbleInterval = 19.0f;
    static constexpr uint32_t kRumbleSound = 0xDB8B8304u;
    static constexpr uint32_t kRumbleSoundFlags = 0x8001u;
    static constexpr uint32_t kRumbleNoise = 0xDB8C0C29u;
    static constexpr uint32_t kRumbleNoiseFlags = 0x8003u;
    /// main runs once every this many frames.
    static constexpr int32_t kMainSleep = 6;

    cGmk26Legion(cGmk26* owner, const IceVector3& pos, int32_t index, uint32_t layerData);
    ~cGmk26Legion() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Takes the next anchor, or ends after the last.
    bool stateMoveBegin(IceContext& ctx, IceContext::Stack& st);
    /// Moves on both axes towards the anchor; back to stateMoveBegin once both have arrived.
    bool stateMoveTrack(IceContext& ctx, IceContext::Stack& st);
    /// Every frame: the move, and the leader's tearing.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// 9999 against any defender outside the player's group 0.
    int32_t modifyDamageDealt(const IceHitRecord& record, int32_t damage) override;

    cGmk26* getOwner() const { return mOwner.get(); }
    int32_t getNextAnchor() const { return mNextAnchor; }
    const IceVector3& getTarget() const { return mTarget; }
    bool isLeader() const { return getFlags() == 0; }

private:
    /// The camera's tremor and the rumble sound, from main.
    void rumble();
    void tear();
    /// The move of one frame; the work's animator is left alone, as its post-process advances it as well.
    void stepTowardTarget();

    IceTSharedPointer<cGmk26> mOwner;
    TitleUtil::cObjSeq mSeq;
    int32_t mNextAnchor = 1;
    IceVector3 mTarget;
    /// Whether each axis (x, y) is still on its way to the target.
    std::array<uint8_t, 2> mMoving = {0, 0};
};

/// A placement that makes one spawner with fixed settings (check rectangle 10, live rectangle 5, path 67,
/// cell offset 4, debris look 3, no delay, members until the player leaves), unless the one it made last
/// still lives; it ends in its first frame.
class cGmk26Controller : public cGmkWork
{
public:
    static constexpr uint32_t kSpawnerFlags = 1;
    static constexpr uint32_t kSpawnerP1 = 0x330000u;
    static constexpr uint32_t kSpawnerP2 = 0x0443050Au;

    cGmk26Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    void createSpawner();
};
