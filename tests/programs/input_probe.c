/* A program body that reports the input it reads, for the tests that drive
 * a real window system: its caption, set whenever it changes, sums up what
 * the calls said since the start:
 *
 *   probe k=SPACE,ENTER,ESC,A b=LP/LR,MP/MR,RP/RR h=LMR m=X,Y,ON w=STEPS t=N:HEX,...
 *
 * k: presses of Space, Enter, Esc and A (KeyPresses); b: presses and
 * releases of the left, middle and right buttons; h: the buttons held now
 * ('-' for up); m: the pointer's place and whether it is on the surface; w:
 * the wheel's notches; t: the count of typed characters and the code points
 * of the last 12, in hexadecimal. F9 ends the program.
 *
 * With the argument "frames" it instead draws frames that take long, each
 * the whole surface in one colour over a black clearing, shown with
 * ShowFrame: a screenshot that is not one colour caught a half-drawn frame.
 * Its caption then says "frames N" after N frames.
 */
#include <stdio.h>
#include <string.h>
#include <tesselo.h>

enum { kKept = 12 };

static void ShowCaption(const char* text) {
  static char last[512];
  if (strcmp(text, last) == 0) return;
  snprintf(last, sizeof last, "%s", text);
  SetTitle(last, (int32_t)strlen(last) + 1);
}

static void Fill(TesseloColor colour) {
  SetPenStyle(PenNull);
  SetBrushColor(colour);
  for (int32_t y = 0; y < SurfaceHeight; y += 3)
    for (int32_t x = 0; x < SurfaceWidth; x += 66) DrawRectangle(x, y, x + 67, y + 4);
}

static void Frames(void) {
  const TesseloColor colours[2] = {TesseloRgb(200, 0, 0), TesseloRgb(0, 0, 200)};
  for (long frame = 1; !KeyPresses(KeyF9); ++frame) {
    ClearSurface();
    /* A frame that takes long: the window would show the black by now. */
    int64_t until = ElapsedMilliseconds() + 40;
    while (ElapsedMilliseconds() < until) {
    }
    Fill(colours[frame % 2]);
    ShowFrame();
    char caption[32];
    snprintf(caption, sizeof caption, "frames %ld", frame);
    ShowCaption(caption);
    Delay(5);
  }
}

void RunDemo(void) {
  if (ProgramArgumentCount() > 1 && strcmp(ProgramArgument(1), "frames") == 0) {
    Frames();
    RequestClose();
    return;
  }
  SetBackColor(TesseloRgb(0, 80, 0));
  ClearSurface();
  const int16_t keys[4] = {KeySpace, KeyEnter, KeyEsc, KeyA};
  const int32_t buttons[3] = {MouseLeft, MouseMiddle, MouseRight};
  long pressed[4] = {0}, presses[3] = {0}, releases[3] = {0}, wheel = 0, typed = 0;
  uint32_t last[kKept] = {0};
  while (!KeyPresses(KeyF9)) {
    for (int i = 0; i < 4; ++i) pressed[i] += KeyPresses(keys[i]);
    for (int i = 0; i < 3; ++i) {
      presses[i] += MouseButtonPresses(buttons[i]);
      releases[i] += MouseButtonReleases(buttons[i]);
    }
    wheel += MouseWheelSteps();
    for (uint32_t c; (c = ReadTypedCharacter()) != 0; ++typed) {
      memmove(last, last + 1, sizeof last - sizeof last[0]);
      last[kKept - 1] = c;
    }
    char text[160] = "";
    for (long i = typed < kKept ? kKept - typed : 0; i < kKept; ++i) {
      char one[12];
      snprintf(one, sizeof one, i + 1 < kKept ? "%X," : "%X", (unsigned)last[i]);
      strncat(text, one, sizeof text - strlen(text) - 1);
    }
    char caption[512];
    snprintf(caption, sizeof caption,
             "probe k=%ld,%ld,%ld,%ld b=%ld/%ld,%ld/%ld,%ld/%ld h=%c%c%c m=%d,%d,%d w=%ld t=%ld:%s",
             pressed[0], pressed[1], pressed[2], pressed[3], presses[0], releases[0], presses[1],
             releases[1], presses[2], releases[2], MouseButtonDown(MouseLeft) ? 'L' : '-',
             MouseButtonDown(MouseMiddle) ? 'M' : '-', MouseButtonDown(MouseRight) ? 'R' : '-',
             (int)MouseX(), (int)MouseY(), MouseOnSurface() ? 1 : 0, wheel, typed, text);
    ShowCaption(caption);
    Delay(10);
  }
  RequestClose();
}
