// The moving figures: each draws at its point or paints sky over it, and
// leaves the drawing state as it set it for the next one.
#pragma once

#include <cstdint>

namespace demo {

void DrawLauncher(int32_t x, int32_t y, bool withMissile);
void EraseLauncher(int32_t x, int32_t y);
void DrawMissile(int32_t x, int32_t y);
void EraseMissile(int32_t x, int32_t y);
// glow 0.0 paints the target in the sky colour: it erases it.
void DrawTarget(int32_t x, int32_t y, double glow);
// frame 1 .. BurstFrames draws the star, brightest at BurstFrames; 0 erases it.
void DrawBurst(int32_t x, int32_t y, int32_t frame);
// Advances the phase, then draws the arc of the new phase.
void DrawSignal(int32_t x, int32_t y, int32_t& phase);
void EraseSignal(int32_t x, int32_t y, const int32_t& phase);
// Erases the dial's hand and the gauge's needle, advances them, draws them anew.
void StepGauges(double& angle, int32_t& pos, int32_t& vel);

}  // namespace demo
