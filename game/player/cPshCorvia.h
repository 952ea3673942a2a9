#pragma once

#include "engine/core/IceVector3.h"
#include "game/player/cPshVekkel.h"

#include <array>
#include <cstdint>

/// Corvia's shots, in five kinds: 0 a straight shot; 1-3 the three shots of a spread volley rising at 30°,
/// 45° and 60°, owned by a volley controller so that one target takes the full damage from only one of them;
/// 4 a returning shot that slows down near the edge of the view, comes back and is caught by the player,
/// and that a freezing attack turns into a block of ice to stand on.
class cPshCorvia : public cPshWork
{
public:
    static constexpr int32_t kKindStraight = 0;
    static constexpr int32_t kKindSpread30 = 1;
    static constexpr int32_t kKindSpread45 = 2;
    static constexpr int32_t kKindSpread60 = 3;
    static constexpr int32_t kKindReturn = 4;
    static constexpr int32_t kKindCount = 5;

    /// Motion indices into kMotions.
    static constexpr uint8_t kMotionStraight = 0;
    static constexpr uint8_t kMotionSpread45 = 1;
    static constexpr uint8_t kMotionSpread60 = 2;
    static constexpr uint8_t kMotionSpread30 = 3;
    static constexpr uint8_t kMotionReturn = 4;
    static constexpr uint8_t kMotionFrozen = 5;
    static constexpr uint8_t kMotionThaw = 6;
    static const std::array<uint32_t, 7> kMotions;

    /// Hit-parameter ids: the straight shot, the spread, the returning shot.
    static constexpr int32_t kParamStraight = 13;
    static constexpr int32_t kParamSpread = 14;
    static constexpr int32_t kParamReturn = 16;
    /// What a repeated hit of the spread deals to a target of its volley.
    static constexpr int32_t kSpreadRepeatDamage = 2;
    /// The game manager's shot slots the spread fills, shot by shot.
    static constexpr std::array<int32_t, 3> kSpreadSlots = {4, 5, 6};

    /// Pixels per frame.
    static constexpr float kStraightSpeed = 4.5f;
    static constexpr float kSpreadSpeed = 5.5f;
    static constexpr float kReturnSpeed = 3.5f;
    /// The returning shot's slowing near the edge, pixels per frame per frame.
    static constexpr float kReturnBrake = 0.25f;
    /// How near the left or right view edge the returning shot starts to slow.
    static constexpr float kEdgeMargin = 40.0f;
    /// Half the view's width.
    static constexpr float kHalfViewWidth = 200.0f;
    /// Full blocks do not stop the shots: the mask holds their shape code.
    static constexpr MoveBody kMoveBody = {6.0f, 6.0f, 1, 1, 0x20020010};
    static constexpr MoveBody kReturnBody = {32.0f, 16.0f, 1, 1, 0x20020010};
    static constexpr ViewRect kViewRect = {0, 0, 6, 6};
    static constexpr ViewRect kReturnViewRect = {0, 0, 32, 16};
    static constexpr float kViewMargin = 6.0f;
    static constexpr float kReturnViewMargin = 30.0f;
    /// The hit group of the returning shot: the player's body meets its attack, the player's attacks its body.
    static constexpr uint8_t kReturnHitGroup = 5;
    /// The ice block of a frozen returning shot, centred on it.
    static constexpr IceObjAdjust::Shape kIceShape = {0.0f, 0.0f, 32.0f, 16.0f};

    /// The shot's angle above the horizontal, radians, for the spread kinds 1-3.
    static float spreadAngle(int32_t kind);

    class cControl;

    /// What the player gives a new shot (the controller is filled by the spread's factory).
    struct cCreate
    {
        /// Borrowed; only the spread's kinds use it.
        cControl* controller = nullptr;
        /// The caller's owner index, which the shot does not read.
        uint32_t owner = kPlayerOwner;
        IceVector3 position;
        int32_t kind = kKindStraight;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    /// The volley of the spread: the shots of kinds 1, 2 and 3, owned by the volley controller.
    class cControl : public cPshVekkel::cControl
    {
    public:
        /// Makes the three shots from `record` (its kind and controller are set here), links them into shot
        /// slots 4, 5 and 6 (replacing what was there), then the controller after them under the shot
        /// layer. Null without a current scene.
        static cControl* create(const cCreate& record);
    };

    /// Makes the shot under scene layer 5; null without a current scene.
    static cPshCorvia* create(const cCreate& record);

    explicit cPshCorvia(const cCreate& record);
    ~cPshCorvia() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A turned, unfrozen returning shot that touches the player is caught: it ends and does not hurt.
    bool isAlwaysHit(const IceHitRecord& record) override;
    /// Kinds 0-3 end at a hit; the returning shot pierces.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    /// A spread shot deals kSpreadRepeatDamage to a target its volley has damaged already.
    int32_t modifyDamageDealt(const IceHitRecord& record, int32_t damage) override;
    /// Frozen, a hit of the player is fatal: it breaks the ice.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// The ice breaks and the shot goes with it.
    void onKilled(const LastHit& lastHit) override;
    /// The flight stands still as a block of ice of kIceShape.
    void beginFreeze(FreezeParams& record) override;
    /// The flight goes on as it was.
    void endFreeze(FreezeParams& record) override;

    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    /// Plays entry `index` of kMotions.
    void playMotion(uint8_t index);

    cControl* getController() const { return mController; }
    bool isEndRequest() const { return mEndRequest != 0; }
    bool isEdgeReached() const { return mEdgeReached != 0; }
    bool isTurned() const { return mTurned != 0; }

private:
    /// Whether x lies within kEdgeMargin of the left or right edge of the view (or beyond it).
    static bool isNearViewEdge(float x);
    /// One frame of the flight of the returning shot after its move.
    void stepReturn();

    cControl* mController;
    uint8_t mEndRequest = 0;
    uint8_t mEdgeReached = 0;
    uint8_t mTurned = 0;
    /// The x channel's acceleration, per frame squared: kept to start the flight again after a freeze.
    float mBrake = 0.0f;
};
