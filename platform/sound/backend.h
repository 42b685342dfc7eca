// The sound back ends: where a wave output device's sound goes. Each is one
// entry of a small table; a device opens on the first that takes it (see
// OpenSoundStream for the order).
#pragma once

#include <memory>
#include <string>

#include "device.h"

namespace tesselo::platform {

struct SoundBackend {
  const char* name;  // as a user reads it: "PulseAudio", "ALSA", ...
  // Opens a stream for the device (its format and handle set). Null, with
  // a short reason, when the back end cannot play here.
  std::unique_ptr<SoundStream> (*open)(WaveDevice& device, std::string& why);
};

extern const SoundBackend kPulseBackend;    // the desktop's sound server (pulse.cpp)
extern const SoundBackend kAlsaBackend;     // an ALSA device (alsa.cpp)
extern const SoundBackend kSilentBackend;   // plays nothing, at the pace of real time (silent.cpp)
extern const SoundBackend kCaptureBackend;  // the recorder's, on the virtual clock (capture.cpp)
extern const SoundBackend kWebBackend;      // the page's Web Audio (web/web_sound.cpp)

// Opens the device's stream on the back end it goes to: the recorder's
// capture when one waits for a device; the one TESSELO_SOUND names
// (pulse, alsa; none: the silent one); the silent one when windows go to
// the headless back end; in a page, Web Audio; else PulseAudio, and ALSA
// where no sound server answers. Null when none plays, with `why` saying
// what each back end tried answered.
std::unique_ptr<SoundStream> OpenSoundStream(WaveDevice& device, std::string& why);

// A stream that plays nothing at the pace of real time: what a back end
// that lost its server goes on with.
std::unique_ptr<SoundStream> OpenSilentStream(WaveDevice& device);

// Says once on standard error that the sound was lost (`what`), and that
// the program goes on without it.
void ReportSoundLost(const std::string& what);

}  // namespace tesselo::platform
