#pragma once

/// The one generator every particle draws from, apart from the game's own generators so that effects never
/// shift the game's random sequences.
namespace IceParticleRand
{
/// Back to the standard seeds. Each start of the world's services calls it, so the particles of a run fall
/// the same whatever ran before it in the process.
void restart();
} // namespace IceParticleRand
