#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cActWork.h"

#include <cstdint>
#include <string>

/// The base of every shot an enemy or a boss fires: an actor of object kind 4 on the enemies' hit groups,
/// in the hit pass from its construction, with no attack values until the shot sets its own hit parameter.
/// Whether a shot is used up by a hit that lands is its `vanishOnHit` byte; a shot is never knocked away,
/// since the damage computation always hands it a record with the shot itself on the attacking side.
class cEshWork : public cActWork
{
public:
    /// The scene layer the shots run under.
    static constexpr int32_t kLayer = 7;
    /// A hit-parameter id the table does not hold: no attack values until the shot sets its own.
    static constexpr int32_t kNoAttackParamId = 4;
    /// Added to the pass-through mask of every move body a shot sets.
    static constexpr uint32_t kShotBodyMask = 0x08000000u;

    /// `flags` is the work's creation-flags word (the shot's kind for the shots that have kinds); `spawnParam`
    /// the layer data handed on by the shooter.
    cEshWork(uint32_t flags, uint32_t spawnParam, uint8_t knockAwayOff);
    ~cEshWork() override = default;

    /// Loads the parameter record of kind 4 and `index`; vital 1 without one.
    void setTypeIndex(int32_t index) override;
    /// Stores the body with kShotBodyMask added to its pass-through mask.
    void setMoveBody(const MoveBody& body) override;
    /// Answers the `vanishOnHit` byte.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;

    /// Puts the shot at `position` (where its last frame began too) facing `direction` (0 right, 1 left): the
    /// sprite unmirrored first, then mirrored by the facing and from now on whenever the shot turns.
    void placeFacing(const IceVector3& position, int32_t direction);
    /// Past the screen (isShotOffScreen at its position) the shot is hidden, leaves the hit pass and asks to
    /// end; true then.
    bool leaveIfOffScreen();

    uint8_t getVanishOnHit() const { return vanishOnHit; }
    void setVanishOnHit(uint8_t on) { vanishOnHit = on; }
    uint8_t getKnockAwayOff() const { return knockAwayOff; }

    /// Attaches `shot` under the shot layer of the current scene, following that layer's transform. Without
    /// a current scene nothing would ever run or free the shot: it is freed and the answer is false.
    static bool attachToShotLayer(cWork* shot);

    /// Enters the shot's disappearing state `body` once: hits off, then `body` as the new state. A second
    /// call (the shot hits something in the frame it leaves the screen) is ignored and answers false.
    template <class T> bool startDisappear(bool (T::*body)(IceContext&, IceContext::Stack&))
    {
        if (mDisappearing != 0)
        {
            return false;
        }
        mDisappearing = 1;
        clearHitFlags(kHitActive);
        startState(body);
        return true;
    }
    bool isDisappearing() const { return mDisappearing != 0; }

    /// The sequence motionEndWait watches, followed weakly: one that goes counts as ended.
    struct IceCoArgsmotionEndWait : IceCoArgs
    {
        explicit IceCoArgsmotionEndWait(IceObjSeq* watched) : seq(watched) {}
        IceWeakLink<IceObjSeq> seq;
    };
    /// Called nested (ICE_CO_CALL): waits until isShotSeqEnded answers true for the sequence. The caller goes
    /// on in the frame that sees the end, in the same frame when the motion has already ended.
    bool motionEndWait(IceContext& ctx, IceContext::Stack& st);

protected:
    /// 1: the shot is used up by a hit that lands.
    uint8_t vanishOnHit = 1;
    uint8_t knockAwayOff = 0;

private:
    uint8_t mDisappearing = 0;
};

/// The partners most shots exchange hits with: the player (kind 0) and the player's shots (kind 3); no
/// partner is none of them.
bool isPlayerSideContact(const cWork* partner);

/// Margin of the shots' screen test, pixels.
inline constexpr float kShotScreenMargin = 16.0f;
/// The box of ±`margin` around `position` lies wholly outside the screen (the camera ± 200 by ± 120; the
/// edges read 0 without a scene). A box touching an edge is still on screen.
bool isShotOffScreen(const IceVector3& position, float margin = kShotScreenMargin);

/// The sprite set of the work that fired a shot, when it is a table-driven enemy or boss that is still
/// there; `fallback` otherwise. Kept as a string of its own, so it outlives the owner.
std::string ownerSpriteFile(const IceWeakLink<cWork>& owner, const char* fallback);

/// Plays motion `hash` from its start on a shot's own sprite sequence under `label`; null without a
/// sequence or when the set has no such motion.
IceObjSeq::IcePlayer* playShotSeq(IceObjSeq* seq, const IceVariant& label, uint32_t hash);

/// Whether a sequence's current motion is over: no sequence, no player, a motion the set lacks (it never
/// starts, and the last player may loop for ever), or a player that has ended.
bool isShotSeqEnded(const IceObjSeq* seq);
