/*
 * Tests the player character icon in the stage HUD. It checks the motion-name tables and their
 * hash lookups, and that every named motion exists in the loaded face and weapon sets. It checks
 * how the face icon changes state and how the weapon icon shows bright or dimmed pictures. It also
 * checks how the combined icon builds a face and a row of weapon icons from the record's flags,
 * boss rush and game type. shownIcon maps a picture's current hash back to its table name, so each
 * expectation is a readable motion name.
 */
#include "game/hud/cHudStgPlCharacterIcon.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/hud/cHudStageTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
namespace icons = cHudStgPlIcons;

/// What a picture shows: its motion's name from the tables, "-" when hidden, "!" when missing.
std::string shownIcon(const IceObjSeq* seq)
{
    if (seq == nullptr)
    {
        return "!";
    }
    if (!seq->getOwnVisible())
    {
        return "-";
    }
    // Every character's faces are scanned, then both weapon tables, skipping their null entries. A
    // hash found in none of them reads "?".
    for (int32_t c = 0; c < icons::kCharacterCount; ++c)
    {
        for (int32_t s = 0; s < icons::kFaceStateCount; ++s)
        {
            if (seq->getCurrentHash() == IceNameHash(icons::kFaceMotions[c][s]))
            {
                return icons::kFaceMotions[c][s];
            }
        }
        for (int32_t w = 0; w < icons::kSubWeaponCount; ++w)
        {
            for (const auto* table : {&icons::kWeaponOnMotions, &icons::kWeaponOffMotions})
            {
                const char* name = (*table)[c][w];
                if (name != nullptr && seq->getCurrentHash() == IceNameHash(name))
                {
                    return name;
                }
            }
        }
    }
    return "?";
}

using cHudStgPlIconTest = cHudStageTest;
} // namespace

TEST(cHudStgPlIcons, TablesAnswerTheSetsSpellingAndNothingOutsideThem)
{
    // A face hash is picked by character row and state column. For weapons, false selects the On
    // motion and true selects Off. Characters -1 and 4 and columns -1 and 6 give 0 for faces.
    EXPECT_EQ(icons::faceMotionHash(3, 4), IceNameHash("Pl04_Death_in")) << "the lower-case spelling stays";
    EXPECT_EQ(icons::faceMotionHash(0, 0), IceNameHash("Pl01_Live"));
    EXPECT_EQ(icons::faceMotionHash(2, 5), IceNameHash("Pl03_Death_Out"));
    EXPECT_EQ(icons::weaponMotionHash(0, 6, false), IceNameHash("Pl01_06_On"));
    EXPECT_EQ(icons::weaponMotionHash(1, 4, true), IceNameHash("Pl02_04_Off"));
    struct Case
    {
        int32_t character, column;
    };
    for (const Case& c : {Case{-1, 0}, Case{4, 0}, Case{0, -1}, Case{0, 6}, Case{100, 2}})
    {
        EXPECT_EQ(icons::faceMotionHash(c.character, c.column), 0u) << c.character << "," << c.column;
    }
    // Each listed pair hashes to 0 in both On and Off. Some of these pairs lie inside the table's
    // bounds, such as (1, 5) and (3, 2), where the character has no entry.
    for (const Case& c :
         {Case{0, 0}, Case{0, 7}, Case{1, 5}, Case{3, 2}, Case{-1, 1}, Case{4, 1}, Case{0, 8}, Case{0, -1}})
    {
        EXPECT_EQ(icons::weaponMotionHash(c.character, c.column, false), 0u)
            << c.character << "," << c.column;
        EXPECT_EQ(icons::weaponMotionHash(c.character, c.column, true), 0u) << c.character << "," << c.column;
    }
}

TEST_F(cHudStgPlIconTest, TheDataSetHoldsEveryPictureTheTablesName)
{
    // Indices 2 and 3 are IconFace00 and IconWeapon00 in the fixture's kHudSets order, so
    // reordering that list breaks this test.
    const auto* faces = dynamic_cast<IceResUpdaterLoadOSB*>(mLoaders[2].get());
    const auto* weapons = dynamic_cast<IceResUpdaterLoadOSB*>(mLoaders[3].get());
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(weapons, nullptr);
    const auto has = [](const IceResUpdaterLoadOSB* set, const char* name)
    {
        IceObjSeqData::Sequence seq;
        // findSequence looks the name's hash up in the loaded set's sequence data.
        return IceObjSeqData(set->resObjSeq()->data().get()).findSequence(IceNameHash(name), seq);
    };
    for (int32_t c = 0; c < icons::kCharacterCount; ++c)
    {
        for (const char* name : icons::kFaceMotions[c])
        {
            EXPECT_TRUE(has(faces, name)) << name;
        }
        for (int32_t w = 0; w < icons::kSubWeaponCount; ++w)
        {
            for (const auto* table : {&icons::kWeaponOnMotions, &icons::kWeaponOffMotions})
            {
                if (const char* name = (*table)[c][w])
                {
                    EXPECT_TRUE(has(weapons, name)) << name;
                }
            }
        }
    }
    EXPECT_TRUE(has(faces, cHudStgPlFaceCursor::kMotion));
}

TEST_F(cHudStgPlIconTest, FaceStatesPlayOncePerPairAndHideOutsideTheTable)
{
    // The icon has no picture until setCharacter creates one on the Live motion at the given
    // offset.
    cHudStgPlFaceIcon* face = place(new cHudStgPlFaceIcon, 19);
    EXPECT_EQ(face->getFace(), nullptr);
    face->setCharacter(3, {5.0f, 6.0f, 0.0f});
    ASSERT_NE(face->getFace(), nullptr);
    EXPECT_EQ(shownIcon(face->getFace()), "Pl04_Live");
    EXPECT_FLOAT_EQ(face->getFace()->getLocalMatrix().getTranslation().x, 5.0f);

    face->setState(3, 4);
    EXPECT_EQ(shownIcon(face->getFace()), "Pl04_Death_in");
    // Hidden behind the icon's back: a second call with the same pair must not touch the picture.
    face->getFace()->setVisible(false);
    // Repeating the same pair leaves the hidden picture untouched, while a new state plays again.
    face->setState(3, 4);
    EXPECT_EQ(shownIcon(face->getFace()), "-") << "the same pair plays once";
    face->setState(3, 1);
    EXPECT_EQ(shownIcon(face->getFace()), "Pl04_Death");

    for (const auto& [character, state] :
         {std::pair{4, 0}, std::pair{-1, 1}, std::pair{0, 6}, std::pair{2, -1}})
    {
        // Resetting to (0, 0) first makes each out-of-range pair a change. Every such pair hides
        // the picture.
        face->setState(0, 0);
        face->setState(character, state);
        EXPECT_EQ(shownIcon(face->getFace()), "-") << character << "," << state;
    }

    face->setDrawLayer(10);
    EXPECT_EQ(face->getFace()->getLayer(), 10);
}

TEST_F(cHudStgPlIconTest, AFaceWithoutItsSetHasNoPictureAndIgnoresStates)
{
    // After unloading the sets, setCharacter makes no picture, and setState is ignored, so the
    // state stays -1.
    mLoaders.clear();
    step(2);
    ASSERT_FALSE(cWork::isResourceLoaded(cHudStgPlFaceIcon::kSpriteSet));
    cHudStgPlFaceIcon* face = place(new cHudStgPlFaceIcon, 19);
    face->setCharacter(0, {});
    EXPECT_EQ(face->getFace(), nullptr);
    face->setState(0, 1);
    face->setDrawLayer(10);
    EXPECT_EQ(face->getFace(), nullptr);
    EXPECT_EQ(face->getState(), -1) << "no state is taken without a picture";
}

TEST_F(cHudStgPlIconTest, WeaponIconsShowBrightOrDimmedAndHideWhatTheCharacterLacks)
{
    cHudStgPlWeaponIcon* weapons = place(new cHudStgPlWeaponIcon(1), 19);
    weapons->addIcon({20.0f, -13.0f, 0.0f});
    ASSERT_EQ(weapons->getIconCount(), 1);
    EXPECT_EQ(shownIcon(weapons->getIcon(0)), "-") << "a new icon shows nothing";
    EXPECT_FLOAT_EQ(weapons->getIcon(0)->getLocalMatrix().getTranslation().y, -13.0f);

    struct Case
    {
        int32_t weapon;
        bool dimmed;
        const char* want;
    };
    // Character 1 has weapons 2 and 4 but not 0 or 5, and 8 and -3 are outside the table, so those
    // cases hide the icon.
    const Case cases[] = {
        {2, false, "Pl02_02_On"}, {2, true, "Pl02_02_Off"}, {0, false, "-"},  {4, true, "Pl02_04_Off"},
        {5, false, "-"},          {8, false, "-"},          {-3, false, "-"},
    };
    for (const Case& c : cases)
    {
        // Every case starts from the same shown weapon before switching to its own.
        weapons->setWeapon(0, 3, false);
        weapons->setWeapon(0, c.weapon, c.dimmed);
        EXPECT_EQ(shownIcon(weapons->getIcon(0)), c.want) << c.weapon << (c.dimmed ? " dimmed" : "");
    }
    weapons->setWeapon(0, 1, false);
    // Icon indices 1 and -1 are beyond the single icon: both calls are ignored and no icon is
    // added.
    weapons->setWeapon(1, 2, false);
    weapons->setWeapon(-1, 2, false);
    EXPECT_EQ(shownIcon(weapons->getIcon(0)), "Pl02_01_On") << "an icon beyond the count is left alone";
    EXPECT_EQ(weapons->getIconCount(), 1);

    cHudStgPlWeaponIcon* stranger = place(new cHudStgPlWeaponIcon(7), 19);
    stranger->addIcon({});
    stranger->setWeapon(0, 1, false);
    EXPECT_EQ(shownIcon(stranger->getIcon(0)), "-") << "a character outside the table shows nothing";
}

TEST_F(cHudStgPlIconTest, TheFirstCharacterGetsAnIconPerExtraWeaponItHolds)
{
    // With flags 20 and 22 set, character 0 gets three icons 16 px apart starting at x 20, y -13.
    // The first icon is hidden and the other two show weapons 04 and 06. countExtraWeapons counts
    // those 2.
    mRecord->setFlag(20);
    mRecord->setFlag(22);
    cHudStgPlCharacterIcon* icon = place(new cHudStgPlCharacterIcon(0), 19);
    ASSERT_NE(icon->getFaceIcon(), nullptr);
    EXPECT_EQ(shownIcon(icon->getFaceIcon()->getFace()), "Pl01_Live");
    cHudStgPlWeaponIcon* weapons = icon->getWeaponIcon();
    ASSERT_NE(weapons, nullptr);
    ASSERT_EQ(weapons->getIconCount(), 3);
    const float xs[] = {20.0f, 36.0f, 52.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(weapons->getIcon(i)->getLocalMatrix().getTranslation().x, xs[i]) << i;
        EXPECT_FLOAT_EQ(weapons->getIcon(i)->getLocalMatrix().getTranslation().y, -13.0f) << i;
    }
    EXPECT_EQ(shownIcon(weapons->getIcon(0)), "-");
    EXPECT_EQ(shownIcon(weapons->getIcon(1)), "Pl01_04_On");
    EXPECT_EQ(shownIcon(weapons->getIcon(2)), "Pl01_06_On");
    EXPECT_EQ(cHudStgPlCharacterIcon::countExtraWeapons(), 2);

    EXPECT_EQ(place(new cHudStgPlCharacterIcon(1), 19)->getWeaponIcon()->getIconCount(), 1)
        << "only the first character carries extra weapons";

    // Under boss rush, the first character gets only one icon and the extra count is 0. Boss rush
    // is turned off again at the end of this block.
    sGameManager::instance()->setBossRush(true, false, false);
    EXPECT_EQ(place(new cHudStgPlCharacterIcon(0), 19)->getWeaponIcon()->getIconCount(), 1) << "boss rush";
    EXPECT_EQ(cHudStgPlCharacterIcon::countExtraWeapons(), 0);
    sGameManager::instance()->setBossRush(false, false, false);

    // Game type 2 likewise yields no extra weapons, even with flag 20 set.
    mRecord->startNewGame(2, 0);
    mRecord->setFlag(20);
    EXPECT_EQ(place(new cHudStgPlCharacterIcon(0), 19)->getWeaponIcon()->getIconCount(), 1) << "game type 2";
    EXPECT_EQ(cHudStgPlCharacterIcon::countExtraWeapons(), 0);
}

TEST_F(cHudStgPlIconTest, EndingAnIconEndsItsFaceAndWeapons)
{
    cHudStgPlCharacterIcon* icon = place(new cHudStgPlCharacterIcon(2), 19);
    IceWeakLink<cHudStgPlFaceIcon> face = icon->getFaceIcon();
    IceWeakLink<cHudStgPlWeaponIcon> weapons = icon->getWeaponIcon();
    IceWeakLink<IceObjSeq> picture = weapons->getIcon(0);
    // Within three frames of ending the icon, its face, its weapon icon and that icon's picture
    // are all gone.
    icon->requestEnd();
    step(3);
    EXPECT_FALSE(face);
    EXPECT_FALSE(weapons);
    EXPECT_FALSE(picture);
}
