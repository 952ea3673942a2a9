/*
 * Checks the in-stage HUD band, meaning its frame, life gauge, lives, score and weapon-point digit
 * rows, and the party faces with their weapon icons and cursor. Each test builds the band through
 * its create calls or setters and then reads back each widget's position, cell contents and sprite
 * sequence hashes. The helpers turn sprite state into comparable values: a string of shown cells,
 * a local x, a motion position or a weapon motion name. Game records set through the fixture
 * decide which party members appear and how many extra weapon icons the first member gets, so
 * every case starts a new game before building.
 */
#include "game/hud/cHudStage.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/hud/cHudGameBg.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/hud/cHudStgPlVitalGauge.h"
#include "tests/game/hud/cHudStageTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
/// The cells of a digit row: the digits shown, 'M' the infinite sign, '-' a hidden cell.
std::string cellsOf(const cHudStgDigit& row)
{
    // Each cell reads '-' when hidden, 'M' for the "Mugen" sequence, the matching digit otherwise,
    // and '?' when nothing matches.
    std::string out;
    for (int32_t i = 0; i < row.getDigitCount(); ++i)
    {
        const IceObjSeq* seq = row.getDigit(i);
        char c = '?';
        if (!seq->getOwnVisible())
        {
            c = '-';
        }
        else if (seq->getCurrentHash() == IceNameHash("Mugen"))
        {
            c = 'M';
        }
        // The visibility test is repeated so that a hidden cell whose sequence is still a digit
        // stays '-'.
        for (char d = '0'; d <= '9'; ++d)
        {
            if (seq->getOwnVisible() && seq->getCurrentHash() == IceNameHash(std::string(1, d).c_str()))
            {
                c = d;
            }
        }
        out += c;
    }
    return out;
}

// The x of a sprite's local matrix, which the tests compare with offsets inside a row.
float xOf(const IceObjSeq* seq)
{
    return seq->getLocalMatrix().getTranslation().x;
}

// The position held by a work's motion, used for widgets placed relative to their parent.
IceVector3 posOf(cWork* work)
{
    return work->getMotion().getPosition();
}

/// The motion a weapon icon shows, or "-" hidden.
std::string weaponShown(const cHudStgPlWeaponIcon& weapons, int32_t i)
{
    // Searches both the bright and the dimmed motion tables for every character and sub-weapon,
    // and returns the first name whose hash matches. Null table entries are skipped, and a visible
    // icon that matches no name gives "?".
    const IceObjSeq* icon = weapons.getIcon(i);
    if (icon == nullptr || !icon->getOwnVisible())
    {
        return "-";
    }
    for (int32_t c = 0; c < cHudStgPlIcons::kCharacterCount; ++c)
    {
        for (int32_t w = 0; w < cHudStgPlIcons::kSubWeaponCount; ++w)
        {
            for (const auto* table : {&cHudStgPlIcons::kWeaponOnMotions, &cHudStgPlIcons::kWeaponOffMotions})
            {
                const char* name = (*table)[c][w];
                if (name != nullptr && icon->getCurrentHash() == IceNameHash(name))
                {
                    return name;
                }
            }
        }
    }
    return "?";
}

class cHudStageBandTest : public cHudStageTest
{
protected:
    // Each test's band sits on the band's own scene layer, and the constructor alone builds no
    // widget.
    cHudStage* makeHud() { return place(new cHudStage, cHudStage::kSceneLayer); }
};
} // namespace

TEST_F(cHudStageBandTest, BuildsEveryRowWhereThePlacementPutsIt)
{
    cHudStage* hud = makeHud();
    EXPECT_EQ(hud->getTypeIndex(), cHudStage::kTypeIndex);
    EXPECT_FLOAT_EQ(posOf(hud).y, 103.0f);
    EXPECT_EQ(hud->getFrame(), nullptr) << "the constructor builds nothing";

    hud->createFrame();
    hud->createLifeGauge(5, 8);
    hud->createLivesCounter(3, false);
    hud->createScoreCounter(1234);
    hud->createWeaponPointCounter();
    hud->createPartyFaces();

    ASSERT_NE(hud->getFrame(), nullptr);
    EXPECT_FLOAT_EQ(posOf(hud->getFrame()).y, 9.0f);
    // The frame is a single stretched sprite: scaled 25 by 3.125 and given a red modulation of 0.
    EXPECT_FLOAT_EQ(hud->getFrame()->getMotion().getValue(IceObjMotion::kScaleX), 25.0f);
    EXPECT_FLOAT_EQ(hud->getFrame()->getMotion().getValue(IceObjMotion::kScaleY), 3.125f);
    EXPECT_FLOAT_EQ(hud->getFrame()->getMotion().getValue(IceObjMotion::kModR), 0.0f);
    EXPECT_EQ(hud->getFrame()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Debug"));
    EXPECT_EQ(hud->getFrame()->getSeq().getObjSeq()->getLayer(), cHudStage::kDrawLayer);

    ASSERT_NE(hud->getLifeGauge(), nullptr);
    EXPECT_FLOAT_EQ(posOf(hud->getLifeGauge()).x, -196.0f);
    EXPECT_EQ(hud->getLifeGauge()->getCellCount(), 8);
    EXPECT_EQ(hud->getLifeGauge()->getDrawLayer(), cHudStage::kDrawLayer);

    struct Row
    {
        const char* name;
        cHudStgDigit* row;
        IceVector3 at;
        float firstDigitX;
        std::vector<std::pair<const char*, float>> labels;
        const char* cells;
    };
    // Each row gives its offset from the band, where its first digit sits, its label parts with
    // their x values, and the cells expected. Score 1234 fills seven cells with leading zeros.
    const Row rows[] = {
        {"lives", hud->getLivesDigits(), {-184, -3, 0}, 44, {{"LIFE", 16}, {"Equal", 36}}, "03"},
        {"score", hud->getScoreDigits(), {88, -3, 0}, 60, {{"SCORE", 20}, {"Equal", 44}}, "0001234"},
        {"weapon", hud->getWeaponPointDigits(), {88, -11, 0}, 76, {{"WEAPON", 24}, {"Equal", 52}}, "00"},
        {"maximum", hud->getWeaponPointMaxDigits(), {88, -11, 0}, 100, {{"Slash", 92}}, "00"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.row, nullptr);
        EXPECT_EQ(r.row->getParent(), hud);
        EXPECT_FLOAT_EQ(posOf(r.row).x, r.at.x);
        EXPECT_FLOAT_EQ(posOf(r.row).y, r.at.y);
        EXPECT_FLOAT_EQ(xOf(r.row->getDigit(0)), r.firstDigitX);
        // Digits sit 8 apart, so the second one is 8 to the right of the first.
        EXPECT_FLOAT_EQ(xOf(r.row->getDigit(1)), r.firstDigitX + 8.0f);
        EXPECT_EQ(cellsOf(*r.row), r.cells);
        EXPECT_EQ(r.row->getDrawLayer(), cHudStage::kDrawLayer);
        ASSERT_EQ(r.row->getLabelCount(), static_cast<int32_t>(r.labels.size()));
        for (int32_t i = 0; i < r.row->getLabelCount(); ++i)
        {
            EXPECT_EQ(r.row->getLabelPart(i)->getCurrentHash(), IceNameHash(r.labels[i].first)) << i;
            EXPECT_FLOAT_EQ(xOf(r.row->getLabelPart(i)), r.labels[i].second) << r.labels[i].first;
            EXPECT_EQ(r.row->getLabelPart(i)->getLayer(), cHudStage::kDrawLayer) << r.labels[i].first;
        }
    }
    ASSERT_NE(hud->getFaceCursor(), nullptr);
    EXPECT_EQ(hud->getFaceCursor()->getCursor()->getCurrentHash(), IceNameHash("Cursor"));
    EXPECT_EQ(hud->getFaceCursor()->getCursor()->getLayer(), cHudStage::kDrawLayer);
    ASSERT_NE(hud->getPartyIcon(0), nullptr);
    EXPECT_EQ(hud->getPartyIcon(0)->getFaceIcon()->getFace()->getLayer(), cHudStage::kDrawLayer);
    EXPECT_EQ(hud->getPartyIcon(0)->getWeaponIcon()->getIcon(0)->getLayer(), cHudStage::kDrawLayer);
    EXPECT_EQ(hud->getClockDigits(), nullptr) << "the band has no clock";
    // The band has no clock row, and the call is still made with nothing to update.
    hud->setPlayTime(1000.0f);
}

TEST_F(cHudStageBandTest, TheLivesRowFollowsTheLanguageAndItsForm)
{
    cHudStage* hud = makeHud();
    struct Case
    {
        int32_t language;
        bool infinite;
        const char* label;
        float equalX, firstDigitX;
        const char* cells;
    };
    // Language 0 labels "LIFE". Languages 1 and 2 label "LIVES", which is wider, so "Equal" and
    // the digits move right by 8. The infinite form puts its sign 2 further right again and hides
    // the second cell.
    const Case cases[] = {
        {0, false, "LIFE", 36, 44, "02"},  {1, false, "LIVES", 44, 52, "02"},
        {2, false, "LIVES", 44, 52, "02"}, {0, true, "LIFE", 36, 46, "M-"},
        {1, true, "LIVES", 44, 54, "M-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.language) + (c.infinite ? " infinite" : ""));
        sDataManager::instance()->getSystemData()->setLanguage(c.language);
        IceWeakLink<cHudStgDigit> before = hud->getLivesDigits();
        hud->createLivesCounter(2, c.infinite);
        cHudStgDigit* row = hud->getLivesDigits();
        ASSERT_NE(row, nullptr);
        // The first pass has no earlier row, so an empty link also passes.
        EXPECT_TRUE(!before || before->isEndRequested()) << "the previous row ends";
        EXPECT_EQ(row->getLabelPart(0)->getCurrentHash(), IceNameHash(c.label));
        EXPECT_FLOAT_EQ(xOf(row->getLabelPart(0)), 16.0f);
        EXPECT_FLOAT_EQ(xOf(row->getLabelPart(1)), c.equalX);
        EXPECT_FLOAT_EQ(xOf(row->getDigit(0)), c.firstDigitX);
        EXPECT_EQ(cellsOf(*row), c.cells);
        // A later value shows in the normal form, while the infinite form keeps "M-".
        row->setValue(57, false);
        EXPECT_EQ(cellsOf(*row), c.infinite ? "M-" : "57")
            << "the infinite form shows the sign whatever comes";
    }
}

TEST_F(cHudStageBandTest, BuildersKeepOrReplaceAndLargeValuesShowNines)
{
    cHudStage* hud = makeHud();
    hud->createFrame();
    hud->createLifeGauge(4, 10);
    cHudGameBg* frame = hud->getFrame();
    cHudStgPlVitalGauge* gauge = hud->getLifeGauge();
    hud->createFrame();
    hud->createLifeGauge(2, 5);
    // The frame and gauge builders keep the first widget. The second gauge call's 5 cells are
    // ignored, so the count stays 10.
    EXPECT_EQ(hud->getFrame(), frame) << "the first frame stays";
    EXPECT_EQ(hud->getLifeGauge(), gauge) << "the first gauge stays";
    EXPECT_EQ(gauge->getCellCount(), 10);

    hud->createScoreCounter(12345678);
    // Seven cells cannot show 12345678, so the row shows its largest value, 9999999, both when
    // built and through setValue.
    EXPECT_EQ(cellsOf(*hud->getScoreDigits()), "9999999");
    IceWeakLink<cHudStgDigit> firstScore = hud->getScoreDigits();
    hud->createScoreCounter(0);
    EXPECT_NE(hud->getScoreDigits(), firstScore.get()) << "a score row is replaced";
    EXPECT_EQ(cellsOf(*hud->getScoreDigits()), "0000000");
    hud->getScoreDigits()->setValue(10'000'000, false);
    EXPECT_EQ(cellsOf(*hud->getScoreDigits()), "9999999");

    hud->createLivesCounter(150, false);
    EXPECT_EQ(cellsOf(*hud->getLivesDigits()), "99");
    // shownLives gives one fewer than the count and never less than 0: 4 gives 3, while 1, 0 and
    // -4 all give 0.
    hud->createLivesCounter(cHudStage::shownLives(0), false);
    EXPECT_EQ(cellsOf(*hud->getLivesDigits()), "00") << "no lives left shows 0, not 99";
    EXPECT_EQ(cHudStage::shownLives(0), 0u);
    EXPECT_EQ(cHudStage::shownLives(-4), 0u);
    EXPECT_EQ(cHudStage::shownLives(1), 0u);
    EXPECT_EQ(cHudStage::shownLives(4), 3u);

    // Two frames let the replaced score row finish ending, which clears the weak link.
    step(2);
    EXPECT_FALSE(firstScore) << "the replaced row is gone";
}

TEST_F(cHudStageBandTest, ThePartyRowLeavesRoomForTheFirstMembersExtraWeapons)
{
    struct Case
    {
        const char* name;
        int32_t gameType;
        bool bossRush;
        std::vector<int32_t> extraFlags;
        std::vector<int32_t> joined;
        float xs[4];
        int32_t firstIcons;
    };
    // kNone marks a slot that must have no icon.
    constexpr float kNone = 1e9f;
    // Slots are normally 48 apart from -112. Each extra weapon flag from 20 to 22 adds an icon to
    // member 0 and pushes the later slots 16 to the right: two extras move slot 2 from -64 to -32,
    // and one extra moves slot 1 from -64 to -48. Boss rush and game type 2 ignore the flags.
    const Case cases[] = {
        {"members 0 and 2", 0, false, {}, {2}, {-112, kNone, -64, kNone}, 1},
        {"0 and 2, two extra weapons", 0, false, {20, 22}, {2}, {-112, kNone, -32, kNone}, 3},
        {"full party, one extra weapon", 0, false, {21}, {1, 2, 3}, {-112, -48, 0, 48}, 2},
        {"boss rush: no extras, no room", 0, true, {20, 21, 22}, {2}, {-112, kNone, -64, kNone}, 1},
        {"game type 2: no extras, no room", 2, false, {20, 21, 22}, {2}, {-112, kNone, -64, kNone}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mRecord->startNewGame(c.gameType, 0);
        for (int32_t flag : c.extraFlags)
        {
            mRecord->setFlag(flag);
        }
        joinMembers(c.joined);
        sGameManager::instance()->setBossRush(c.bossRush, false, false);
        cHudStage* hud = makeHud();
        hud->createPartyFaces();
        for (int32_t i = 0; i < cHudStage::kPartySlots; ++i)
        {
            cHudStgPlCharacterIcon* icon = hud->getPartyIcon(i);
            if (c.xs[i] == kNone)
            {
                EXPECT_EQ(icon, nullptr) << "slot " << i;
                continue;
            }
            ASSERT_NE(icon, nullptr) << "slot " << i;
            EXPECT_FLOAT_EQ(posOf(icon).x, c.xs[i]) << "slot " << i;
            EXPECT_FLOAT_EQ(posOf(icon).y, 11.0f) << "slot " << i;
            EXPECT_EQ(icon->getCharacter(), i);
        }
        EXPECT_EQ(hud->getPartyIcon(0)->getWeaponIcon()->getIconCount(), c.firstIcons);
        // Each case ends its band, and boss rush is switched back off so that the next case starts
        // from the normal game.
        hud->requestEnd();
        sGameManager::instance()->setBossRush(false, false, false);
    }
}

TEST_F(cHudStageBandTest, TheSettersActOnMembersPresentOnly)
{
    joinMembers({2});
    cHudStage* hud = makeHud();
    hud->createPartyFaces();
    cHudStgPlFaceCursor* cursor = hud->getFaceCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_FLOAT_EQ(posOf(cursor).x, 0.0f) << "the cursor waits at the origin";
    EXPECT_FALSE(cursor->getOwnVisible()) << "hidden until it is put on a face";
    hud->setFaceCursor(1, true);
    // Character 1 is not in the party, so it has no face and the cursor stays hidden.
    EXPECT_FALSE(cursor->getOwnVisible()) << "a character in play without a face in the row marks none";

    hud->setFaceCursor(2, true);
    EXPECT_FLOAT_EQ(posOf(cursor).x, -64.0f);
    EXPECT_FLOAT_EQ(posOf(cursor).y, 11.0f);
    EXPECT_TRUE(cursor->getOwnVisible());
    // The second argument sets visibility. Slot 1 is empty and 7 and -1 are out of range, so none
    // of these calls moves the cursor.
    hud->setFaceCursor(1, false);
    hud->setFaceCursor(7, false);
    hud->setFaceCursor(-1, false);
    EXPECT_FLOAT_EQ(posOf(cursor).x, -64.0f) << "an empty slot leaves the cursor";
    EXPECT_TRUE(cursor->getOwnVisible());
    hud->setFaceCursor(0, false);
    EXPECT_FLOAT_EQ(posOf(cursor).x, -112.0f);
    EXPECT_FALSE(cursor->getOwnVisible());

    // Members without a face, or out of range, are given weapons only to show that the calls are
    // ignored without failing.
    hud->setWeaponIcons(1, 2, true);
    hud->setWeaponIcons(3, 2, true);
    hud->setWeaponIcons(9, 2, true);
    // Enabled shows the bright form; the weapon icon's own flag means dimmed.
    hud->setWeaponIcons(2, 3, true);
    EXPECT_EQ(weaponShown(*hud->getPartyIcon(2)->getWeaponIcon(), 0), "Pl03_03_On");
    hud->setWeaponIcons(2, 3, false);
    EXPECT_EQ(weaponShown(*hud->getPartyIcon(2)->getWeaponIcon(), 0), "Pl03_03_Off");
    hud->setWeaponIcons(2, 0, true);
    // Weapon 0 hides the icon.
    EXPECT_EQ(weaponShown(*hud->getPartyIcon(2)->getWeaponIcon(), 0), "-");
}

TEST_F(cHudStageBandTest, FallenMembersWeaponsFillTheFirstMembersExtraIcons)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> held;
        std::vector<int32_t> fallen;
        bool enabled;
        std::vector<const char*> want;
    };
    // Icon 0 shows the weapon passed to setWeaponIcons. Fallen flags 9, 10 and 11 fill the extra
    // icons from index 1 in order, skipping any that are not set. Their number is fixed by the
    // held flags, so one held flag leaves one extra icon and only the first fallen weapon.
    const Case cases[] = {
        {"all three",
         {20, 21, 22},
         {9, 10, 11},
         true,
         {"Pl01_02_On", "Pl01_04_On", "Pl01_05_On", "Pl01_06_On"}},
        {"dimmed",
         {20, 21, 22},
         {9, 10, 11},
         false,
         {"Pl01_02_Off", "Pl01_04_Off", "Pl01_05_Off", "Pl01_06_Off"}},
        {"packed from icon 1", {20, 21, 22}, {11}, true, {"Pl01_02_On", "Pl01_06_On", "-", "-"}},
        {"more fallen than icons: the rest skipped", {22}, {9, 10, 11}, true, {"Pl01_02_On", "Pl01_04_On"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mRecord->startNewGame(0, 0);
        for (const auto* flags : {&c.held, &c.fallen})
        {
            for (int32_t flag : *flags)
            {
                mRecord->setFlag(flag);
            }
        }
        cHudStage* hud = makeHud();
        hud->createPartyFaces();
        // The icons start from the held flags; the per-frame call shows what fell.
        for (int32_t i = 1; i < hud->getPartyIcon(0)->getWeaponIcon()->getIconCount(); ++i)
        {
            hud->getPartyIcon(0)->getWeaponIcon()->setWeapon(i, 0, false);
        }
        hud->setWeaponIcons(0, 2, c.enabled);
        const cHudStgPlWeaponIcon& weapons = *hud->getPartyIcon(0)->getWeaponIcon();
        ASSERT_EQ(weapons.getIconCount(), static_cast<int32_t>(c.want.size()));
        for (int32_t i = 0; i < weapons.getIconCount(); ++i)
        {
            EXPECT_EQ(weaponShown(weapons, i), c.want[static_cast<size_t>(i)]) << "icon " << i;
        }
        hud->requestEnd();
    }
}

TEST_F(cHudStageBandTest, TheLifeGaugeWalksOrJumpsToThePushedValue)
{
    cHudStage* hud = makeHud();
    // Before the gauge exists, this call has nothing to act on and must not fail.
    hud->setLifeGauge(3, 8, {}, false);
    hud->createLifeGauge(8, 8);
    cHudStgPlVitalGauge* gauge = hud->getLifeGauge();
    // A lower value with the jump flag false makes the gauge walk down. It keeps showing 8 now and
    // reaches 4 within three frames.
    hud->setLifeGauge(4, 8, {}, false);
    EXPECT_TRUE(gauge->isAnimating());
    EXPECT_EQ(gauge->getTarget(), 4);
    EXPECT_EQ(gauge->getShown(), 8);
    step(3);
    EXPECT_EQ(gauge->getShown(), 4);
    EXPECT_FALSE(gauge->isAnimating());

    hud->setLifeGauge(1, 8, {}, true);
    EXPECT_EQ(gauge->getShown(), 1);
    EXPECT_EQ(gauge->getTarget(), 1);
    EXPECT_FALSE(gauge->isAnimating());

    // A new cell count rebuilds the gauge and shows the value without animating.
    hud->setLifeGauge(6, 12, {}, false);
    EXPECT_EQ(gauge->getCellCount(), 12);
    EXPECT_EQ(gauge->getShown(), 6) << "a new cell count shows the value at once";
    EXPECT_FALSE(gauge->isAnimating());
}

TEST_F(cHudStageBandTest, EndingTheBandEndsEveryWidget)
{
    joinMembers({1});
    cHudStage* hud = makeHud();
    hud->createFrame();
    hud->createLifeGauge(4, 4);
    hud->createLivesCounter(2, false);
    hud->createScoreCounter(0);
    hud->createWeaponPointCounter();
    hud->createPartyFaces();
    std::vector<IceWeakLink<cWork>> children = {
        hud->getFrame(),       hud->getLifeGauge(),         hud->getLivesDigits(),
        hud->getScoreDigits(), hud->getWeaponPointDigits(), hud->getWeaponPointMaxDigits(),
        hud->getPartyIcon(0),  hud->getPartyIcon(1),        hud->getFaceCursor()};
    // Clearing the faces ends the party icons and empties their slots at once. The remaining
    // widgets end with the band.
    hud->clearPartyFaces();
    EXPECT_EQ(hud->getPartyIcon(0), nullptr);
    EXPECT_TRUE(children[6]->isEndRequested());
    hud->requestEnd();
    // Three frames let every ended widget go, so each weak link must be empty.
    step(3);
    for (size_t i = 0; i < children.size(); ++i)
    {
        EXPECT_FALSE(children[i]) << i;
    }
}

TEST_F(cHudStageBandTest, WithoutARecordInUseTheBandBuildsWhatNeedsNone)
{
    // With no game data and no current slot, the party row has no members to read. The frame,
    // cursor and a standalone icon still build, and the setters return without effect.
    sGameManager::instance()->setGameData(nullptr);
    sDataManager::instance()->getSystemData()->setCurrentSlot(cSystemData::kNoSlot);
    ASSERT_EQ(sDataManager::instance()->getGameData(sDataManager::kCurrentSlot), nullptr);
    cHudStage* hud = makeHud();
    hud->createFrame();
    EXPECT_NE(hud->getFrame(), nullptr) << "the first character's frame";
    hud->createPartyFaces();
    for (int32_t i = 0; i < cHudStage::kPartySlots; ++i)
    {
        EXPECT_EQ(hud->getPartyIcon(i), nullptr) << "no party row, slot " << i;
    }
    EXPECT_NE(hud->getFaceCursor(), nullptr);
    hud->setWeaponIcons(0, 1, true);
    hud->setFaceCursor(0, true);
    EXPECT_EQ(cHudStgPlCharacterIcon::countExtraWeapons(), 0);
    cHudStgPlCharacterIcon* first = place(new cHudStgPlCharacterIcon(0), cHudStage::kSceneLayer);
    // With no record, no extra weapons are counted, so the first character's icon has only its own
    // weapon icon.
    EXPECT_EQ(first->getWeaponIcon()->getIconCount(), 1) << "no extra icons";
    first->getWeaponIcon()->setWeapon(0, 1, false);
    EXPECT_TRUE(first->getWeaponIcon()->getIcon(0)->getOwnVisible());
}
