#pragma once

/// Draws left out because they cannot change a pixel of the frame: a sprite whose alpha is 0 everywhere
/// under a blend that scales the source by its alpha (the brightness overlay at full brightness), and a
/// scene's light composite with the light pass that feeds it while no light shines into its target. On from
/// the start; switched off, every such draw is recorded as it always was, so a test can compare the two
/// pictures. Main thread only, between frames.
namespace IceDrawCuts
{
bool enabled();
void setEnabled(bool enabled);
} // namespace IceDrawCuts
