/*
 * Builds a player's icons for the stage HUD: a face showing whether the character lives, a row of
 * sub-weapon icons, and a separate face cursor. Motion names sit in tables by character and by
 * state or sub-weapon, and are hashed once into lookups that answer 0 for any empty or
 * out-of-range entry; a 0 hash hides the picture. cHudStgPlCharacterIcon makes the face and weapon
 * works as its children and, for character 0 when the current record allows, adds one icon per
 * extra-weapon flag that is set. Each icon work keeps its pictures' layer, motion and visibility.
 */
#include "game/hud/cHudStgPlCharacterIcon.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"

#include <array>

namespace cHudStgPlIcons
{
const char* const kFaceMotions[kCharacterCount][kFaceStateCount] = {
    {"Pl01_Live", "Pl01_Death", "Pl01_Live_In", "Pl01_Live_Out", "Pl01_Death_In", "Pl01_Death_Out"},
    {"Pl02_Live", "Pl02_Death", "Pl02_Live_In", "Pl02_Live_Out", "Pl02_Death_In", "Pl02_Death_Out"},
    {"Pl03_Live", "Pl03_Death", "Pl03_Live_In", "Pl03_Live_Out", "Pl03_Death_In", "Pl03_Death_Out"},
    // The set spells the fourth character's dead-in face with a lower-case "in".
    {"Pl04_Live", "Pl04_Death", "Pl04_Live_In", "Pl04_Live_Out", "Pl04_Death_in", "Pl04_Death_Out"},
};

// Column 0 is empty for every character, only character 0 fills columns 5 and 6, and the last
// column is empty everywhere.
const char* const kWeaponOnMotions[kCharacterCount][kSubWeaponCount] = {
    {nullptr, "Pl01_01_On", "Pl01_02_On", "Pl01_03_On", "Pl01_04_On", "Pl01_05_On", "Pl01_06_On", nullptr},
    {nullptr, "Pl02_01_On", "Pl02_02_On", "Pl02_03_On", "Pl02_04_On", nullptr, nullptr, nullptr},
    {nullptr, "Pl03_01_On", "Pl03_02_On", "Pl03_03_On", "Pl03_04_On", nullptr, nullptr, nullptr},
    {nullptr, "Pl04_01_On", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The same shape as the bright table, entry for entry, so weaponMotionHash can test the bright
// form alone.
const char* const kWeaponOffMotions[kCharacterCount][kSubWeaponCount] = {
    {nullptr, "Pl01_01_Off", "Pl01_02_Off", "Pl01_03_Off", "Pl01_04_Off", "Pl01_05_Off", "Pl01_06_Off",
     nullptr},
    {nullptr, "Pl02_01_Off", "Pl02_02_Off", "Pl02_03_Off", "Pl02_04_Off", nullptr, nullptr, nullptr},
    {nullptr, "Pl03_01_Off", "Pl03_02_Off", "Pl03_03_Off", "Pl03_04_Off", nullptr, nullptr, nullptr},
    {nullptr, "Pl04_01_Off", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace
{
template <int32_t Columns> using cHashTable = std::array<std::array<uint32_t, Columns>, kCharacterCount>;

/// The names of a table hashed once; a null name hashes to 0, the empty entry.
template <int32_t Columns> cHashTable<Columns> hashTable(const char* const (&names)[kCharacterCount][Columns])
{
    cHashTable<Columns> hashes{};
    for (int32_t c = 0; c < kCharacterCount; ++c)
    {
        for (int32_t i = 0; i < Columns; ++i)
        {
            hashes[c][i] = IceNameHash(names[c][i]);
        }
    }
    return hashes;
}

template <class Table> uint32_t lookUp(const Table& hashes, int32_t character, int32_t column)
{
    // The column count comes from row 0, since every row of a table has the same length.
    const auto columns = static_cast<int32_t>(hashes[0].size());
    // Negative or too large indices give 0, the same answer as an empty entry, so callers hide the
    // picture.
    if (character < 0 || character >= kCharacterCount || column < 0 || column >= columns)
    {
        return 0;
    }
    return hashes[static_cast<size_t>(character)][static_cast<size_t>(column)];
}
} // namespace

uint32_t faceMotionHash(int32_t character, int32_t state)
{
    // Hashed once, on the first call.
    static const cHashTable<kFaceStateCount> kHashes = hashTable(kFaceMotions);
    return lookUp(kHashes, character, state);
}

uint32_t weaponMotionHash(int32_t character, int32_t subWeapon, bool dimmed)
{
    static const cHashTable<kSubWeaponCount> kOn = hashTable(kWeaponOnMotions);
    static const cHashTable<kSubWeaponCount> kOff = hashTable(kWeaponOffMotions);
    // An entry is empty when its bright form is: the two blocks have the same shape.
    if (lookUp(kOn, character, subWeapon) == 0)
    {
        return 0;
    }
    // Example: character 0 with sub-weapon 6 dimmed gives the hash of Pl01_06_Off; character 1
    // with sub-weapon 5 gives 0 either way.
    return lookUp(dimmed ? kOff : kOn, character, subWeapon);
}
} // namespace cHudStgPlIcons

namespace
{
void placeSeq(IceObjSeq& seq, const IceVector3& position)
{
    seq.getLocalMatrix().setTranslation(position);
}
} // namespace

cHudStgPlFaceIcon::cHudStgPlFaceIcon() : cHudStgParts(kSpriteSet) {}

void cHudStgPlFaceIcon::setDrawLayer(int32_t layer)
{
    // Does nothing until setCharacter has made the face.
    if (mFace)
    {
        mFace->setLayer(layer);
    }
}

void cHudStgPlFaceIcon::setCharacter(int32_t character, const IceVector3& position)
{
    // With the set not loaded no face is made, so setDrawLayer and setState do nothing afterwards.
    if (!isResourceLoaded(kSpriteSet))
    {
        return;
    }
    mFace = createPart(cHudStgPlIcons::faceMotionHash(character, cHudStgPlIcons::kStateLiving));
    placeSeq(*mFace.get(), position);
    // A character outside 0..3 has no living face, so its face stays hidden.
    mFace->setVisible(cHudStgPlIcons::faceMotionHash(character, cHudStgPlIcons::kStateLiving) != 0);
    mCharacter = character;
    mState = cHudStgPlIcons::kStateLiving;
}

void cHudStgPlFaceIcon::setState(int32_t character, int32_t state)
{
    // A repeat of the character and state already shown returns early, so a face pushed every
    // frame does not restart its motion.
    if (!mFace || (character == mCharacter && state == mState))
    {
        return;
    }
    const uint32_t hash = cHudStgPlIcons::faceMotionHash(character, state);
    // An empty entry keeps the old motion but hides the face; the character and state are recorded
    // either way.
    if (hash != 0)
    {
        (void)mFace->play(hash, getLabel(), 0.0f);
    }
    mFace->setVisible(hash != 0);
    mCharacter = character;
    mState = state;
}

cHudStgPlWeaponIcon::cHudStgPlWeaponIcon(int32_t character) : cHudStgParts(kSpriteSet), mCharacter(character)
{
}

cHudStgPlWeaponIcon::~cHudStgPlWeaponIcon()
{
    // Asks each icon still alive to be removed before the list is dropped.
    for (IceWeakLink<IceObjSeq>& icon : mIcons)
    {
        if (icon)
        {
            icon->requestRemove();
        }
    }
    mIcons.clear();
}

IceObjSeq* cHudStgPlWeaponIcon::getIcon(int32_t index) const
{
    return index >= 0 && index < getIconCount() ? mIcons[static_cast<size_t>(index)].get() : nullptr;
}

void cHudStgPlWeaponIcon::setDrawLayer(int32_t layer)
{
    for (const IceWeakLink<IceObjSeq>& icon : mIcons)
    {
        if (icon)
        {
            icon->setLayer(layer);
        }
    }
}

void cHudStgPlWeaponIcon::addIcon(const IceVector3& position)
{
    // Entry 0 of every row is empty: a new icon shows nothing until it is given a weapon.
    IceObjSeq* icon = createPart(cHudStgPlIcons::weaponMotionHash(mCharacter, 0, false));
    placeSeq(*icon, position);
    icon->setVisible(false);
    mIcons.emplace_back(icon);
}

void cHudStgPlWeaponIcon::setWeapon(int32_t index, int32_t subWeapon, bool dimmed)
{
    IceObjSeq* icon = getIcon(index);
    // An index with no icon is ignored.
    if (icon == nullptr)
    {
        return;
    }
    const uint32_t hash = cHudStgPlIcons::weaponMotionHash(mCharacter, subWeapon, dimmed);
    // The band pushes the same weapon every frame: an icon already showing it runs on, since a restart
    // would put its picture back to the motion's first frame each time.
    if (hash != 0 && icon->getCurrentHash() != hash)
    {
        (void)icon->play(hash, getLabel(), 0.0f);
    }
    // A zero hash, from an empty entry or an index out of range, hides the icon.
    icon->setVisible(hash != 0);
}

cHudStgPlFaceCursor::cHudStgPlFaceCursor() : cHudStgParts(kSpriteSet)
{
    // Hashed once, for all cursors.
    static const uint32_t kHash = IceNameHash(kMotion);
    mCursor = createPart(kHash);
}

void cHudStgPlFaceCursor::setDrawLayer(int32_t layer)
{
    if (mCursor)
    {
        mCursor->setLayer(layer);
    }
}

cHudStgPlCharacterIcon::cHudStgPlCharacterIcon(int32_t character)
    : cHudWork(static_cast<uint32_t>(character)), mCharacter(character)
{
    createFaceIcon();
    addWeaponIcon();
    // Only character 0 gets extra icons, and only when hasExtraWeapons allows; every other
    // character has just the one weapon icon.
    if (character != 0 || !hasExtraWeapons())
    {
        return;
    }
    // Not checked for null: hasExtraWeapons has just confirmed that the current record exists.
    const cGameData* record = sDataManager::instance()->getGameData(sDataManager::kCurrentSlot);
    // Icon 0 is the one made above and stays hidden until it is given a weapon; the extras fill
    // icons 1, 2 … in flag order. Example: with flags 0 and 2 set, icon 1 gets kFirstExtraWeapon
    // and icon 2 gets kFirstExtraWeapon + 2.
    int32_t next = 1;
    for (int32_t k = 0; k < kExtraWeaponCount; ++k)
    {
        if (record->isFlag(kFlagFirstExtraWeapon + k))
        {
            addWeaponIcon();
            mWeaponIcon->setWeapon(next++, kFirstExtraWeapon + k, false);
        }
    }
}

cHudStgPlCharacterIcon::~cHudStgPlCharacterIcon()
{
    // The child works are asked to end rather than deleted here, and the links are then cleared.
    if (mFaceIcon)
    {
        mFaceIcon->requestEnd();
    }
    if (mWeaponIcon)
    {
        mWeaponIcon->requestEnd();
    }
    mFaceIcon = nullptr;
    mWeaponIcon = nullptr;
}

bool cHudStgPlCharacterIcon::hasExtraWeapons()
{
    const sGameManager* game = sGameManager::instance();
    const sDataManager* data = sDataManager::instance();
    // Null managers are allowed: no data manager means no record, and no game manager counts as
    // not boss rush.
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    // Without a record in use there is nothing to read the extra weapons from.
    return record != nullptr && (game == nullptr || !game->isBossRush()) &&
           record->getGameType() != kGameTypeWithoutExtras;
}

int32_t cHudStgPlCharacterIcon::countExtraWeapons()
{
    // The same conditions as in the constructor but without its character check, so the count is
    // the same for every character.
    if (!hasExtraWeapons())
    {
        return 0;
    }
    const cGameData* record = sDataManager::instance()->getGameData(sDataManager::kCurrentSlot);
    int32_t count = 0;
    for (int32_t k = 0; k < kExtraWeaponCount; ++k)
    {
        count += record->isFlag(kFlagFirstExtraWeapon + k) ? 1 : 0;
    }
    return count;
}

void cHudStgPlCharacterIcon::createFaceIcon()
{
    // Reuses an existing face work, so a second call only sets the character again.
    if (!mFaceIcon)
    {
        cHudStgPlFaceIcon* face = new cHudStgPlFaceIcon;
        addChildWork(face, nullptr);
        mFaceIcon = face;
    }
    mFaceIcon->setCharacter(mCharacter, {0.0f, 0.0f, 0.0f});
}

void cHudStgPlCharacterIcon::addWeaponIcon()
{
    if (!mWeaponIcon)
    {
        cHudStgPlWeaponIcon* weapons = new cHudStgPlWeaponIcon(mCharacter);
        addChildWork(weapons, nullptr);
        mWeaponIcon = weapons;
    }
    // Each new icon goes one kWeaponIconStep along from the last: the third icon sits at
    // kWeaponIconX + 2 × kWeaponIconStep.
    const float x = kWeaponIconX + kWeaponIconStep * static_cast<float>(mWeaponIcon->getIconCount());
    mWeaponIcon->addIcon({x, kWeaponIconY, 0.0f});
}
