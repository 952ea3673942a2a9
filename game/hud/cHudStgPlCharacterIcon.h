#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/hud/cHudStgParts.h"

#include <cstdint>
#include <vector>

class IceObjSeq;

/// The motions of the party row's pictures. The sprite sets are keyed by the hashes of these names, so
/// every name stands exactly as the sets spell it ("Pl04_Death_in" included).
namespace cHudStgPlIcons
{
constexpr int32_t kCharacterCount = 4;
/// Face states: living, dead, living in, living out, dead in, dead out.
constexpr int32_t kFaceStateCount = 6;
constexpr int32_t kStateLiving = 0;
constexpr int32_t kStateDead = 1;
/// Sub-weapons 0..7; 0 is none.
constexpr int32_t kSubWeaponCount = 8;

extern const char* const kFaceMotions[kCharacterCount][kFaceStateCount];
/// Empty entries (null) have no icon.
extern const char* const kWeaponOnMotions[kCharacterCount][kSubWeaponCount];
extern const char* const kWeaponOffMotions[kCharacterCount][kSubWeaponCount];

/// The hash of a face motion; 0 for a character or state outside the table.
uint32_t faceMotionHash(int32_t character, int32_t state);
/// The hash of a weapon icon, dimmed or bright; 0 when the entry is empty or outside the table.
uint32_t weaponMotionHash(int32_t character, int32_t subWeapon, bool dimmed);
} // namespace cHudStgPlIcons

/// A party member's face: one picture of the face set, living or dead, with its in and out animations.
class cHudStgPlFaceIcon : public cHudStgParts
{
public:
    static constexpr const char* kSpriteSet = "IconFace00.osb";

    cHudStgPlFaceIcon();
    ~cHudStgPlFaceIcon() override = default;

    void setDrawLayer(int32_t layer) override;
    /// Makes the face picture (living) of `character` at `position`. Without the face set loaded no
    /// picture is made and the icon stays empty.
    void setCharacter(int32_t character, const IceVector3& position);
    /// Plays the face of (`character`, `state`) from its start; nothing when that pair is the one shown or
    /// when the icon has no picture. A pair outside the table hides the face.
    void setState(int32_t character, int32_t state);

    IceObjSeq* getFace() const { return mFace.get(); }
    int32_t getCharacter() const { return mCharacter; }
    int32_t getState() const { return mState; }

private:
    IceWeakLink<IceObjSeq> mFace;
    int32_t mCharacter = -1;
    int32_t mState = -1;
};

/// A member's sub-weapon icons in a row: the icon of the weapon held, then the first character's extra
/// weapons. Every icon starts hidden.
class cHudStgPlWeaponIcon : public cHudStgParts
{
public:
    static constexpr const char* kSpriteSet = "IconWeapon00.osb";

    explicit cHudStgPlWeaponIcon(int32_t character);
    ~cHudStgPlWeaponIcon() override;

    void setDrawLayer(int32_t layer) override;
    /// Appends a hidden icon at `position`.
    void addIcon(const IceVector3& position);
    /// Shows `subWeapon` on icon `index`, dimmed ("_Off") or bright ("_On"); hides the icon when the
    /// character has no icon for that weapon. Nothing for an icon that does not exist.
    void setWeapon(int32_t index, int32_t subWeapon, bool dimmed);

    int32_t getCharacter() const { return mCharacter; }
    int32_t getIconCount() const { return static_cast<int32_t>(mIcons.size()); }
    IceObjSeq* getIcon(int32_t index) const;

private:
    int32_t mCharacter;
    std::vector<IceWeakLink<IceObjSeq>> mIcons;
};

/// The cursor over the face of the character in play.
class cHudStgPlFaceCursor : public cHudStgParts
{
public:
    static constexpr const char* kSpriteSet = "IconFace00.osb";
    static constexpr const char* kMotion = "Cursor";

    cHudStgPlFaceCursor();
    ~cHudStgPlFaceCursor() override = default;

    void setDrawLayer(int32_t layer) override;

    IceObjSeq* getCursor() const { return mCursor.get(); }

private:
    IceWeakLink<IceObjSeq> mCursor;
};

/// One member of the party row: the face and, below it to the right, the sub-weapon icons.
class cHudStgPlCharacterIcon : public cHudWork
{
public:
    /// Where the first weapon icon sits from the face, and the step to the next one (pixels).
    static constexpr float kWeaponIconX = 20.0f;
    static constexpr float kWeaponIconStep = 16.0f;
    static constexpr float kWeaponIconY = -13.0f;
    /// Progress flags of the first character's extra weapons 4, 5, 6, in that order.
    static constexpr int32_t kFlagFirstExtraWeapon = 20;
    static constexpr int32_t kExtraWeaponCount = 3;
    static constexpr int32_t kFirstExtraWeapon = 4;
    /// The game type whose first character carries no extra weapons.
    static constexpr int32_t kGameTypeWithoutExtras = 2;

    /// The face and the weapon icon of `character`; the first character also gets an icon for every
    /// extra weapon it holds, unless in a boss rush or game type 2.
    explicit cHudStgPlCharacterIcon(int32_t character);
    ~cHudStgPlCharacterIcon() override;

    /// The first character holds extra weapons in this run (boss rush and game type 2 have none).
    static bool hasExtraWeapons();
    /// How many of the extra weapons the first character holds (0 when it has none in this run).
    static int32_t countExtraWeapons();

    /// Makes the face icon when there is none and shows the character's living face on it.
    void createFaceIcon();
    /// Makes the weapon icon when there is none and appends one icon to it.
    void addWeaponIcon();

    int32_t getCharacter() const { return mCharacter; }
    cHudStgPlFaceIcon* getFaceIcon() const { return mFaceIcon.get(); }
    cHudStgPlWeaponIcon* getWeaponIcon() const { return mWeaponIcon.get(); }

private:
    int32_t mCharacter;
    IceWeakLink<cHudStgPlFaceIcon> mFaceIcon;
    IceWeakLink<cHudStgPlWeaponIcon> mWeaponIcon;
};
