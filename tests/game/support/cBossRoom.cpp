/*
 * Runs a boss fixture's setup on the room runner in a fixed order. The responder event is
 * installed before the game starts, so the runner makes it as the stage event. Then the boss's row
 * is registered and the journal attached, the sprite sets and sound group are loaded between
 * frames, and the room is built from the layout with the boss placed in it. Each virtual hook runs
 * at its point in that order. TearDown runs the runner's own teardown, releases the loaders and
 * the player pointer, then calls afterStop and removes the responder's factory.
 */
#include "tests/game/support/cBossRoom.h"

#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "game/boss/cBsWork.h"
#include "game/event/cEventBase.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

void cBossRoom::SetUp()
{
    // bossRoom is asked once; every later step and setup() use this stored copy.
    mSetup = bossRoom();
    cBossResponder::install();
    beforeStart();
    // Kept so the sprite loader below can skip the files the game was started without.
    const cOptions start = options();
    startGame(start);
    registerTypes({&mSetup.row, 1});
    mJournal.attach(*this, mSetup.motionNames);
    afterJournal();

    std::vector<std::string> sprites;
    // The row's preload is split on '/' and empty pieces are dropped: "a//b/" gives a and b; a
    // null preload gives none.
    std::istringstream preload{std::string(mSetup.row.preload != nullptr ? mSetup.row.preload : "")};
    for (std::string name; std::getline(preload, name, '/');)
    {
        if (!name.empty())
        {
            sprites.push_back(name);
        }
    }
    sprites.insert(sprites.end(), mSetup.moreSprites.begin(), mSetup.moreSprites.end());
    betweenFrames(
        [&]
        {
            for (const std::string& set : sprites)
            {
                // Sets already loaded or listed as missing get no loader; the loaders are held in
                // mSprites and mSounds until TearDown.
                const bool missing =
                    std::find(start.missingFiles.begin(), start.missingFiles.end(), set) != start.missingFiles.end();
                if (!missing && !cWork::isResourceLoaded(set.c_str()))
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(set.c_str(), false));
                }
            }
            if (!mSetup.soundGroup.empty())
            {
                mSounds = new IceResUpdaterLoadSound(mSetup.soundGroup.c_str(), false);
            }
        });
    beforeRoom();
    cRoom room = makeRoom(mSetup.layout);
    // With breakables, '.' draws chip 0 and each breakable character draws its own chip, solid.
    if (!mSetup.layout.breakables.empty())
    {
        tile('.', 0, kEmptyChip);
        for (uint16_t chip = kFirstBreakableChip; chip <= kLastBreakableChip; ++chip)
        {
            tile(breakableTile(chip), kSolidAttribute, chip);
        }
    }
    // The boss is placed by its row's type at the setup's position, y defaulting to the floor's
    // top (16 with one floor row).
    room.placements.push_back({mSetup.row.type, mSetup.placeX, mSetup.placeY.value_or(floorTop()), mSetup.flags,
                               mSetup.p1, mSetup.p2, mSetup.p3});
    editRoom(room);
    lookAt(mSetup.cameraX, mSetup.cameraY);
    // A failed fatal assertion returns from SetUp, so the player and the spawn wait are skipped.
    ASSERT_TRUE(buildRoom(room));
    if (mSetup.playerX)
    {
        player(*mSetup.playerX);
    }
    // Setup fails unless bossSpawned holds within spawnLimit frames.
    ASSERT_TRUE(runUntil([&] { return bossSpawned(); }, mSetup.spawnLimit));
}

void cBossRoom::TearDown()
{
    cRoomRunner::TearDown();
    mSprites.clear();
    mSounds.reset();
    mPlayer = nullptr;
    afterStop();
    cBossResponder::uninstall();
}

cRoomRunner::cRoom cBossRoom::makeRoom(const cLayout& layout)
{
    cRoom room;
    // At least one chip each way, so every row has a front() and back() to set below.
    const auto width = static_cast<size_t>(std::max(layout.width, 1));
    const auto height = static_cast<size_t>(std::max(layout.height, 1));
    room.rows.assign(height, std::string(width, '.'));
    // Rows are counted from the bottom here and kept top row first in the map.
    const auto rowFromBottom = [&](int32_t r) -> std::string& { return room.rows[height - 1 - static_cast<size_t>(r)]; };
    for (int32_t r = 0; r < layout.floorRows && r < static_cast<int32_t>(height); ++r)
    {
        rowFromBottom(r).assign(width, '#');
    }
    for (int32_t r = 0; r < layout.ceilingRows && r < static_cast<int32_t>(height); ++r)
    {
        // Ceiling rows count from the map's top; in a short room they may overwrite floor rows.
        room.rows[static_cast<size_t>(r)].assign(width, '#');
    }
    for (std::string& row : room.rows)
    {
        if (layout.leftWall)
        {
            row.front() = '#';
        }
        if (layout.rightWall)
        {
            row.back() = '#';
        }
    }
    for (const cLayout::cBreakables& run : layout.breakables)
    {
        // A bad row or chip is reported as a test failure and the run skipped; columns are only
        // clipped: column -2 with count 5 fills columns 0 to 2.
        if (run.row < 0 || run.row >= static_cast<int32_t>(height) || run.chip < kFirstBreakableChip ||
            run.chip > kLastBreakableChip)
        {
            ADD_FAILURE() << "breakables outside the room or the chips 48-58: row " << run.row << ", chip "
                          << run.chip;
            continue;
        }
        std::string& row = rowFromBottom(run.row);
        for (int32_t c = run.column; c < run.column + run.count; ++c)
        {
            if (c >= 0 && c < static_cast<int32_t>(width))
            {
                row[static_cast<size_t>(c)] = breakableTile(run.chip);
            }
        }
    }
    room.sequences = layout.sequences;
    return room;
}

cTestActor* cBossRoom::player(float x, std::optional<float> y)
{
    mPlayer = standInPlayer(x, y.value_or(floorTop()));
    return mPlayer;
}

bool cBossRoom::runToState(int32_t state, int32_t limit)
{
    // A null event never matches, so without one runUntil goes on to its limit.
    return runUntil([&] { return stageEvent() != nullptr && stageEvent()->getBossState() == state; }, limit);
}

IceScroll* cBossRoom::scrollMap()
{
    // Null also when the slot's scroll is not an IceScroll.
    IceSScrollEng* scrolls = IceSScrollEng::instance();
    if (scrolls == nullptr || scrolls->getSlot() == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<IceScroll*>(scrolls->getSlot()->scroll.get());
}

bool cBossRoom::bossSpawned()
{
    return findBoss<cBsWork>() != nullptr;
}
