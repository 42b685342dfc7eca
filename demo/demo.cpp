// The demo's body: start-up, the frame loop with the rules of the game, and
// the module initialisers.
#include "demo.h"

#include <cmath>

#include "constants.h"
#include "figures.h"
#include "scene.h"
#include "sounds.h"
#include "state.h"

namespace demo {

// DrawnX and DrawnY keep where the launcher was last painted, so that it can be erased there after
// LauncherX has moved on.
int32_t LauncherX, LauncherY, DrawnX, DrawnY;
bool LauncherDirty;
bool MissileFlying;
int32_t MissileX, MissileY;
bool TargetAlive;
int32_t TargetX, TargetY, TargetDX;
// GlowDelta is FadeStep while the target appears, 0 at full glow and -FadeStep while it fades.
double TargetGlow, GlowDelta;
int32_t BurstLeft, SignalPhase;
double DialAngle;
// From 0 and -5, StepGauges swings the position between -15 and 15.
int32_t SwingPos, SwingVel;

namespace {

// The modules the demo uses. Four have nothing to initialise; the drawing
// state and the library are guarded by a once flag each.
void InitRuntime() {}
void InitMath() {}
void InitStrings() {}
void InitPlatform() {}
void InitThreads() {}
void InitPlatformDrawing() {}

bool DrawingStateReady;
void InitDrawingState() {
  if (DrawingStateReady) return;
  DrawingStateReady = true;
  InitPlatformDrawing();
}

bool LibraryReady;
void InitLibrary() {
  if (LibraryReady) return;
  LibraryReady = true;
  InitThreads();
  InitDrawingState();
}

// InitDrawingState is reached twice, here and through InitLibrary; its flag makes the second call
// return at once.
void InitUsedModules() {
  InitRuntime();
  InitMath();
  InitStrings();
  InitPlatform();
  InitDrawingState();
  InitLibrary();
}

bool MoveLeftKey() {
  return KeyPressed(static_cast<int16_t>(CharCode('S'))) || KeyPressed(KeyLeft);
}
bool MoveRightKey() {
  return KeyPressed(static_cast<int16_t>(CharCode('F'))) || KeyPressed(KeyRight);
}
bool FireKey() { return KeyPressed(KeySpace) || KeyPressed(KeyUp); }

// The missile's and target's positions need no start value: Fire and TrySpawnTarget set them
// before use.
void SetStartValues() {
  LauncherX = FieldLeft;
  LauncherY = GroundY;
  DrawnX = FieldLeft;
  DrawnY = GroundY;
  SignalPhase = 0;
  LauncherDirty = true;
  MissileFlying = false;
  TargetAlive = false;
  DialAngle = 45.0;
  SwingPos = 0;
  SwingVel = -5;
  BurstLeft = 0;
}

// Holds LauncherX within 50 to 245 (300 - 55). With both directions held the steps cancel, except
// at the left edge, where 50 becomes 55.
void MoveLauncher() {
  if (MoveLeftKey()) {
    LauncherX = LauncherX - LauncherStep;
    if (LauncherX < FieldLeft) LauncherX = FieldLeft;
    LauncherDirty = true;
  }
  if (MoveRightKey()) {
    LauncherX = LauncherX + LauncherStep;
    if (LauncherX > FieldRight - LauncherWidth) LauncherX = FieldRight - LauncherWidth;
    LauncherDirty = true;
  }
}

void Fire() {
  if (MissileFlying || !FireKey()) return;
  MissileFlying = true;
  // The launcher must be repainted without its missile, so Fire runs before RedrawLauncher.
  LauncherDirty = true;
  MissileX = LauncherX + MissileMountX;
  MissileY = LauncherY + MissileMountY;
  PlayShot();
}

void RedrawLauncher() {
  if (!LauncherDirty) return;
  EraseLauncher(DrawnX, DrawnY);
  DrawLauncher(LauncherX, LauncherY, !MissileFlying);
  DrawnX = LauncherX;
  DrawnY = LauncherY;
  LauncherDirty = false;
}

void MoveMissile() {
  if (!MissileFlying) return;
  EraseMissile(MissileX, MissileY);
  MissileY = MissileY - MissileSpeed;
  if (MissileY < 0) {
    MissileFlying = false;
    LauncherDirty = true;
  }
  // Also drawn on the last step: from 280 the 36th move gives -8, where the whole figure lies
  // above the surface and leaves no trace.
  DrawMissile(MissileX, MissileY);
}

void MoveTarget() {
  // Glow 0 is the sky's colour, so this erases the target at its old place.
  DrawTarget(TargetX, TargetY, 0.0);
  TargetX = TargetX + TargetDX;
  // Each direction tests only its far side.
  if ((TargetDX > 0 && TargetX + TargetWidth > FieldRight) || (TargetDX < 0 && TargetX < FieldLeft)) {
    // Only the frame that starts the fade plays the sound; later ones find GlowDelta already
    // negative.
    if (GlowDelta != -FadeStep) PlayFadeAway();
    GlowDelta = -FadeStep;
  }
  if (GlowDelta != 0.0) {
    TargetGlow = TargetGlow + GlowDelta;
    if (TargetGlow > 1.0) {
      TargetGlow = 1.0;
      GlowDelta = 0.0;
    } else if (TargetGlow < 0.0) {
      TargetGlow = 0.0;
      TargetAlive = false;
    }
  }
  DrawTarget(TargetX, TargetY, TargetGlow);
}

// A new target waits until the burst has counted down to 0, the frame that DrawBurst paints as
// sky.
void AdvanceTarget() {
  if (TargetAlive) {
    MoveTarget();
  } else if (BurstLeft > 0) {
    BurstLeft = BurstLeft - 1;
    DrawBurst(TargetX, TargetY, BurstLeft);
  } else {
    TrySpawnTarget();
  }
}

// Compares the missile's middle, 15 above MissileY, with the target. At TargetY 50 it must lie
// from 41 to 49: nine rows, so a step of 8 cannot jump over them.
void TestHit() {
  const int32_t m = MissileY - Half(MissileHeight);
  if (!(MissileFlying && TargetAlive && MissileX > TargetX &&
        MissileX < TargetX + TargetWidth - MissileWidth && m < TargetY &&
        m > TargetY - TargetHeight))
    return;
  EraseMissile(MissileX, MissileY);
  DrawTarget(TargetX, TargetY, 0.0);
  BurstLeft = BurstFrames;
  DrawBurst(TargetX, TargetY, BurstFrames);
  MissileFlying = false;
  TargetAlive = false;
  LauncherDirty = true;
  PlayHit();
}

bool DemoReady;

}  // namespace

// A byte such as 0xF1 reads as -15 when signed and becomes 241.
int32_t CharCode(char ch) {
  int32_t code = static_cast<signed char>(ch);
  if (code < 0) code = code + 256;
  return code;
}

void TrySpawnTarget() {
  if (Random(25) != 0) return;
  TargetDX = Random(3) + 2;
  if (Random(2) == 0) TargetDX = -TargetDX;
  TargetX = TargetDX > 0 ? 0 : FieldRight;
  // At least 15, so the top of the target, 10 higher, stays on the surface.
  TargetY = Random(100) + TargetHeight + 5;
  TargetGlow = 0.0;
  GlowDelta = FadeStep;
  TargetAlive = true;
}

}  // namespace demo

using namespace demo;

void RunDemo(void) {
  if (DemoReady) return;
  DemoReady = true;
  InitUsedModules();

  SetTitle(TitleText, sizeof TitleText);
  SetBackColor(SkyColor);
  ClearSurface();
  SetStartValues();
  DrawScene();
  Randomize();

  while (!KeyPressed(KeyEsc)) {
    ReadSoundKey();
    MoveLauncher();
    Fire();
    // Must come before RedrawLauncher changes DrawnX and DrawSignal advances the phase, as both
    // still describe the signal on screen.
    EraseSignal(DrawnX, DrawnY, SignalPhase);
    RedrawLauncher();
    MoveMissile();
    AdvanceTarget();
    // Tested after both have moved, on the positions just drawn.
    TestHit();
    DrawSignal(LauncherX, LauncherY, SignalPhase);
    StepGauges(DialAngle, SwingPos, SwingVel);
    Delay(30);
  }
  RequestClose();
}
