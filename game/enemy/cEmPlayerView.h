#pragma once

#include "engine/core/IceVector3.h"

#include <cstdint>

class cHitWork;

/// The running scene's player as enemies, bosses and generators read it, fetched anew for every use: the
/// player object can go at any frame.
namespace cEmPlayerView
{
struct cView
{
    cHitWork* work = nullptr;
    /// The middle of the feet.
    IceVector3 position;
    /// The middle of the body box: what enemies aim at.
    IceVector3 bodyCenter;
    /// 0 right, 1 left.
    int32_t direction = 0;
    /// False while the player is dying or dead.
    bool active = false;
    bool onGround = false;
};

/// Fills `out` from the running scene's player; false, with `out` empty, without one.
bool look(cView& out);
} // namespace cEmPlayerView
