// A recording: the sleep hook ends each frame. The window's thread has caught
// up when it runs, so the shown pixels are the frame's picture; the hook
// writes it, then puts down the keys of the next frame and waits until the
// window's thread has taken them. After the last frame it presses the
// window's close button. The sound, when asked for, is the program's sound
// device played on the virtual clock into a WAV file; the recording ends,
// and its sound with it, where the last frame's Delay ends (or where the
// program ends, when that is sooner).
#include "recorder.h"

#include <unistd.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "gif_animation.h"
#include "key_script.h"
#include "options.h"
#include "output_folder.h"
#include "png_io.h"
#include "scaled.h"
#include "standard_output.h"
#include "tesselo_testing.h"
#include "video.h"
#include "wav_writer.h"

namespace image = tesselo::image;

namespace tesselo::record {
namespace {

constexpr int kIdleWaitMs = 5000;
// Keys put down at most before the window's thread has taken them all: far
// below the bound past which the window system merges repeats and refuses
// presses, so that every key of a script of any size comes as it was written.
constexpr int kKeysAtOnce = 1000;
// The sound's format, the mixer's; and how long the end of a recording
// waits for the program's sound to come.
constexpr int kSoundRate = 48000;
constexpr int kSoundChannels = 2;
constexpr int kSoundWaitMs = 10000;

struct Recording {
  std::mutex mutex;  // the drawing thread's hook against the main thread's finish
  Options options;
  std::string program;
  std::vector<KeyEvent> events;
  size_t nextEvent = 0;
  int frame = 0;  // frames ended so far
  bool finished = false;
  bool gifOpen = false;
  GifAnimation gif;
  WavWriter wav;  // written by the sound's sink alone between begin and end
  bool soundOn = false;
  bool soundEnded = false;
  std::string soundFile;  // the WAV file: --wav's, or one in the video's folder
  VideoWriter video;
  bool videoOpen = false;
  image::Image picture;
  std::string error;  // the first failure while recording
  bool progress = false;
};

void Apply(const KeyEvent& e) {
  switch (e.kind) {
    case KeyEvent::Kind::Key: TesseloHeadlessKey(e.virtualKey, e.down ? 1 : 0); break;
    case KeyEvent::Kind::Move: TesseloHeadlessMouseMove(e.x, e.y); break;
    case KeyEvent::Kind::Button: TesseloHeadlessMouseButton(e.virtualKey, e.down ? 1 : 0); break;
    case KeyEvent::Kind::Wheel: TesseloHeadlessMouseWheel(e.x * WHEEL_DELTA); break;
    case KeyEvent::Kind::Leave: TesseloHeadlessMouseLeave(); break;
    case KeyEvent::Kind::Type: TesseloHeadlessType(e.text.c_str()); break;
  }
}

// Puts down the keys, the pointer's moves and buttons, the wheel's turns and
// the text of `frame`, and waits until the window has them.
void PressKeysOf(Recording& r, int frame) {
  int waiting = 0;
  for (; r.nextEvent < r.events.size() && r.events[r.nextEvent].frame <= frame; ++r.nextEvent) {
    if (r.events[r.nextEvent].frame < frame) continue;
    const KeyEvent& e = r.events[r.nextEvent];
    Apply(e);
    // A text counts a key a character.
    waiting += e.kind == KeyEvent::Kind::Type ? std::max<int>(1, static_cast<int>(e.text.size())) : 1;
    if (waiting >= kKeysAtOnce) {
      TesseloHeadlessWaitIdle(kIdleWaitMs);
      waiting = 0;
    }
  }
  if (waiting) TesseloHeadlessWaitIdle(kIdleWaitMs);
}

bool WritePicture(Recording& r) {
  image::Image& p = r.picture;
  if (!TesseloHeadlessClientSize(&p.width, &p.height) || p.width <= 0 || p.height <= 0) {
    r.error = "the program has no window to record";
    return false;
  }
  p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
  TesseloHeadlessShownPixels(p.pixels.data(), p.width, p.height);
  if (r.options.scale > 1) p = image::Scaled(p, r.options.scale);
  if (!r.options.pngDir.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.png", r.frame);
    if (!image::WritePng(r.options.pngDir + name, p, r.error)) return false;
  }
  if (!r.options.gif.empty()) {
    if (!r.gifOpen && !GifBegin(r.gif, r.options.gif, p.width, p.height, r.error)) return false;
    r.gifOpen = true;
    if (!GifAddPicture(r.gif, p.pixels.data(), TesseloVirtualMilliseconds(), r.error)) return false;
  }
  if (r.videoOpen && !VideoAddPicture(r.video, p, TesseloVirtualMilliseconds(), r.error))
    return false;
  return true;
}

void TakeSound(void* user, const int16_t* samples, size_t frames) {
  WavAdd(static_cast<Recording*>(user)->wav, samples, frames);
}

// Ends the sound at `ms` on the virtual clock, once.
void EndSound(Recording& r, int64_t ms) {
  if (!r.soundOn || r.soundEnded) return;
  r.soundEnded = true;
  if (!TesseloEndSoundCapture(ms, kSoundWaitMs) && r.error.empty())
    r.error = "the program's sound did not come in time";
}

// Ends the outputs once, the recording `endMs` long; called with the mutex
// held.
void Finish(Recording& r, int64_t endMs) {
  if (r.finished) return;
  r.finished = true;
  EndSound(r, endMs);
  std::string error;
  if (r.gifOpen) {
    if (!GifEnd(r.gif, error) && r.error.empty()) r.error = error;
    r.gifOpen = false;
  }
  if (r.soundOn && !WavEnd(r.wav, error) && r.error.empty()) r.error = error;
  if (r.videoOpen) {
    if (r.progress) std::fprintf(stderr, "\n%s: making the video", r.program.c_str());
    if (r.error.empty()) {
      if (!VideoEnd(r.video, r.soundFile, endMs, error)) r.error = error;
    } else {
      VideoDiscard(r.video);
    }
    r.videoOpen = false;
  }
  if (r.progress) std::fprintf(stderr, "\n");
}

void EndOfFrame(void* user) {
  Recording& r = *static_cast<Recording*>(user);
  std::lock_guard lock(r.mutex);
  if (r.finished) return;
  ++r.frame;
  if (r.progress)
    std::fprintf(stderr, "\r%s: frame %d of %d", r.program.c_str(), r.frame, r.options.frames);
  const bool kept = r.frame % r.options.every == 0;
  if ((kept && !WritePicture(r)) || r.frame == r.options.frames) {
    // The frame lasts its Delay, which ends the recording.
    Finish(r, TesseloVirtualMilliseconds() + TesseloSleepingMilliseconds());
    TesseloHeadlessClose();
    return;
  }
  PressKeysOf(r, r.frame + 1);
}

// Runs the program's drawing thread, and so its body: keys of frame 1 go
// down before the body reads them, and a body that returns without closing
// the window still ends the recording.
void AroundBody(void (*start)(void*), void* arg, void* user) {
  Recording& r = *static_cast<Recording*>(user);
  {
    std::lock_guard lock(r.mutex);
    PressKeysOf(r, 1);
  }
  start(arg);
  // A body that returns ends the sound where it is.
  {
    std::lock_guard lock(r.mutex);
    EndSound(r, TesseloVirtualMilliseconds());
  }
  TesseloHeadlessClose();
}

bool PrepareOutputs(Recording& r, std::string& error) {
  const Options& o = r.options;
  if (!o.pngDir.empty() && !image::MakeOutputFolder(o.pngDir, error)) return false;
  if (!o.video.empty()) {
    if (!VideoBegin(r.video, o.video, FindFfmpeg(), error)) return false;
    r.videoOpen = true;
  }
  r.soundFile = !o.wav.empty() ? o.wav : r.videoOpen ? r.video.folder + "/sound.wav" : "";
  if (!r.soundFile.empty()) {
    if (!WavBegin(r.wav, r.soundFile, kSoundRate, kSoundChannels, error)) return false;
    r.soundOn = true;
    TesseloCaptureSound(kSoundRate, kSoundChannels, TakeSound, &r);
  }
  return true;
}

}  // namespace

int RecordMain(int argc, const char* const* argv, const std::string& defaultGif) {
  static Recording r;
  r.program = std::filesystem::path(argc > 0 ? argv[0] : "record").filename().string();
  std::string error;
  if (!ParseOptions(argc, argv, defaultGif, r.options, error)) {
    std::fprintf(stderr, "%s: %s\n", r.program.c_str(), error.c_str());
    return 2;
  }
  if (r.options.help) {
    std::fputs(UsageText(r.program, defaultGif).c_str(), stdout);
    return text::StandardOutputWritten(r.program) ? 0 : 1;
  }
  if (!r.options.keys.empty() && !ReadKeyScript(r.options.keys, r.events, error)) {
    std::fprintf(stderr, "%s: %s\n", r.program.c_str(), error.c_str());
    return 2;
  }
  if (!r.options.video.empty() && FindFfmpeg().empty()) {
    std::fprintf(stderr, "%s: --video needs ffmpeg, which is not installed (Debian: ffmpeg)\n",
                 r.program.c_str());
    return 2;
  }
  if (!PrepareOutputs(r, error)) {
    std::fprintf(stderr, "%s: %s\n", r.program.c_str(), error.c_str());
    if (r.videoOpen) VideoDiscard(r.video);
    return 1;
  }
  r.progress = isatty(STDERR_FILENO) != 0;

  // The calendar of the virtual clock starts at the seed, so a Randomize
  // before the first second of delays seeds the generator with it.
  const int64_t start = r.options.seed ? int64_t{*r.options.seed} : int64_t{time(nullptr)};
  // The program's command line: its name, then what followed "--".
  static std::vector<std::string> words;
  static std::vector<char*> programArgv;
  words.assign(1, argc > 0 ? argv[0] : "record");
  words.insert(words.end(), r.options.programArguments.begin(), r.options.programArguments.end());
  for (std::string& w : words) programArgv.push_back(w.data());
  programArgv.push_back(nullptr);
  TesseloSetProgramArguments(static_cast<int>(words.size()), programArgv.data());
  TesseloUseHeadless();
  TesseloUseVirtualClock(start);
  TesseloSetSleepHook(EndOfFrame, &r);
  TesseloSetThreadAround(AroundBody, &r);
  int code = WinMain(nullptr, nullptr, const_cast<char*>(""), 1);

  std::lock_guard lock(r.mutex);
  const bool early = !r.finished;
  Finish(r, TesseloVirtualMilliseconds());
  if (!r.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", r.program.c_str(), r.error.c_str());
    return 1;
  }
  if (early && code == 0)
    std::fprintf(stderr, "%s: the program ended after frame %d of %d\n", r.program.c_str(), r.frame,
                 r.options.frames);
  return code;
}

}  // namespace tesselo::record
