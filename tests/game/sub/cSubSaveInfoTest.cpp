/*
 * Exercises cSubSaveInfo, the save information screen, in two layouts: a save slot built from a
 * cGameData record, and a pause screen built from the record together with score, lives and boss
 * rush held by sGameManager. The fixture loads the screen's sprite sets between frames and fixes
 * the language at 0. describe turns each child into one line by its type, with motion hashes
 * turned back into names through knownNames and with its position. Tests compare whole screens as
 * lists of strings, so both the content and the order of children are checked. The player,
 * item-row and text-row widgets are also tested alone.
 */
#include "game/sub/cSubSaveInfo.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlVitalGauge.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubSaveInfoItem.h"
#include "game/sub/cSubSaveInfoPlayer.h"
#include "game/sub/cSubSaveInfoText.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
/// The save information's sprite sets loaded into the plain scene.
class cSubSaveInfoTest : public cSubTest
{
protected:
    void SetUp() override
    {
        cSubTest::SetUp();
        // The loaders are made between frames, and each one only has to report no failure before
        // the tests build screens from them.
        betweenFrames(
            [&]
            {
                for (const char* name : {"GraphicText00.osb", "IconFace00.osb", "IconWeapon00.osb", "MapImage00.osb",
                                         "LifeGauge00.osb", "Patch:IconClear00.osb", "Window00.osb"})
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& set : mSets)
        {
            ASSERT_EQ(set->failed(), 0);
        }
        // The language lives in the global system data, so its old value is kept here and restored
        // in TearDown.
        mLanguage = sDataManager::instance()->getSystemData()->getLanguage();
        sDataManager::instance()->getSystemData()->setLanguage(0);
    }
    void TearDown() override
    {
        sDataManager::instance()->getSystemData()->setLanguage(mLanguage);
        // The pause test points the game manager at a record on its own stack and turns boss rush
        // on, so both are reset here before that record goes away.
        sGameManager::instance()->setBossRush(false, false, false);
        sGameManager::instance()->setGameData(nullptr);
        mSets.clear();
        cSubTest::TearDown();
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
    int32_t mLanguage = 0;
};

/// The motion names the screen may show, by hash.
const std::map<uint32_t, std::string>& knownNames()
{
    // Built once: each name the screen can show, taken from the fixed words and from each widget's
    // motion tables, is keyed by its IceNameHash, so a shown hash can be read back as a name.
    static const std::map<uint32_t, std::string> names = []
    {
        std::map<uint32_t, std::string> out;
        std::vector<std::string> all = {"NODATA", "CLEAR", "Mugen", "Equal", "Window_Pause"};
        for (const auto& row : cSubSaveInfoText::kLabels)
        {
            all.emplace_back(row.motion);
        }
        for (const auto& w : cSubSaveInfo::kTypeWords)
        {
            all.emplace_back(w.motion);
        }
        for (const auto& w : cSubSaveInfo::kStyleWords)
        {
            all.emplace_back(w.motion);
        }
        for (const char* m : cSubSaveInfo::kMapMotions)
        {
            all.emplace_back(m);
        }
        for (const char* m : cSubSaveInfoPlayer::kWeaponIcons)
        {
            all.emplace_back(m);
        }
        for (const char* m : cSubSaveInfoItem::kIcons)
        {
            all.emplace_back(m);
        }
        for (const std::string& name : all)
        {
            out[IceNameHash(name.c_str())] = name;
        }
        return out;
    }();
    return names;
}

std::string nameOf(const IceObjSeq* seq)
{
    // A missing sprite prints "-" and an unknown hash prints "?", so a wrong picture shows up in a
    // failed comparison instead of stopping the test.
    if (seq == nullptr)
    {
        return "-";
    }
    const auto it = knownNames().find(seq->getCurrentHash());
    return it != knownNames().end() ? it->second : "?";
}

std::string at(const IceVector3& p)
{
    char text[48];
    // %g prints whole coordinates without decimals, so (-8,48) matches the expected text; z is
    // left out.
    std::snprintf(text, sizeof text, "(%g,%g)", p.x, p.y);
    return text;
}

/// One line a child: "seq NAME (x,y)", "player N (x,y) life/cells icons a b", "items a b (x,y)",
/// "LABEL = value (x,y)".
std::vector<std::string> describe(const cSubSaveInfo& screen)
{
    std::vector<std::string> out;
    // Lines follow the order of screen.children, so the expected vectors also fix the order in
    // which the screen adds its children.
    for (const IceTSharedPointer<cSubBase>& child : screen.children)
    {
        const IceVector3 p = child->getPosition();
        if (auto* seq = dynamic_cast<cSubBaseSeq*>(child.get()))
        {
            out.push_back("seq " + nameOf(seq->seq.get()) + " " + at(p));
        }
        else if (auto* player = dynamic_cast<cSubSaveInfoPlayer*>(child.get()))
        {
            std::string line = "player ";
            // The face's current motion is compared with each face motion in turn, and the index
            // of the match names the character; if nothing matches, no digit is added.
            for (size_t c = 0; c < cSubSaveInfoPlayer::kFaceMotions.size(); ++c)
            {
                if (player->face && player->face->seq->getCurrentHash() == IceNameHash(cSubSaveInfoPlayer::kFaceMotions[c]))
                {
                    line += std::to_string(c);
                }
            }
            // Life shows as shown cells over total cells, so "7/12" is a member with 7 life in a
            // 12-cell gauge.
            line += " " + at(p) + " " + std::to_string(player->lifeGauge->getShown()) + "/" +
                    std::to_string(player->lifeGauge->getCellCount()) + " icons";
            for (int32_t i = 0; i < player->iconCount; ++i)
            {
                line += " " + nameOf(player->weaponIcons[static_cast<size_t>(i)]->seq.get());
            }
            out.push_back(line);
        }
        else if (auto* items = dynamic_cast<cSubSaveInfoItem*>(child.get()))
        {
            std::string line = "items";
            for (int32_t i = 0; i < items->iconCount; ++i)
            {
                line += " " + nameOf(items->icons[static_cast<size_t>(i)]->seq.get());
            }
            out.push_back(line + " " + at(p));
        }
        else if (auto* text = dynamic_cast<cSubSaveInfoText*>(child.get()))
        {
            // " = " appears only when the row has an equal sign, and a value word is printed in
            // place of the counter if the row has both.
            std::string line = nameOf(text->label.get()) + (text->equalSign ? " = " : " ");
            if (text->valueWord)
            {
                line += nameOf(text->valueWord.get());
            }
            else if (text->counter)
            {
                line += std::to_string(text->counter->getValue());
            }
            out.push_back(line + " " + at(p));
        }
    }
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// A used record of game type 0, veteran, stage 1.
void startRecord(cGameData& record, int32_t type = 0, int32_t mode = 0)
{
    record.startNewGame(type, mode);
}
} // namespace

TEST_F(cSubSaveInfoTest, TheSlotLayoutShowsARecordsMapPartyUpgradesAndRows)
{
    cGameData record;
    startRecord(record);
    // Flags 12, 16 and 18 set below go with the three upgrade icons in the expected item row.
    record.setFlag(1);                             // a clear
    record.setFlag(cSubSaveInfo::kFlagJoined + 1); // member 2 joined
    record.setFlag(12);
    record.setFlag(16);
    record.setFlag(18);
    record.setStage(4);
    record.setScore(12345);
    // Three lives show as 2 in the LIFE row; other cases show that one life and no life both read
    // 0.
    record.setLives(3);
    IceTSharedPointer<cSubSaveInfo> screen = build<cSubSaveInfo>([&] {
        auto* s = new cSubSaveInfo;
        s->setupSaveSlot(&record);
        return s;
    });
    const std::vector<std::string> expected = {
        "seq MapImage04 (-8,48)",
        "seq CLEAR (166,-69)",
        "player 0 (-48,-18) 12/12 icons Pl01_01_On",
        "player 2 (64,-18) 6/6 icons Pl03_01_On",
        "items HpMaxUp_On WpMaxUp_On DefUp_On (72,4)",
        "MODE = NORMAL (40,64)",
        "STYLE = VETERAN (40,48)",
        "SCORE = 12345 (40,32)",
        "TIME = 0 (40,16)",
        "STAGE = 4 (-44,8)",
        "LIFE = 2 (-44,-8)",
    };
    EXPECT_EQ(describe(*screen), expected);
    // Besides the layout, the screen is expected to draw on layer 25 and to be the transform
    // parent of each child.
    EXPECT_EQ(screen->drawLayer, 25);
    for (const auto& child : screen->children)
    {
        EXPECT_EQ(child->getTransformParent(), screen.get());
    }

    // Clear and a new setup rebuild the screen in place; an empty record shows only "NODATA", null nothing.
    cGameData empty;
    // Clearing and setting up run in one call, so the same screen is rebuilt in place. An empty
    // record then shows only NODATA, and a null record shows nothing.
    now([&] {
        screen->clear();
        screen->setupSaveSlot(&empty);
    });
    EXPECT_EQ(describe(*screen), (std::vector<std::string>{"seq NODATA (60,0)"}));
    now([&] {
        screen->clear();
        screen->setupSaveSlot(nullptr);
    });
    EXPECT_TRUE(screen->children.empty());
}

TEST_F(cSubSaveInfoTest, SlotRecordsShowTheirOwnPartyStageAndLives)
{
    struct Case
    {
        const char* what;
        int32_t type;
        int32_t mode;
        void (*change)(cGameData&);
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Each case changes a new record and lists lines that must appear and lines that must not.
    const Case cases[] = {
        {"game type 1 hides character 0, members 1-3 follow their flags", 1, 0, [](cGameData&) {},
         {"player 1 (-48,-48) 10/10 icons Pl02_01_On", "MODE = NIGHTMARE (40,64)"},
         {"player 0 (-48,-18) 12/12 icons Pl01_01_On"}},
        {"a member joined and defeated is not shown", 0, 0,
         [](cGameData& r) {
             r.setFlag(cSubSaveInfo::kFlagJoined);
             r.setFlag(cSubSaveInfo::kFlagDefeated);
             r.setFlag(cSubSaveInfo::kFlagJoined + 2);
         },
         {"player 3 (64,-48) 8/8 icons Pl04_01_On"},
         {"player 1 (-48,-48) 10/10 icons Pl02_01_On"}},
        {"the reset stage 12 shows stage 1 and its map", 0, 0, [](cGameData& r) { r.setCurrentMember(0); },
         {"seq MapImage01 (-8,48)", "STAGE = 1 (-44,8)"},
         {}},
        {"stage 10 shows stage 1 in its one digit", 0, 0, [](cGameData& r) { r.setStage(10); },
         {"seq MapImage01 (-8,48)", "STAGE = 1 (-44,8)"},
         {}},
        {"stage 9", 0, 0, [](cGameData& r) { r.setStage(9); }, {"seq MapImage09 (-8,48)", "STAGE = 9 (-44,8)"}, {}},
        {"one life shows 0", 0, 0, [](cGameData& r) { r.setLives(1); }, {"LIFE = 0 (-44,-8)"}, {}},
        {"no life shows 0, not 99", 0, 0, [](cGameData& r) { r.setLives(0); }, {"LIFE = 0 (-44,-8)"}, {}},
        {"mode 1 shows unlimited lives", 0, 1, [](cGameData& r) { r.setLives(255); },
         {"LIFE = Mugen (-44,-8)", "STYLE = CASUAL (40,48)"},
         {}},
        {"ten hours of play", 0, 0, [](cGameData& r) { r.setPlayTime(2'160'000); }, {"TIME = 100000 (40,16)"}, {}},
        {"the ultimate type", 2, 0, [](cGameData&) {}, {"MODE = ULTIMATE (40,64)"}, {}},
        {"no clear flag, no clear mark", 0, 0, [](cGameData&) {}, {}, {"seq CLEAR (166,-69)"}},
    };
    for (const Case& c : cases)
    {
        // The trace names the case in any failure, since one loop runs them all.
        SCOPED_TRACE(c.what);
        cGameData record;
        startRecord(record, c.type, c.mode);
        c.change(record);
        IceTSharedPointer<cSubSaveInfo> screen = build<cSubSaveInfo>([&] {
            auto* s = new cSubSaveInfo;
            s->setupSaveSlot(&record);
            return s;
        });
        const std::vector<std::string> lines = describe(*screen);
        for (const std::string& line : c.present)
        {
            // On failure the whole screen is printed, so the actual line can be compared with the
            // expected one.
            EXPECT_TRUE(has(lines, line)) << line << "\n" << testing::PrintToString(lines);
        }
        for (const std::string& line : c.absent)
        {
            EXPECT_FALSE(has(lines, line)) << line;
        }
        // Each screen is ended before the next case builds its own.
        now([&] { screen->requestEnd(); });
    }
}

TEST_F(cSubSaveInfoTest, ThePauseLayoutShowsTheRunPackedWithoutGaps)
{
    cGameData record;
    startRecord(record);
    record.setFlag(cSubSaveInfo::kFlagJoined + 1); // member 2 only
    record.setFlag(cSubSaveInfo::kFlagDefeated + 1);
    record.setMemberLife(0, 7);
    record.setMaxWeaponPoints(30);
    // In the pause layout the score and lives come from the game manager, not from the record: one
    // life shows LIFE = 0 and the score is 777.
    sGameManager::instance()->setScore(777);
    sGameManager::instance()->setLives(1);
    sGameManager::instance()->setGameData(&record);
    // An empty weak link stands for no player, so the weapon row reads 0 points against the
    // record's maximum of 30.
    IceWeakLink<cWork> noPlayer;
    IceTSharedPointer<cSubSaveInfo> screen = build<cSubSaveInfo>([&] {
        auto* s = new cSubSaveInfo;
        s->setupPause(&record, noPlayer, 0);
        return s;
    });
    const std::vector<std::string> expected = {
        "seq Window_Pause (0,44)",
        "player 0 (-176,72) 7/12 icons Pl01_01_On",
        "player 2 (-176,40) 6/6 icons Pl03_01_On",
        "items (40,28)",
        "SCORE = 777 (40,64)",
        "LIFE = 0 (40,48)",
        "WEAPON = 0 (40,40)",
        "Slash 30 (128,40)",
    };
    EXPECT_EQ(describe(*screen), expected) << "a joined member shows though defeated; no player, 0 points";

    // Boss rush drops the score row and keeps the others in place; mode 1 shows unlimited lives; an empty
    // or missing record builds nothing.
    sGameManager::instance()->setBossRush(true, false, false);
    now([&] {
        screen->clear();
        screen->setupPause(&record, noPlayer, 1);
    });
    const std::vector<std::string> lines = describe(*screen);
    EXPECT_FALSE(has(lines, "SCORE = 777 (40,64)"));
    EXPECT_TRUE(has(lines, "LIFE = Mugen (40,48)"));
    EXPECT_TRUE(has(lines, "WEAPON = 0 (40,40)"));
    cGameData empty;
    // A null record and an unused record both leave the pause screen with no children.
    for (const cGameData* none : {static_cast<const cGameData*>(nullptr), static_cast<const cGameData*>(&empty)})
    {
        now([&] {
            screen->clear();
            screen->setupPause(none, noPlayer, 0);
        });
        EXPECT_TRUE(screen->children.empty());
    }
}

TEST_F(cSubSaveInfoTest, TextRowsPlaceTheirPicturesFromTheLabelWidth)
{
    IceTSharedPointer<cSubSaveInfoText> text = build<cSubSaveInfoText>([] {
        auto* t = new cSubSaveInfoText;
        // The label is 52 wide and the row is placed at (40,48). Its parts sit at 20, 56 and 96
        // along x, and the value word is 28 wide.
        t->setLabel(52.0f, cSubSaveInfoText::kLabelStyle, {40.0f, 48.0f, 0.0f}, 25, true);
        t->setValueWord(28.0f, "GraphicText00.osb", IceNameHash("VETERAN"));
        return t;
    });
    EXPECT_TRUE(text->getOwnVisible());
    EXPECT_EQ(text->label->getLocalMatrix().getTranslation(), (IceVector3{20.0f, 0.0f, 0.0f}));
    EXPECT_EQ(text->equalSign->getLocalMatrix().getTranslation(), (IceVector3{56.0f, 0.0f, 0.0f}));
    EXPECT_EQ(text->valueWord->getLocalMatrix().getTranslation(), (IceVector3{96.0f, 0.0f, 0.0f}));
    EXPECT_EQ(text->label->getLayer(), 25);

    // A number replaces the word: fixed-width cells from offset + 4 past the label.
    now([&] { text->setNumber(16.0f, 42, 2); });
    EXPECT_FALSE(text->valueWord);
    ASSERT_TRUE(text->counter);
    EXPECT_EQ(text->counter->getDigit(0)->getLocalMatrix().getTranslation(), (IceVector3{72.0f, 0.0f, 0.0f}));
    EXPECT_EQ(text->counter->getFlags(), cHudStgDigit::kFlagFixedWidth);
    EXPECT_EQ(text->counter->getValue(), 42u);

    // The clock: eight cells from label width + 20, colons in cells 2 and 5.
    struct Case
    {
        uint32_t frames;
        uint32_t shown;
    };
    // At 60 frames a second, 216,000 frames are one hour (01:00:00, so 10000) and 3,723 seconds
    // are 01:02:03 (10203). 100 hours or more, up to 4,000,000,000 frames, are capped at 99:59:59.
    for (const Case& c : {Case{216'000, 10000}, Case{21'600'000, 995959}, Case{4'000'000'000u, 995959},
                          Case{3'723 * 60, 10203}})
    {
        now([&] { text->setPlayTime(c.frames); });
        ASSERT_TRUE(text->counter);
        EXPECT_EQ(text->counter->getValue(), c.shown) << c.frames;
        EXPECT_EQ(text->counter->getDigitCount(), 8);
        EXPECT_EQ(text->counter->getFlags(), cHudStgDigit::kFlagFixedWidth | cHudStgDigit::kFlagClock);
        EXPECT_EQ(text->counter->getDigit(0)->getLocalMatrix().getTranslation(), (IceVector3{72.0f, 0.0f, 0.0f}));
    }

    now([&] { text->clear(); });
    // Clearing drops all four parts, whichever of them were set.
    EXPECT_FALSE(text->label || text->equalSign || text->valueWord || text->counter);
}

TEST_F(cSubSaveInfoTest, TheLifeLabelReadsLivesInEnglishInEveryRowThatAsksForIt)
{
    for (const int32_t language : {0, 1})
    {
        sDataManager::instance()->getSystemData()->setLanguage(language);
        IceTSharedPointer<cSubSaveInfoText> text = build<cSubSaveInfoText>([] {
            auto* t = new cSubSaveInfoText;
            // With the last argument false the row gets no equal sign, and the life label reads
            // LIFE in language 0 and LIVES in language 1.
            t->setLabel(52.0f, cSubSaveInfoText::kLabelLife, {}, 25, false);
            return t;
        });
        EXPECT_EQ(nameOf(text->label.get()), language == 0 ? "LIFE" : "LIVES");
        EXPECT_FALSE(text->equalSign);
        cGameData record;
        startRecord(record);
        IceTSharedPointer<cSubSaveInfo> screen = build<cSubSaveInfo>([&] {
            auto* s = new cSubSaveInfo;
            s->setupSaveSlot(&record);
            return s;
        });
        // The save-slot screen's own life row must pick the same word for the current language.
        EXPECT_TRUE(has(describe(*screen), std::string(language == 0 ? "LIFE" : "LIVES") + " = 3 (-44,-8)"));
    }
}

TEST_F(cSubSaveInfoTest, WeaponIconsFollowTheCharactersOwnRunAndExtraFlags)
{
    struct Case
    {
        const char* what;
        int32_t character;
        uint8_t weapon;
        std::vector<int32_t> flags;
        std::vector<std::string> icons;
    };
    // Icons come from the character's sub-weapon number, and flags 20 to 22 add more icons only
    // for character 0. For example, sub-weapon 2 with flags 20 and 22 shows Pl01_02, Pl01_04 and
    // Pl01_06.
    const Case cases[] = {
        {"no sub-weapon", 0, 0, {}, {}},
        {"flags 20 and 22 with sub-weapon 2", 0, 2, {20, 22}, {"Pl01_02_On", "Pl01_04_On", "Pl01_06_On"}},
        {"character 2's fourth", 2, 4, {}, {"Pl03_04_On"}},
        {"extra flags are character 0's only", 1, 1, {20, 21, 22}, {"Pl02_01_On"}},
        {"character 3's one icon is the last of the table", 3, 1, {}, {"Pl04_01_On"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cGameData record;
        startRecord(record);
        record.setSubWeapon(c.character, c.weapon);
        for (const int32_t flag : c.flags)
        {
            record.setFlag(flag);
        }
        IceTSharedPointer<cSubSaveInfoPlayer> player = build<cSubSaveInfoPlayer>([&] {
            auto* p = new cSubSaveInfoPlayer;
            p->setup(c.character, 3, 8, {}, 25);
            p->setWeaponIcons(c.character, record);
            return p;
        });
        ASSERT_EQ(player->iconCount, static_cast<int32_t>(c.icons.size()));
        for (size_t i = 0; i < c.icons.size(); ++i)
        {
            EXPECT_EQ(nameOf(player->weaponIcons[i]->seq.get()), c.icons[i]);
            // Icons are laid out from x 24 in steps of 14 at y -12, so the third sits at 52.
            EXPECT_EQ(player->weaponIcons[i]->getPosition(),
                      (IceVector3{24.0f + 14.0f * static_cast<float>(i), -12.0f, 0.0f}));
        }
        // An index past the icon table is ignored and the count stays the same.
        now([&] { player->addWeaponIcon(15); });
        EXPECT_EQ(player->iconCount, static_cast<int32_t>(c.icons.size())) << "index 15 adds nothing";
        now([&] { player->requestEnd(); });
    }
}

TEST_F(cSubSaveInfoTest, PlayerFadesFollowTheFaceAndAnEmptyItemRowFinishesAtOnce)
{
    IceTSharedPointer<cSubSaveInfoPlayer> player = build<cSubSaveInfoPlayer>([] {
        auto* p = new cSubSaveInfoPlayer;
        p->setup(1, 5, 10, {}, 25);
        p->addWeaponIcon(6);
        return p;
    });
    // Character 1's face uses the Pl02 fade motions, and its gauge holds 5 of 10 cells at (24,-2).
    EXPECT_EQ(player->face->inMotion.getText(), std::string("Pl02_Live_In"));
    EXPECT_EQ(player->face->outMotion.getText(), std::string("Pl02_Live_Out"));
    EXPECT_EQ(player->lifeGauge->getLocalMatrix().getTranslation(), (IceVector3{24.0f, -2.0f, 0.0f}));
    EXPECT_EQ(player->lifeGauge->getShown(), 5);
    EXPECT_EQ(player->lifeGauge->getCellCount(), 10);
    step(1);
    now([&] { player->startFadeIn(); });
    int32_t frames = 0;
    // busy stays set while the face plays its in motion, and the 100-frame cap stops the loop if
    // it never clears.
    while (player->busy && frames < 100)
    {
        step(1);
        ++frames;
    }
    // The face's in motion lasts ten frames; the widget sees its face done in the frame after.
    EXPECT_GE(frames, 10) << "the widget waits for its face";
    EXPECT_LT(frames, 14);
    EXPECT_FALSE(player->face->busy);

    IceTSharedPointer<cSubSaveInfoItem> items = build<cSubSaveInfoItem>([] { return new cSubSaveInfoItem; });
    // An item row with no icons has nothing to wait for, so one step is enough to finish its fade
    // out.
    now([&] { items->startFadeOut(); });
    step(1);
    EXPECT_FALSE(items->busy);
    now([&] {
        items->addIcon(3);
        items->addIcon(4);
        items->addIcon(-1);
    });
    EXPECT_EQ(items->iconCount, 1) << "indices outside the table add nothing";
    // Clearing sets the icon count back to 0, so icons can be added again from the start.
    now([&] { items->clear(); });
    EXPECT_EQ(items->iconCount, 0);
}
