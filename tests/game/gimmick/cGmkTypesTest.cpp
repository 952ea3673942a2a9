// The rows the test gimmick and the stationary test enemy add to the game's object-type table.

#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEm00Test.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEmTypes.h"
#include "game/framework/cObjectTypes.h"
#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmk09.h"
#include "game/gimmick/cGmk03.h"
#include "game/gimmick/cGmk04.h"
#include "game/gimmick/cGmk07.h"
#include "game/gimmick/cGmk17.h"
#include "game/gimmick/cGmk11.h"
#include "game/gimmick/cGmk12.h"
#include "game/gimmick/cGmk13.h"
#include "game/gimmick/cGmk20.h"
#include "game/gimmick/cGmk21.h"
#include "game/gimmick/cGmk26.h"
#include "game/gimmick/cGmk29.h"
#include "game/gimmick/cGmk31.h"
#include "game/gimmick/cGmk32.h"
#include "game/gimmick/cGmkTest.h"
#include "game/gimmick/cGmkTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const IceSetObjInfo* findRow(uint32_t type)
{
    for (const IceSetObjInfo& row : cObjectTypes::table())
    {
        if (row.type == type)
        {
            return &row;
        }
    }
    return nullptr;
}

TEST(cGmkTypes, EachGimmickAndTheTestEnemyHaveTheirRows)
{
    struct cCase
    {
        uint32_t type;
        uint32_t layer;
        const char* preload;
        IceSetObjInfo::Factory create;
        float spawnMargin = 32.0f;
    };
    for (const cCase& c :
         {cCase{0x00060000u, 2, "EmRoboSec.osb", &cGmkTest::create},
          cCase{0x00010000u, 6, "Em_05.osb", cEm00Test::create},
          cCase{0x00010046u, 6, "Em_07.osb", cEm07::create},
          cCase{0x00060001u, 2, "Set09_01.osb/Set09_02.osb", &cGmk09::create},
          cCase{0x0006000cu, 2, "Set01_01.osb", &cGmk01::create},
          cCase{0x00060011u, 2, "Set11_01.osb", &cGmk11::create},
          cCase{0x0006001eu, 2, "Set11_02.osb", &cGmk11_02::create},
          cCase{0x00060002u, 2, "Set12.osb", &cGmk12::create},
          // The falling box loads the sets of the enemies it releases.
          cCase{0x0006001fu, 2, "Set20.osb/Em_16_a.osb/Em_16_b.osb", &cGmk20::create},
          // The legion's row makes the controller as well (flags 2).
          cCase{0x0006001du, 2, "Set26.osb/Set26_02.osb", &cGmk26::create},
          cCase{0x00060015u, 2, "Set21.osb", &cGmk21::create},
          cCase{0x00060022u, 2,
                "Set13.osb/Window00.osb/TutorialText00.osb/TutorialText00_en.osb/Button_00.osb",
                &cGmk13::create},
          // The lifts exist long before they come into view, so their cycles run when the player arrives.
          cCase{0x00060012u, 2, "Set03_01.osb", &cGmk03::create, 400.0f},
          cCase{0x00060013u, 2, "Set04_01.osb", &cGmk04::create, 400.0f},
          cCase{0x00060019u, 2, "Set07.osb", &cGmk07Creator::create, 800.0f},
          cCase{0x00060020u, 2, "Set17_01.osb", &cGmk17Controller::create},
          cCase{0x0006001au, 2, "Set32_01.osb", &cGmk32::create},
          cCase{0x00060016u, 2, "Set29_01.osb", &cGmk29::create},
          // The trains live far off screen: the camera leaves them for minutes at a time.
          cCase{0x0006000du, 2, "Set31_01.osb/Set31_02.osb", &cGmk31::create, 1024.0f}})
    {
        const IceSetObjInfo* row = findRow(c.type);
        ASSERT_NE(row, nullptr) << std::hex << c.type;
        EXPECT_EQ(row->layer, c.layer);
        EXPECT_STREQ(row->preload, c.preload);
        EXPECT_EQ(row->create, c.create);
        EXPECT_FLOAT_EQ(row->spawnMargin, c.spawnMargin);
    }
}

TEST(cGmkTypes, TheTableRunsByKindEnemiesFirstThenGimmicksThenItems)
{
    uint32_t lastKind = 0;
    for (const IceSetObjInfo& row : cObjectTypes::table())
    {
        const uint32_t kind = row.type >> 16;
        EXPECT_GE(kind, lastKind) << std::hex << row.type;
        lastKind = kind;
        // Each kind's scene layer: enemies and bosses 6, gimmicks 2, items and generators 10.
        const uint32_t layer = kind == 6 ? 2u : kind == 1 || kind == 2 ? 6u : 10u;
        EXPECT_EQ(row.layer, layer) << std::hex << row.type;
    }
    // The folders' own lists hold only their kind.
    for (const IceSetObjInfo& row : cEmTypes::typeRows())
    {
        EXPECT_EQ(row.type >> 16, 1u);
    }
    for (const IceSetObjInfo& row : cGmkTypes::typeRows())
    {
        EXPECT_EQ(row.type >> 16, 6u);
    }
}
} // namespace
