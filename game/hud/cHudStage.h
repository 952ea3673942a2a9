#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/hud/cHudWork.h"

#include <array>
#include <cstdint>

class cHudGameBg;
class cHudStgDigit;
class cHudStgPlCharacterIcon;
class cHudStgPlFaceCursor;
class cHudStgPlVitalGauge;

/// The band across the top of a stage: life gauge, lives, score, weapon points and the party row with a
/// cursor on the character in play. The stage event builds it and pushes every value into it once a frame;
/// it reads the play-through record only for the party row and the first character's extra weapons.
class cHudStage : public cHudWork
{
public:
    static constexpr int32_t kTypeIndex = 3;
    static constexpr int32_t kSceneLayer = 19;
    /// Every picture of the band: just over a stage map's layers drawn in front (16), which would hide it,
    /// and under all that is drawn over them (the player from 18, items, windows, the endings' pictures, the
    /// screen masks and the stage banner).
    static constexpr int32_t kDrawLayer = 17;
    static constexpr int32_t kPartySlots = 4;
    /// Placement, pixels, each relative to the band (y upward).
    static inline const IceVector3 kPosition = {0.0f, 103.0f, 0.0f};
    static inline const IceVector3 kFramePosition = {0.0f, 9.0f, 0.0f};
    static inline const IceVector3 kFrameScale = {25.0f, 3.125f, 1.0f};
    static inline const IceVector3 kLifeGaugePosition = {-196.0f, -7.0f, 0.0f};
    static inline const IceVector3 kLivesPosition = {-184.0f, -3.0f, 0.0f};
    static inline const IceVector3 kScorePosition = {88.0f, -3.0f, 0.0f};
    static inline const IceVector3 kWeaponPointPosition = {88.0f, -11.0f, 0.0f};
    static constexpr float kFirstFaceX = -112.0f;
    static constexpr float kFaceStep = 48.0f;
    /// The room after the first member for each extra weapon icon it carries.
    static constexpr float kExtraIconStep = 16.0f;
    static constexpr float kFaceY = 11.0f;
    /// Character cells of the rows are 8 pixels wide.
    static constexpr float kCellWidth = 8.0f;
    /// The infinite sign sits this much further right than a digit would.
    static constexpr float kInfiniteShift = 2.0f;
    /// The language whose lives label reads "LIFE"; every other reads "LIVES".
    static constexpr int32_t kLanguageJapanese = 0;
    static constexpr int32_t kLivesDigits = 2;
    static constexpr int32_t kScoreDigits = 7;
    static constexpr int32_t kWeaponPointDigits = 2;

    cHudStage();
    ~cHudStage() override;

    /// What the lives row shows for `lives`: the lives beyond the one in play, never below 0.
    static uint32_t shownLives(int32_t lives) { return lives > 0 ? static_cast<uint32_t>(lives - 1) : 0u; }

    /// Idles until the band ends.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    // Builders. Each widget becomes a child work of the band; a second call keeps or replaces it as said.

    /// The black band behind the rows; kept when it exists.
    void createFrame();
    /// Kept when it exists.
    void createLifeGauge(int32_t vital, int32_t maxVital);
    /// Replaces the lives row: "LIFE" or "LIVES" by the language, and two digits or the infinite sign.
    void createLivesCounter(uint32_t count, bool infinite);
    void createScoreCounter(uint32_t score);
    /// Replaces both weapon-point strings, the points and their maximum.
    void createWeaponPointCounter();
    /// Rebuilds the party row from the record in use and puts a new cursor on it.
    void createPartyFaces();
    void clearPartyFaces();

    // Per-frame values, pushed by the stage event.

    /// Gives the gauge its cell count and walks it toward `vital`, or jumps there when `immediate`.
    /// `bodyCentre` is the player's; the band does not use it.
    virtual void setLifeGauge(int32_t vital, int32_t maxVital, const IceVector3& bodyCentre, bool immediate);
    /// Shows a play time (frames) on the clock; the in-stage band has none, so nothing shows.
    virtual void setPlayTime(float frames);
    /// Moves the cursor onto the icon of party slot `slot` and shows or hides it; nothing for an empty slot.
    virtual void setFaceCursor(int32_t slot, bool visible);
    /// Shows `weapon` on the first icon of slot `slot`, bright when `enabled` and dimmed otherwise; on slot 0
    /// also the first character's extra weapons won from members who fell instead of joining.
    virtual void setWeaponIcons(int32_t slot, int32_t weapon, bool enabled);

    cHudGameBg* getFrame() const { return mFrame.get(); }
    cHudStgPlVitalGauge* getLifeGauge() const { return mLifeGauge.get(); }
    cHudStgDigit* getLivesDigits() const { return mLivesDigits.get(); }
    cHudStgDigit* getScoreDigits() const { return mScoreDigits.get(); }
    cHudStgDigit* getWeaponPointDigits() const { return mWeaponPointDigits.get(); }
    cHudStgDigit* getWeaponPointMaxDigits() const { return mWeaponPointMaxDigits.get(); }
    cHudStgDigit* getClockDigits() const { return mClockDigits.get(); }
    /// Null for a slot outside 0..3 or a member not in the party.
    cHudStgPlCharacterIcon* getPartyIcon(int32_t slot) const;
    cHudStgPlFaceCursor* getFaceCursor() const { return mFaceCursor.get(); }

protected:
    /// Makes a digit string of the band; a test band records what is pushed into them.
    virtual cHudStgDigit* newDigits(uint32_t flags, int32_t digits, const IceVector3& start);

private:
    /// Ends the widget held by `link` and empties it.
    template <class W> static void endChild(IceWeakLink<W>& link);
    /// A fixed-width row of `digits` cells from cell `firstCell` at `position`, in the band's draw layer,
    /// showing `value`.
    cHudStgDigit* makeRow(uint32_t flags, int32_t digits, float firstX, const IceVector3& position,
                          uint32_t value, bool forced);

    IceWeakLink<cHudGameBg> mFrame;
    IceWeakLink<cHudStgPlVitalGauge> mLifeGauge;
    IceWeakLink<cHudStgDigit> mLivesDigits;
    IceWeakLink<cHudStgDigit> mScoreDigits;
    IceWeakLink<cHudStgDigit> mWeaponPointDigits;
    IceWeakLink<cHudStgDigit> mWeaponPointMaxDigits;
    std::array<IceWeakLink<cHudStgPlCharacterIcon>, kPartySlots> mPartyIcons;
    IceWeakLink<cHudStgPlFaceCursor> mFaceCursor;
    IceWeakLink<cHudStgDigit> mClockDigits;
};
