#pragma once

#include "game/actor/cActWork.h"

#include <cstdint>

/// The base of every enemy: category 1 on the enemies' hit groups, a member of the game manager's enemy
/// group, removed when it would appear on top of the player while a stage starts, heard only while on
/// screen, and turning a fatal hit into score, an item drop, a death effect and its own removal.
class cEmWork : public cActWork
{
public:
    /// The hit parameter every enemy starts with.
    static constexpr int32_t kDefaultHitParamId = 2;
    static constexpr int32_t kDefaultWinceLevel = 1;
    /// Task group of bootCheck.
    static constexpr uint32_t kGroupBootCheck = 64;
    /// How near the player an enemy may not appear while the stage starts, pixels on x.
    static constexpr float kBootClearance = 128.0f;
    /// How far on x an enemy facing the player reaches it, pixels, both ends included.
    static constexpr float kReach = 168.0f;
    /// Beyond these distances from the camera centre (either one) removeIfFarFromCamera ends the enemy.
    static constexpr float kRemoveDistanceX = 400.0f;
    static constexpr float kRemoveDistanceY = 240.0f;

    /// What a defeat rewards, as the actor keeps it.
    struct RewardBlock
    {
        int32_t secondEffectKind = 0;
        uint8_t attackerPositionStored = 0;
        uint8_t rewardsOn = 1;
    };

    /// `flags` and p1-p3 are the placement's creation values (bit 0 of flags the facing); `spawnParam` the
    /// name hash of the set layer that placed it, kept as the work's placement word.
    cEmWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    ~cEmWork() override = default;

    /// Loads the parameter record of kind 1.
    void setTypeIndex(int32_t index) override;
    /// Plays only while the enemy is on screen; otherwise `out` stays empty and nothing is heard.
    void playSound(IceSSoundEng::IcePlayer::SPtr& out, uint32_t hash, uint32_t flags, float delay,
                   int32_t group) override;
    void onKilled(const LastHit& lastHit) override;
    bool isBreakableWhenFrozen() override { return true; }

    /// The view rectangle overlaps the camera view (the position lies in it without a rectangle).
    virtual bool isVisible();
    /// Retires the placement, stops the position moves and leaves the hit pass; the argument is not read.
    virtual void stop(int32_t ignored);
    /// The last step of a defeat that pays nothing more: stop, then the end requested.
    void finishDefeat();
    /// Score and drop when the block says so, the ice shattered or the death effect, then the end.
    virtual void onDefeated(const RewardBlock& block);
    /// What a defeat leaves before the end: score and drop when the block says so, the ice shattered or the
    /// death effect.
    void payDefeat(const RewardBlock& block);
    virtual bool bootCheck(IceContext& ctx, IceContext::Stack& st);

    /// An active player that this enemy faces, its body centre within kReach on x; false without a player.
    bool isPlayerInReach() const;
    /// Sets the end request when the position lies more than kRemoveDistanceX on x or kRemoveDistanceY on y
    /// from the camera; true then. False without a camera (no scene).
    bool removeIfFarFromCamera();
    /// The actor's reward block as it stands.
    RewardBlock makeRewardBlock() const;
};
