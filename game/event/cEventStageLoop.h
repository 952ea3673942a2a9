#pragma once

#include "game/event/cEventBase.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// A stage's room grids: one byte a room, Columns × Rows, row 0 at the bottom, made of a fill value and the
/// rooms that differ.
template <int32_t Columns, int32_t Rows> struct cRoomGrids
{
    using Grid = std::array<uint8_t, static_cast<size_t>(Columns* Rows)>;
    struct cCell
    {
        int32_t column;
        int32_t row;
        uint8_t value;
    };
    template <size_t N> static constexpr Grid make(uint8_t fill, const cCell (&cells)[N])
    {
        Grid grid = make(fill);
        for (const cCell& cell : cells)
        {
            grid[static_cast<size_t>(cell.row * Columns + cell.column)] = cell.value;
        }
        return grid;
    }
    static constexpr Grid make(uint8_t fill)
    {
        Grid grid{};
        grid.fill(fill);
        return grid;
    }
};

/// The phase loop the story stages share, one turn a frame in group 0: in set-up (0) the stage's init (told
/// whether the stage is entered again after a death), then the stage's afterInit and, in the nightmare game
/// type, the map's "Nightmare" animation (where the stage's row has it); in the start phase the stage's start with its music and, on a
/// first entry, its banner, then the play phase; in the play phase stageMain, which returns once the phase
/// is −1 (a death sets it back to 0, so the stage is built again). What a stage adds between (the first
/// stage's opening) runs in its own phases through otherPhase.
class cEventStageLoop : public cEventBase
{
public:
    /// A stage's row: the phases of its start and its play, its music, and whether the nightmare game type
    /// starts the map's "Nightmare" animation.
    struct cLoopRow
    {
        int32_t startPhase = 1;
        int32_t playPhase = 2;
        int32_t music = 0;
        bool nightmare = true;
    };

    /// Arguments of init: whether the stage is entered again (after a death).
    struct IceCoArgsinit : IceCoArgs
    {
        explicit IceCoArgsinit(bool again) : restart(again) {}
        bool restart;
    };

    /// Launches the loop in group 0.
    cEventStageLoop(const cSceneStageParams& params, const cLoopRow& row);

    /// The loop; never ends while the event lives.
    bool eventSequence(IceContext& ctx, IceContext::Stack& st);
    /// Loads the stage and registers its rooms; returns once the first set layers are ready, or at once
    /// when the stage could not be built (the event then leaves for the title) (IceCoArgsinit).
    virtual bool init(IceContext& ctx, IceContext::Stack& st) = 0;
    /// Runs once init has built the stage (the phase still set-up); sets the next phase. Goes to the start
    /// unless a stage overrides it.
    virtual bool afterInit(IceContext& ctx, IceContext::Stack& st);
    /// The music the start phase plays: the row's unless a stage chooses.
    virtual int32_t startMusic() const { return mRow.music; }
    /// Runs each time the stage has been built and afterInit has run, after the nightmare animation.
    virtual void stageBuilt() {}
    /// Runs as each start phase begins, before the stage's start.
    virtual void beforeStart() {}
    /// Runs once the stage's start has run and the play phase is set.
    virtual void afterStart() {}
    /// Play: begins it, runs playFrame every frame and returns once the phase is −1.
    virtual bool stageMain(IceContext& ctx, IceContext::Stack& st);
    /// One frame of play: the stage's own rules.
    virtual void playFrame() {}
    /// A turn in a phase that is none of set-up, start and play.
    virtual void otherPhase() {}

    const cLoopRow& getLoopRow() const { return mRow; }

    /// Sets both push speeds of the running scene: the push the player gets on chips whose attribute carries
    /// a push direction.
    static void setPushSpeeds(float speed);
    /// Starts the map's animation `name` (again from its start when it runs); a map without it logs and plays
    /// on.
    void playMapSequence(const char* name);

    /// Whether the current record plays the nightmare game type.
    static bool isNightmareRun();

private:
    cLoopRow mRow;
};
