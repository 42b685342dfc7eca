// How dense the compositor's outputs are and how large a surface's buffer
// shows on them: the outputs' integer scales, their exact (fractional)
// scales where the compositor tells them (wp_fractional_scale_v1 for a
// surface, else an output's logical size through xdg-output beside its
// mode's size), and for each surface the size its buffer takes on screen,
// given through wp_viewporter where the compositor offers it, else as an
// integer buffer scale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_output;
struct wl_registry;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace tesselo::platform::wayland {

class Outputs {
 public:
  Outputs() = default;
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Takes the registry's globals this file deals with; false for others.
  bool Offer(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  // A global gone (an output unplugged).
  void Remove(uint32_t name);
  // Gives the compositor's objects back; before the connection closes.
  void Release();

  // The output's exact scale: the compositor's pixels a logical pixel; 1
  // for an output it has not described.
  double ScaleOf(const wl_output* output) const;
  // The largest of all outputs' scales (1 with none): for a surface not
  // yet on an output.
  double LargestScale() const;
  // The size of the output's mode in its pixels (0 x 0 when unknown); with
  // no output given, the first output's.
  void ModeSize(const wl_output* output, int* width, int* height) const;

  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractional() const { return fractional_; }

  // Tells every surface's follower that scales changed.
  std::function<void()> changed;

 private:
  struct Output {
    Outputs* owner = nullptr;
    uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    int scale = 1;                            // wl_output.scale
    int modeWidth = 0, modeHeight = 0;        // the current mode, in its pixels
    int logicalWidth = 0, logicalHeight = 0;  // xdg-output's
  };
  void Describe(Output& o);
  static void Done(void* data);

  std::vector<std::unique_ptr<Output>> outputs_;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractional_ = nullptr;
};

// One surface's scale: the exact scale it shows at (the compositor's
// preferred one, else the largest of the outputs it is on), and how its
// buffer is described. `changed` runs when the scale changes.
class SurfaceScale {
 public:
  SurfaceScale(Outputs& outputs, wl_surface* surface, std::function<void()> changed);
  ~SurfaceScale();
  SurfaceScale(const SurfaceScale&) = delete;
  SurfaceScale& operator=(const SurfaceScale&) = delete;

  double Scale() const;
  // The output the surface is on (the last it entered), or null.
  const wl_output* Output() const { return entered_.empty() ? nullptr : entered_.back(); }
  // The size in logical pixels that a buffer of that size shows at.
  // `wholeScale`, a whole number that divides the buffer's sides, is its
  // buffer scale where the surface's scale is that number or the compositor
  // has no viewports: its size over it; else a viewport gives it its size
  // over the surface's exact scale (rounded; 1 at least), so that each
  // buffer pixel is one of the screen's.
  void LogicalSize(int bufferWidth, int bufferHeight, int wholeScale, int* width,
                   int* height) const;
  // Before a commit of a buffer of that size: its buffer scale, and its
  // viewport's destination where it takes one.
  void Describe(int bufferWidth, int bufferHeight, int wholeScale);
  // Called by Outputs on a change of any output.
  void OutputsChanged();

 private:
  static void OnEnter(void* data, wl_surface*, wl_output* output);
  static void OnLeave(void* data, wl_surface*, wl_output* output);
  static void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale);
  bool UsesViewport(int wholeScale) const;
  void Follow();

  Outputs& outputs_;
  wl_surface* surface_;
  std::function<void()> changed_;
  std::vector<wl_output*> entered_;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  uint32_t preferred_ = 0;    // the compositor's, in 120ths; 0 before it says
  double scale_ = 1;          // as last reported
  int bufferScale_ = 1;       // as last set
  bool destination_ = false;  // the viewport has a destination set
};

}  // namespace tesselo::platform::wayland
