// What a clean picture of the demo holds: the sky colour wherever neither the
// static scene nor a moving figure stands, and on the dial face nothing but
// black and the current hand.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "png_io.h"

namespace demo_test {

// The window's shown pixels now, into `shown` (whose room is used again).
void TakeShown(tesselo::image::Image& shown);

// Where the moving figures stand now, each as the rectangle its erase paints
// (corners in order, right and bottom exclusive), read from the game state.
std::vector<RECT> FigurePlaces();

// Pixels of the sky outside the static scene and outside `places` that are
// not the sky colour; the first few are described in `first`.
int SkyLitter(const tesselo::image::Image& shown, const std::vector<RECT>& places,
              std::string* first);

// Pixels of the dial face's box that differ from a face drawn afresh with
// only the hand at `angle` on it; the first is described in `first`.
int DialFaceStrays(const tesselo::image::Image& shown, double angle, std::string* first);

}  // namespace demo_test
