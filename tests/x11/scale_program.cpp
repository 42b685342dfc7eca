// A program that changes its window's view on keys, for the scale tests:
// 1 to 8 ask for that factor, 0 for the screen's own, V switches full
// screen through SetFullScreen. Its caption tells what the window shows:
// "scale N window" or "scale N full screen". Esc ends it.
#include <cstdio>
#include <initializer_list>

#include "tesselo.h"

namespace {

// A picture with edges everywhere: bands of colour and a few figures.
void DrawPicture() {
  for (int y = 0; y < SurfaceHeight; y += 5) {
    SetBrushColor(TesseloRgb(y * 2, 255 - y, (y * 7) & 255));
    SetPenStyle(PenNull);
    DrawRectangle(0, y, SurfaceWidth + 1, y + 6);
  }
  SetPenStyle(PenSolid);
  SetPenColor(TesseloRgb(255, 255, 255));
  SetBrushColor(TesseloRgb(0, 0, 0));
  DrawEllipse(100, 50, 300, 250);
  DrawLine(0, 0, SurfaceWidth, SurfaceHeight);
  for (int x = 400; x < 590; x += 3) DrawPixel(x, 300 + x % 7, TesseloRgb(255, 0, 0));
}

void ShowState() {
  char caption[64];
  std::snprintf(caption, sizeof caption, "scale %d %s", static_cast<int>(GetWindowScale()),
                GetFullScreen() ? "full screen" : "window");
  SetTitle(caption, sizeof caption);
}

}  // namespace

void RunDemo() {
  DrawPicture();
  bool was[256] = {};
  int shownScale = 0;
  bool shownFull = false;
  while (!KeyPressed(KeyEsc)) {
    for (int key : {int{Key0}, int{Key1}, int{Key2}, int{Key3}, int{Key4}, int{Key5}, int{Key6},
                    int{Key7}, int{Key8}, int{KeyV}}) {
      const bool down = KeyPressed(static_cast<int16_t>(key));
      if (down && !was[key]) {
        if (key == KeyV)
          SetFullScreen(!GetFullScreen());
        else
          SetWindowScale(key - Key0);
      }
      was[key] = down;
    }
    // The caption follows the window, which the window manager may change
    // after a request.
    if (GetWindowScale() != shownScale || GetFullScreen() != shownFull) {
      shownScale = GetWindowScale();
      shownFull = GetFullScreen();
      ShowState();
    }
    Delay(20);
  }
  RequestClose();
}
