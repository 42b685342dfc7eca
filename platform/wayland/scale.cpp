/*
 * Works out how many buffer pixels a window needs per logical desktop unit and tells the
 * compositor how to show the buffer. Outputs binds the registry's globals and collects each
 * output's mode, logical size and whole factor; SurfaceScale combines these with the outputs its
 * surface is on, or with the compositor's preferred scale. Its events, and OutputsChanged, end in
 * Follow, which reports only a scale that differs. SurfaceScale keeps a reference to Outputs,
 * which must outlive it, and looks for the viewport and fractional-scale globals only when
 * constructed, so they must have been offered by then.
 */
#include "scale.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace tesselo::platform::wayland {
namespace {

// A surface side of 0 is not a valid size, so 0.4 becomes 1.
int Rounded(double v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

Outputs::~Outputs() { Release(); }

// Objects made from a manager go before the manager, and each xdg output before its wl_output. The
// list is emptied and the pointers nulled, so the destructor can follow an explicit call without
// destroying anything twice.
void Outputs::Release() {
  for (auto& o : outputs_) {
    if (o->xdg) zxdg_output_v1_destroy(o->xdg);
    if (o->output) wl_output_destroy(o->output);
  }
  outputs_.clear();
  if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (fractional_) wp_fractional_scale_manager_v1_destroy(fractional_);
  xdgOutputs_ = nullptr;
  viewporter_ = nullptr;
  fractional_ = nullptr;
}

void Outputs::Done(void* data) {
  auto* o = static_cast<Output*>(data);
  if (o->owner->changed) o->owner->changed();
}

// Asks xdg-output for the output's logical size.
void Outputs::Describe(Output& o) {
  // Globals arrive in any order, so Offer calls this both for a new output and, when the manager
  // appears, for the outputs already listed. The test on o.xdg keeps an output from being asked
  // twice.
  if (!xdgOutputs_ || o.xdg || !o.output) return;
  static const zxdg_output_v1_listener listener = {
      [](void*, zxdg_output_v1*, int32_t, int32_t) {},
      [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        auto* out = static_cast<Output*>(data);
        out->logicalWidth = width;
        out->logicalHeight = height;
      },
      // Before version 3 the logical size ends here; from 3 at wl_output.done.
      [](void* data, zxdg_output_v1*) { Done(data); }, [](void*, zxdg_output_v1*, const char*) {},
      [](void*, zxdg_output_v1*, const char*) {}};
  o.xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o.output);
  // The Output's address is the listener's data; the list holds it by unique_ptr, so growth of the
  // vector does not move it.
  zxdg_output_v1_add_listener(o.xdg, &listener, &o);
}

// True means the global is of a kind handled here, even if it was not bound. Binding asks for no
// more than the offered version, since a higher one is a protocol error.
bool Outputs::Offer(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, wl_output_interface.name) == 0) {
    static const wl_output_listener listener = {
        [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
           int32_t) {},
        [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
          auto* o = static_cast<Output*>(data);
          // An output may list modes it is not using; their sizes must not replace the current
          // one.
          if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
          o->modeWidth = width;
          o->modeHeight = height;
        },
        [](void* data, wl_output*) { Done(data); },
        [](void* data, wl_output*, int32_t factor) {
          static_cast<Output*>(data)->scale = std::max(factor, 1);
        },
        // Version 4's; the output is bound at 3.
        nullptr, nullptr};
    // Such an output is not listed, so ScaleOf answers 1 for it.
    if (version < 2) return true;  // no scale to tell
    auto o = std::make_unique<Output>();
    o->owner = this;
    o->name = name;
    o->output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 3u)));
    wl_output_add_listener(o->output, &listener, o.get());
    Describe(*o);
    outputs_.push_back(std::move(o));
    return true;
  }
  if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
    for (auto& o : outputs_) Describe(*o);
    return true;
  }
  if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
    viewporter_ =
        static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    return true;
  }
  if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
    fractional_ = static_cast<wp_fractional_scale_manager_v1*>(
        wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    return true;
  }
  return false;
}

void Outputs::Remove(uint32_t name) {
  auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                           [&](const std::unique_ptr<Output>& o) { return o->name == name; });
  if (gone == outputs_.end()) return;
  if ((*gone)->xdg) zxdg_output_v1_destroy((*gone)->xdg);
  wl_output_destroy((*gone)->output);
  outputs_.erase(gone);
  // Called after the erase, so a scale computed in the callback no longer counts this output.
  if (changed) changed();
}

// The pointer is only compared, not followed, so an output that has been removed simply gives 1.
double Outputs::ScaleOf(const wl_output* output) const {
  for (const auto& o : outputs_) {
    if (o->output != output) continue;
    // The mode is in the output's own pixels, the logical size in the
    // desktop's; with a turned output the two sides trade places.
    if (o->logicalWidth > 0 && o->modeWidth > 0) {
      // Mode 3840 x 2160 with logical size 2560 x 1440 gives 3840 / 2560 = 1.5. Turned, the
      // logical size is 1440 x 2560, the orientations differ, and 2160 / 1440 gives 1.5 again.
      const bool turned = (o->modeWidth > o->modeHeight) != (o->logicalWidth > o->logicalHeight);
      return (turned ? o->modeHeight : o->modeWidth) / static_cast<double>(o->logicalWidth);
    }
    // Without a logical size only the whole factor from wl_output is known.
    return o->scale;
  }
  return 1;
}

double Outputs::LargestScale() const {
  double largest = 1;
  for (const auto& o : outputs_) largest = std::max(largest, ScaleOf(o->output));
  return largest;
}

void Outputs::ModeSize(const wl_output* output, int* width, int* height) const {
  *width = *height = 0;
  // A null output takes the first one listed; with no match both sizes stay 0.
  for (const auto& o : outputs_)
    if (!output || o->output == output) {
      *width = o->modeWidth;
      *height = o->modeHeight;
      return;
    }
}

SurfaceScale::SurfaceScale(Outputs& outputs, wl_surface* surface, std::function<void()> changed)
    : outputs_(outputs), surface_(surface), changed_(std::move(changed)) {
  static const wl_surface_listener listener = {OnEnter, OnLeave};
  wl_surface_add_listener(surface_, &listener, this);
  if (outputs_.viewporter())
    viewport_ = wp_viewporter_get_viewport(outputs_.viewporter(), surface_);
  // A fractional scale can be shown only through a viewport, because the buffer scale is a whole
  // number; without one it is not asked for.
  if (outputs_.fractional() && viewport_) {
    static const wp_fractional_scale_v1_listener scaleListener = {OnPreferredScale};
    fractional_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(outputs_.fractional(), surface_);
    wp_fractional_scale_v1_add_listener(fractional_, &scaleListener, this);
  }
  // Sets the starting value without a callback, so Follow reports only later changes.
  scale_ = Scale();
}

SurfaceScale::~SurfaceScale() {
  if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_) wp_viewport_destroy(viewport_);
}

double SurfaceScale::Scale() const {
  // The preferred scale comes in 120ths, so 180 means 1.5, and is 0 until the first event. Without
  // it the largest scale among the entered outputs counts, or among all listed outputs while the
  // surface is on none.
  if (preferred_) return preferred_ / 120.0;
  if (entered_.empty()) return outputs_.LargestScale();
  double largest = 1;
  for (const wl_output* o : entered_) largest = std::max(largest, outputs_.ScaleOf(o));
  return largest;
}

// When the scale equals wholeScale, as 2.0 does 2, the plain buffer scale is enough.
bool SurfaceScale::UsesViewport(int wholeScale) const { return viewport_ && Scale() != wholeScale; }

void SurfaceScale::LogicalSize(int bufferWidth, int bufferHeight, int wholeScale, int* width,
                               int* height) const {
  // A 1000 x 700 buffer at 1.5 gives 667 x 467 by rounding; on the other path, with wholeScale 2,
  // it gives 500 x 350 by integer division.
  if (UsesViewport(wholeScale)) {
    const double s = Scale();
    *width = Rounded(bufferWidth / s);
    *height = Rounded(bufferHeight / s);
    return;
  }
  const int n = std::max(wholeScale, 1);
  *width = std::max(bufferWidth / n, 1);
  *height = std::max(bufferHeight / n, 1);
}

void SurfaceScale::Describe(int bufferWidth, int bufferHeight, int wholeScale) {
  int width = 0, height = 0;
  LogicalSize(bufferWidth, bufferHeight, wholeScale, &width, &height);
  // A viewport's size holds whatever the buffer scale, which must then be
  // 1 (it must divide the buffer's sides).
  const bool viewport = UsesViewport(wholeScale);
  const int bufferScale = viewport ? 1 : std::max(wholeScale, 1);
  // Buffer scale and viewport size are pending surface state: they take effect at the next commit
  // of the surface, so the buffer they describe belongs in that same commit.
  if (bufferScale != bufferScale_) {
    bufferScale_ = bufferScale;
    wl_surface_set_buffer_scale(surface_, bufferScale_);
  }
  if (viewport) {
    wp_viewport_set_destination(viewport_, width, height);
    destination_ = true;
  } else if (destination_) {
    // -1, -1 removes the destination, so the surface size follows from the buffer and its scale
    // again.
    wp_viewport_set_destination(viewport_, -1, -1);
    destination_ = false;
  }
}

void SurfaceScale::OutputsChanged() { Follow(); }

void SurfaceScale::Follow() {
  const double s = Scale();
  if (s == scale_) return;
  // Stored before the callback, so a nested call from there finds no difference and stops.
  scale_ = s;
  if (changed_) changed_();
}

void SurfaceScale::OnEnter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<SurfaceScale*>(data);
  self->entered_.push_back(output);
  self->Follow();
}

void SurfaceScale::OnLeave(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<SurfaceScale*>(data);
  // When the last output is left the list is empty, and Scale goes back to the largest of all
  // outputs.
  std::erase(self->entered_, output);
  self->Follow();
}

void SurfaceScale::OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  auto* self = static_cast<SurfaceScale*>(data);
  // From here on a nonzero value outranks the entered outputs in Scale.
  self->preferred_ = scale;
  self->Follow();
}

}  // namespace tesselo::platform::wayland
