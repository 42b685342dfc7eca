// The demo's game state. Owned by the drawing thread: RunDemo sets it up and
// the frame loop and the figure routines it calls change it; no other thread
// touches it.
#pragma once

#include <cstdint>

namespace demo {

// Launcher.
extern int32_t LauncherX, LauncherY;  // where it is to stand: left end, base line
extern int32_t DrawnX, DrawnY;        // where it is drawn now
extern bool LauncherDirty;            // to be erased and drawn anew this frame

// Missile.
extern bool MissileFlying;
extern int32_t MissileX, MissileY;  // left edge and bottom of the missile in flight

// Target.
extern bool TargetAlive;
extern int32_t TargetX, TargetY, TargetDX;
extern double TargetGlow, GlowDelta;

// Burst, signal and gauges.
extern int32_t BurstLeft;
extern int32_t SignalPhase;
extern double DialAngle;
extern int32_t SwingPos, SwingVel;

}  // namespace demo
