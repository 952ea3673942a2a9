#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/player/cPshWork.h"

#include <array>
#include <cstdint>
#include <vector>

class cPlBase;

/// Vekkel's volley: three shots that fan out from the firing point along short curves, each ending at its
/// first damaging hit or after its flight, and a controller that owns them. The controller knows its shots
/// and the targets the volley has damaged, so that one target takes the full damage from only one shot of a
/// volley and 1 from the others; a new volley starts with no targets.
class cPshVekkel : public cPshWork
{
public:
    /// The owner of a volley: its shots and the works they have damaged, both in order, as weak links. A
    /// link whose work is gone is dropped when a walk meets it. It has no sprite and no hit boxes, and ends
    /// in the first frame in which none of its shots is alive, so it outlives every one of them. Corvia's
    /// spread is owned by the same controller.
    class cControl : public cWork
    {
    public:
        cControl();
        ~cControl() override;

        /// Makes a volley of three shots fired by `player` (borrowed; null for none) from `position`
        /// facing `direction` (0 right, 1 left): the shots first, then the controller after them, all
        /// under the shot layer. Null without a current scene.
        static cControl* create(const IceVector3& position, int32_t direction, cPlBase* player);

        /// Ends once no shot is alive.
        bool main(IceContext& ctx, IceContext::Stack& st) override;

        /// Appends a link to `work`; nothing for null.
        void addShot(cWork* work);
        void addHitTarget(cWork* work);
        /// Whether a shot has damaged `work` already.
        bool hasHitTarget(const cWork* work);
        bool hasLiveShot();

        size_t getShotCount() const { return mShots.size(); }

    private:
        std::vector<IceWeakLink<cWork>> mShots;
        std::vector<IceWeakLink<cWork>> mHitTargets;
    };

    /// Motion indices into kMotions; the frozen ones belong to the set and are not played here.
    static constexpr uint8_t kMotionShell = 0;
    static constexpr uint8_t kMotionShellEnd = 1;
    static const std::array<uint32_t, 4> kMotions;

    static constexpr int32_t kParamId = 22;
    static constexpr int32_t kShotCount = 3;
    /// Frames of the flight along the curve, which are also the most a shot can wait for a hit.
    static constexpr float kFlightTime = 20.0f;
    /// Full blocks do not stop the shots: the mask holds their shape code.
    static constexpr MoveBody kMoveBody = {6.0f, 6.0f, 1, 1, 0x20020010};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// The game data's flag that adds 1 to a first hit.
    static constexpr int32_t kFlagExtraDamage = 17;

    /// What the controller gives each new shot.
    struct cCreate
    {
        /// Borrowed: the controller outlives its shots.
        cControl* controller = nullptr;
        /// The firing player; null for none.
        cPlBase* player = nullptr;
        IceVector3 position;
        /// 0, 1 or 2: which curve the shot follows.
        int32_t index = 0;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    /// The curve of a shot, relative to its start: it ends at the start plus `end`, pulled towards the
    /// start plus `control`.
    struct cCurve
    {
        IceVector3 end;
        IceVector3 control;
    };
    /// The curve of shot `index` (clamped to 0-2) facing `direction`.
    static cCurve curveOf(int32_t index, int32_t direction);

    /// Makes the shot under scene layer 5; null without a current scene.
    static cPshVekkel* create(const cCreate& record);

    explicit cPshVekkel(const cCreate& record);
    ~cPshVekkel() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A hit does not spend the shot this way: the damage it deals ends it.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    /// The first damage of the volley to a victim is full, with the bonuses; a repeat deals 1. Either ends
    /// the shot.
    int32_t modifyDamageDealt(const IceHitRecord& record, int32_t damage) override;

    /// Holds the action group once the flight is stopped.
    bool none(IceContext& ctx, IceContext::Stack& st);

    /// Plays entry `index` of kMotions.
    void playMotion(uint8_t index);
    bool isEnding() const { return mEnding != 0; }
    cControl* getController() const { return mController; }

private:
    cControl* mController;
    IceWeakLink<cPlBase> mOwner;
    uint8_t mEnding = 0;
};
