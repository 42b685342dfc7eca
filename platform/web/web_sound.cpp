// The Web Audio back end: a device plays through the page's AudioContext.
// The queued sound is taken in pieces, each scheduled as a buffer to play
// right after the one before, so that kAheadMs of sound is scheduled at
// any time. The browser starts the context at the page's first key press
// or click; until then, and whenever the context is not running, the sound
// is taken at the pace of real time and dropped, as a silent device would.
// The page's AudioContext and the analyser all sound passes through are
// Module.tesseloAudio.context and .analyser.
#include <emscripten.h>

#include <vector>

#include "../sound/backend.h"

namespace tesselo::platform {
namespace {

constexpr double kAheadMs = 60;
// The page looks this often whether more should be scheduled.
constexpr int kPumpEveryMs = 10;

EM_JS(int, OpenPageAudio, (int rate, int pumpEveryMs), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var audio = Module['tesseloAudio'];
  if (!audio) {
    var context;
    try {
      context = new Context({sampleRate: rate});
    } catch (e) {
      context = new Context();
    }
    var analyser = context.createAnalyser();
    analyser.fftSize = 8192;
    analyser.connect(context.destination);
    audio = {context: context, analyser: analyser, next: 0, wallFrames: 0, wallStart: 0};
    Module['tesseloAudio'] = audio;
    var resume = function() { if (context.state !== 'running') context.resume(); };
    document.addEventListener('keydown', resume, true);
    document.addEventListener('mousedown', resume, true);
    document.addEventListener('touchstart', resume, true);
  }
  audio.wallStart = performance.now();
  audio.wallFrames = 0;
  audio.timer = setInterval(function() { Module['_TesseloPumpPageSound'](); }, pumpEveryMs);
  return 1;
});

EM_JS(void, ClosePageAudio, (), {
  var audio = Module['tesseloAudio'];
  if (audio && audio.timer) clearInterval(audio.timer);
  if (audio) audio.timer = 0;
});

// Frames to take now: while the context runs, enough to have kAheadMs
// scheduled; else those real time has passed since the last look.
EM_JS(int, PageFramesDue, (int rate, double aheadMs), {
  var audio = Module['tesseloAudio'];
  var context = audio.context;
  if (context.state === 'running') {
    var ahead = Math.max(0, audio.next - context.currentTime);
    return Math.max(0, Math.floor((aheadMs / 1000 - ahead) * rate));
  }
  var passed = Math.floor((performance.now() - audio.wallStart) / 1000 * rate);
  var due = passed - audio.wallFrames;
  audio.wallFrames = passed;
  audio.next = 0;
  return Math.max(0, due);
});

EM_JS(void, SchedulePageSound, (const int16_t* samples, int frames, int channels, int rate), {
  var audio = Module['tesseloAudio'];
  var context = audio.context;
  if (context.state !== 'running') return;
  var buffer = context.createBuffer(channels, frames, rate);
  for (var c = 0; c < channels; ++c) {
    var out = buffer.getChannelData(c);
    for (var i = 0; i < frames; ++i) out[i] = HEAP16[(samples >> 1) + i * channels + c] / 32768;
  }
  var source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.analyser);
  var at = Math.max(audio.next, context.currentTime + 0.005);
  source.start(at);
  audio.next = at + frames / rate;
});

// The page plays one device at a time. Used on the browser's thread only.
WaveDevice* PlayingDevice = nullptr;

void Pump() {
  WaveDevice* d = PlayingDevice;
  if (!d) return;
  const WaveFormat& f = d->format;
  static std::vector<int16_t> samples;
  for (int due = PageFramesDue(f.rate, kAheadMs); due > 0;) {
    const int frames = std::min(due, f.rate / 50);
    samples.resize(static_cast<size_t>(frames * f.channels));
    const auto got = static_cast<int>(
        TakeQueued(*d, reinterpret_cast<uint8_t*>(samples.data()),
                   static_cast<size_t>(frames * f.frameBytes)) / f.frameBytes);
    if (got > 0) SchedulePageSound(samples.data(), got, f.channels, f.rate);
    if (got < frames) return;
    due -= got;
  }
}

class PageStream final : public SoundStream {
 public:
  ~PageStream() override {
    ClosePageAudio();
    PlayingDevice = nullptr;
  }
  void Queued() override { Pump(); }
};

std::unique_ptr<SoundStream> OpenPage(WaveDevice& device, std::string& why) {
  if (PlayingDevice) {
    why = "the page plays one sound device at a time";
    return nullptr;
  }
  if (!OpenPageAudio(device.format.rate, kPumpEveryMs)) {
    why = "the browser has no Web Audio";
    return nullptr;
  }
  PlayingDevice = &device;
  return std::make_unique<PageStream>();
}

}  // namespace

const SoundBackend kWebBackend = {"Web Audio", OpenPage};

}  // namespace tesselo::platform

extern "C" EMSCRIPTEN_KEEPALIVE void TesseloPumpPageSound(void) { tesselo::platform::Pump(); }
