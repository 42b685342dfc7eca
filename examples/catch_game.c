/* An example program on the library, in C: catch the falling stones with
 * the basket. Left and Right arrows (or S and F) move it; Esc ends the game,
 * and so does closing the window, after which the score is printed. With
 * TESSELO_EXAMPLE_FRAMES=N the game also ends by itself after N frames, for
 * unattended runs. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tesselo.h>

enum {
  FrameMs = 30,
  FieldLeft = 20,
  FieldTop = 40,
  FieldRight = SurfaceWidth - 20,
  FieldBottom = SurfaceHeight - 20,
  BasketWidth = 60,
  BasketHeight = 14,
  BasketY = FieldBottom - BasketHeight - 4,
  BasketStep = 8,
  StoneSize = 12
};

static const TesseloColor Sky = TesseloRgb(0x10, 0x20, 0x40), Frame = 0xC0C0C0, Basket = 0x2090E0, Stone = 0x40D0F0,
                          ScoreText = 0xFFFFFF, Black = 0x000000;

typedef struct {
  int32_t x, y, speed;
} FallingStone;

/* Frames to run before ending by itself, or 0 for no limit. */
static long FrameLimit(void) {
  const char* value = getenv("TESSELO_EXAMPLE_FRAMES");
  char* end = NULL;
  long frames;
  if (!value) return 0;
  frames = strtol(value, &end, 10);
  return end != value && *end == '\0' && frames > 0 ? frames : 0;
}

static void DrawField(void) {
  SetBackColor(Black);
  ClearSurface();
  SetPenColor(Frame);
  SetBrushColor(Sky);
  SetBrushStyle(BrushSolid);
  DrawRectangle(FieldLeft - 1, FieldTop - 1, FieldRight + 1, FieldBottom + 1);
}

/* Paints over a figure's box with the sky. */
static void Erase(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetPenStyle(PenNull);
  SetBrushColor(Sky);
  DrawRectangle(left, top, right + 1, bottom + 1);
  SetPenStyle(PenSolid);
}

static void DrawBasket(int32_t x) {
  SetPenColor(Frame);
  SetBrushColor(Basket);
  DrawRoundRect(x, BasketY, x + BasketWidth, BasketY + BasketHeight, 8, 8);
}

static void DrawStone(const FallingStone* s) {
  SetPenColor(Stone);
  SetBrushColor(Stone);
  DrawEllipse(s->x, s->y, s->x + StoneSize, s->y + StoneSize);
}

static void NewStone(FallingStone* s) {
  s->x = FieldLeft + Random(FieldRight - FieldLeft - StoneSize);
  s->y = FieldTop + 1;
  s->speed = 2 + Random(4);
}

static void DrawScore(int caught, int missed) {
  char text[64];
  snprintf(text, sizeof text, "Caught %d   Missed %d", caught, missed);
  SetPenStyle(PenNull);
  SetBrushColor(Black);
  DrawRectangle(FieldLeft, 8, FieldRight, 32);
  SetPenStyle(PenSolid);
  SetBackMode(BackTransparent);
  SetFontColor(ScoreText);
  WriteText(FieldLeft, 12, text, (int32_t)strlen(text) + 1);
}

void RunDemo(void) {
  static const char title[] = "Catch the stones (Left/Right to move, Esc to quit)";
  const long limit = FrameLimit();
  int32_t basket = (FieldLeft + FieldRight - BasketWidth) / 2;
  FallingStone stone;
  int caught = 0, missed = 0;
  long frame;

  SetTitle(title, sizeof title);
  Randomize();
  DrawField();
  NewStone(&stone);
  DrawScore(caught, missed);
  for (frame = 0; !WindowClosed() && !KeyPressed(KeyEsc); ++frame) {
    int32_t move = 0;
    if (limit && frame >= limit) break;
    if (KeyPressed(KeyLeft) || KeyPressed(KeyS)) move -= BasketStep;
    if (KeyPressed(KeyRight) || KeyPressed(KeyF)) move += BasketStep;
    if (move) {
      Erase(basket, BasketY, basket + BasketWidth, BasketY + BasketHeight);
      basket += move;
      if (basket < FieldLeft + 2) basket = FieldLeft + 2;
      if (basket > FieldRight - BasketWidth - 2) basket = FieldRight - BasketWidth - 2;
    }
    Erase(stone.x, stone.y, stone.x + StoneSize, stone.y + StoneSize);
    stone.y += stone.speed;
    if (stone.y + StoneSize >= BasketY) {
      if (stone.x + StoneSize >= basket && stone.x <= basket + BasketWidth)
        ++caught;
      else
        ++missed;
      NewStone(&stone);
      DrawScore(caught, missed);
    }
    DrawStone(&stone);
    DrawBasket(basket);
    Delay(FrameMs);
  }
  /* The window may have closed already: the score goes to standard output. */
  printf("caught %d, missed %d\n", caught, missed);
  fflush(stdout);
  RequestClose();
}
