/*
 * Works out how dense the screen is and how large its monitor, then turns both into a window's
 * starting factor. ScreenFactor takes the density from ScreenDpi and the size from MonitorSize;
 * each may query RandR through ShowingOutput, and falls back on the core protocol's figures when
 * that yields nothing usable. No result is kept between calls.
 */
#include "screen.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "../window/view.h"

namespace tesselo::platform::x11 {
namespace {

// The output windows go to, and its mode's size: the primary output, else
// the first connected one that shows; false when RandR names none.
bool ShowingOutput(Display* d, int* width, int* height, unsigned long* mmWidth) {
  int event = 0, error = 0;
  if (!XRRQueryExtension(d, &event, &error)) return false;
  ::Window root = DefaultRootWindow(d);
  // The "Current" call returns what the server already knows; the plain one may probe the
  // hardware, which can be slow.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root);
  if (!resources) return false;
  const RROutput primary = XRRGetOutputPrimary(d, root);
  bool found = false;
  // Pass 0 tries the primary output alone; pass 1 takes the list in order, so a primary that is
  // unset or dark does not end the search.
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (int i = 0; i < resources->noutput && !found; ++i) {
      if (pass == 0 && resources->outputs[i] != primary) continue;
      XRROutputInfo* output = XRRGetOutputInfo(d, resources, resources->outputs[i]);
      if (!output) continue;
      // A connected output that is switched off has no CRTC, hence no mode to measure.
      if (output->connection == RR_Connected && output->crtc) {
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, resources, output->crtc)) {
          if (crtc->width > 0 && crtc->height > 0) {
            *width = static_cast<int>(crtc->width);
            *height = static_cast<int>(crtc->height);
            *mmWidth = output->mm_width;
            found = true;
          }
          XRRFreeCrtcInfo(crtc);
        }
      }
      XRRFreeOutputInfo(output);
    }
  XRRFreeScreenResources(resources);
  return found;
}

}  // namespace

double DpiResource(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  double dpi = 0;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // A name of blanks alone becomes empty: npos + 1 is 0.
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name != "Xft.dpi" && name != "Xft*dpi" && name != "*dpi") continue;
    const char* value = line.c_str() + colon + 1;
    char* end = nullptr;
    const double v = std::strtod(value, &end);
    // A later line without a positive number leaves the earlier value standing.
    if (end != value && v > 0) dpi = v;  // the last line of the name holds
  }
  return dpi;
}

double ScreenDpi(Display* d) {
  // Xlib owns this string, so it is not freed here.
  if (const char* resources = XResourceManagerString(d))
    if (double dpi = DpiResource(resources); dpi > 0) return dpi;
  int width = 0, height = 0;
  unsigned long mm = 0;
  // 2560 pixels over 597 mm give about 108.9.
  if (ShowingOutput(d, &width, &height, &mm) && mm > 0)
    return width * 25.4 / static_cast<double>(mm);
  // An output that does not know its size (a virtual one): the screen's.
  const int screen = DefaultScreen(d);
  if (const int screenMm = DisplayWidthMM(d, screen); screenMm > 0)
    return DisplayWidth(d, screen) * 25.4 / screenMm;
  return 0;
}

void MonitorSize(Display* d, int* width, int* height) {
  unsigned long mm = 0;
  if (ShowingOutput(d, width, height, &mm)) return;
  *width = DisplayWidth(d, DefaultScreen(d));
  *height = DisplayHeight(d, DefaultScreen(d));
}

int ScreenFactor(Display* d, int windowWidth, int windowHeight) {
  const double dpi = ScreenDpi(d);
  // An unknown density asks for no enlargement.
  const int wanted = dpi > 0 ? FactorForDpi(dpi) : 1;
  int width = 0, height = 0;
  MonitorSize(d, &width, &height);
  return std::min(wanted, FactorToFit(windowWidth, windowHeight, width, height));
}

}  // namespace tesselo::platform::x11
