// Which back end a wave output device opens on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "../common/headless_asked.h"
#include "backend.h"
#include "capture.h"

namespace tesselo::platform {
namespace {

// Adds each refusal to `why` rather than replacing it, so two failed tries read "PulseAudio: ...;
// ALSA: ...". A stream opened on the second try leaves the first refusal in `why`: judge success
// by the pointer alone.
std::unique_ptr<SoundStream> OpenOn(const SoundBackend& backend, WaveDevice& device,
                                    std::string& why) {
  std::string reason;
  std::unique_ptr<SoundStream> stream = backend.open(device, reason);
  if (!stream) why += (why.empty() ? "" : "; ") + std::string(backend.name) + ": " + reason;
  return stream;
}

}  // namespace

std::unique_ptr<SoundStream> OpenSoundStream(WaveDevice& device, std::string& why) {
  why.clear();
#ifdef __EMSCRIPTEN__
  return OpenOn(kWebBackend, device, why);
#else
  // A waiting capture outranks TESSELO_SOUND, and a refusal here, as for a rate the recorder does
  // not take, ends the open with no other back end tried.
  if (CaptureWaiting()) return OpenOn(kCaptureBackend, device, why);
  if (const char* asked = std::getenv("TESSELO_SOUND"); asked && *asked) {
    if (std::strcmp(asked, "pulse") == 0) return OpenOn(kPulseBackend, device, why);
    if (std::strcmp(asked, "alsa") == 0) return OpenOn(kAlsaBackend, device, why);
    if (std::strcmp(asked, "none") == 0) return OpenOn(kSilentBackend, device, why);
    why = "TESSELO_SOUND is none of pulse, alsa, none";
    return nullptr;
  }
  if (HeadlessRequested()) return OpenOn(kSilentBackend, device, why);
  if (auto stream = OpenOn(kPulseBackend, device, why)) return stream;
  return OpenOn(kAlsaBackend, device, why);
#endif
}

void ReportSoundLost(const std::string& what) {
  // One flag for the process: after the first loss, later ones print nothing, whatever their
  // device.
  static std::once_flag once;
  std::call_once(once, [&] {
    std::fprintf(stderr, "Tesselo: lost the sound: %s; the program goes on without sound\n",
                 what.c_str());
  });
}

}  // namespace tesselo::platform
