// An example program on the library's sound: a keyboard of eight notes.
// The keys A S D F G H J K play the notes from middle C to the C above, each
// lit while its key is down; Space plays a chord of three, mixed; Up and
// Down turn the master volume; Esc ends it. It greets with a short A (440
// Hz) when it starts. With TESSELO_EXAMPLE_FRAMES=N it also ends by itself
// after N frames, for unattended runs.
#include <tesselo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr TesseloColor Background = 0x302018, White = 0xF0F0F0, Lit = 0x40C0FF, Outline = 0x000000,
                       Label = 0xE0E0E0, Bar = 0x40A040, BarBack = 0x202020;
constexpr int32_t FrameMs = 20;
constexpr int32_t NoteMs = 400, NoteVolume = 60;
constexpr int32_t KeyWidth = 60, KeyTop = 110, KeyBottom = 290, KeysLeft = (SurfaceWidth - 8 * KeyWidth) / 2;
constexpr int32_t BarLeft = 197, BarTop = 40, BarRight = 397, BarBottom = 56;

constexpr int16_t NoteKeys[8] = {KeyA, KeyS, KeyD, KeyF, KeyG, KeyH, KeyJ, KeyK};
// Semitones above middle C of the major scale's notes.
constexpr int Steps[8] = {0, 2, 4, 5, 7, 9, 11, 12};

double NoteFrequency(int semitonesAboveMiddleC) {
  return 440.0 * std::pow(2.0, (semitonesAboveMiddleC - 9) / 12.0);
}

long FrameLimit() {
  const char* value = std::getenv("TESSELO_EXAMPLE_FRAMES");
  if (!value) return 0;
  char* end = nullptr;
  long frames = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && frames > 0 ? frames : 0;
}

void DrawKey(int i, bool lit) {
  SetPenStyle(PenSolid);
  SetPenColor(Outline);
  SetBrushColor(lit ? Lit : White);
  DrawRectangle(KeysLeft + i * KeyWidth, KeyTop, KeysLeft + (i + 1) * KeyWidth + 1, KeyBottom);
  const char name[2] = {static_cast<char>(NoteKeys[i]), 0};
  SetBackMode(BackTransparent);
  SetFontColor(Label);
  const int32_t width = MeasureTextWidth(name, sizeof name, 1);
  WriteText(KeysLeft + i * KeyWidth + (KeyWidth - width) / 2, KeyBottom + 10, name, sizeof name);
}

void DrawVolume(int volume) {
  SetPenStyle(PenSolid);
  SetPenColor(White);
  SetBrushColor(BarBack);
  DrawRectangle(BarLeft, BarTop, BarRight, BarBottom);
  SetPenStyle(PenNull);
  SetBrushColor(Bar);
  if (volume > 0) DrawRectangle(BarLeft + 1, BarTop + 1, BarLeft + 2 + (BarRight - BarLeft - 2) * volume / 100, BarBottom);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "Volume %d%%  (Up, Down)", volume);
  SetFontColor(Label);
  SetBackMode(BackOpaque);
  SetBackColor(Background);
  WriteText(BarLeft, BarBottom + 6, text, length + 1);
}

// Whether the key went down since the last frame.
bool Pressed(int16_t key, bool& wasDown) {
  const bool down = KeyPressed(key);
  const bool pressed = down && !wasDown;
  wasDown = down;
  return pressed;
}

}  // namespace

void RunDemo() {
  const char title[] = "Tone keys: A S D F G H J K play, Space a chord (press Esc to exit)";
  SetTitle(title, sizeof title);
  SetBackColor(Background);
  ClearSurface();
  int volume = 80;
  SetMasterVolume(volume);
  DrawVolume(volume);
  bool held[8] = {}, chordHeld = false, upHeld = false, downHeld = false;
  for (int i = 0; i < 8; ++i) DrawKey(i, false);
  PlayTone(440, 250, 50);

  const long limit = FrameLimit();
  for (long frame = 0; !KeyPressed(KeyEsc) && (limit == 0 || frame < limit); ++frame) {
    for (int i = 0; i < 8; ++i) {
      const bool was = held[i];
      if (Pressed(NoteKeys[i], held[i])) PlayTone(NoteFrequency(Steps[i]), NoteMs, NoteVolume);
      if (held[i] != was) DrawKey(i, held[i]);
    }
    if (Pressed(KeySpace, chordHeld))
      for (int step : {0, 4, 7}) PlayTone(NoteFrequency(step), 2 * NoteMs, NoteVolume / 2);
    const int before = volume;
    if (Pressed(KeyUp, upHeld) && volume < 100) volume += 10;
    if (Pressed(KeyDown, downHeld) && volume > 0) volume -= 10;
    if (volume != before) {
      SetMasterVolume(volume);
      DrawVolume(volume);
    }
    Delay(FrameMs);
  }
  RequestClose();
}
