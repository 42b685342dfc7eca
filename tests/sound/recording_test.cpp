// The recorder's sound: the program's sound device played on the virtual
// clock into a WAV file, sample for sample where it must be, exactly as
// long as the recording and the same every time; and the video of the
// frames with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child.h"
#include "sound_analysis.h"

namespace {

using test_support::Child;
using test_support::WavFile;

constexpr int kFramesPerMs = 48;
// A sound started at a time begins this long after it, on every device.
constexpr int kLatencyMs = 15;

std::string Folder(const std::string& name) {
  const std::string folder = testing::TempDir() + "/sound-recording-" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string Waits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "wait 30; ";
  return s;
}

// Runs the player's recorder with `script`; its exit code and standard error.
std::pair<int, std::string> Record(const std::string& script, const std::vector<std::string>& args,
                                   std::vector<std::string> env = {}) {
  std::vector<std::string> argv = {TESSELO_SOUND_PLAYER_RECORD};
  argv.insert(argv.end(), args.begin(), args.end());
  env.push_back("TESSELO_TEST_SOUND=" + script);
  Child recorder(argv, env);
  const auto code = recorder.Wait(60000);
  return {code.value_or(-1), recorder.Stderr()};
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Noise of every sample value, the same each time.
std::vector<int16_t> Noise(int frames) {
  std::vector<int16_t> s;
  uint32_t x = 12345;
  for (int i = 0; i < 2 * frames; ++i) {
    x = x * 1664525u + 1013904223u;
    s.push_back(static_cast<int16_t>(x >> 16));
  }
  return s;
}

TEST(SoundRecording, HoldsTheProgramsSoundSampleForSampleAndIsTheSameEveryTime) {
  const std::string dir = Folder("exact");
  const std::vector<int16_t> noise = Noise(4800);
  std::vector<uint8_t> data;
  for (int16_t v : noise) {
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  ASSERT_TRUE(test_support::WriteFile(dir + "/noise.wav", test_support::WavBytes(48000, 2, 16, data)));
  // Frames 1 and 2, then the noise starts at 60 ms; 20 frames of 30 ms.
  const std::string script = Waits(2) + "load " + dir + "/noise.wav; play 100; " + Waits(30);
  for (const char* name : {"a.wav", "b.wav"}) {
    const auto [code, errors] = Record(script, {"--frames", "20", "--wav", dir + "/" + name});
    ASSERT_EQ(code, 0) << errors;
    EXPECT_EQ(errors, "");
  }
  EXPECT_EQ(Bytes(dir + "/a.wav"), Bytes(dir + "/b.wav"));
  WavFile wav;
  std::string why;
  ASSERT_TRUE(test_support::ReadWav(dir + "/a.wav", wav, why)) << why;
  EXPECT_EQ(wav.rate, 48000);
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.Frames(), 20u * 30 * kFramesPerMs);
  const size_t start = (60 + kLatencyMs) * kFramesPerMs;
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    const size_t frame = i / 2;
    const int16_t expected = frame >= start && frame < start + 4800 ? noise[i - 2 * start] : 0;
    ASSERT_EQ(wav.samples[i], expected) << "frame " << frame;
  }
}

// A program that ends before the last frame ends the sound there; one that
// never plays leaves silence as long as the recording; either way the file
// is the same every time.
TEST(SoundRecording, IsAsLongAsTheRecording) {
  const std::string dir = Folder("length");
  // The recorder runs in this process's folder, where a GIF would go.
  std::filesystem::remove("sound-player.gif");
  struct Case {
    std::string script;
    int frames;
    size_t expected;
  } cases[] = {
      {"tone 440 1000 50; " + Waits(5), 20, 5 * 30 * kFramesPerMs},
      {Waits(7), 7, 7 * 30 * kFramesPerMs},
      {"wait 45; tone 440 1000 50; wait 7; wait 100", 3, (45 + 7 + 100) * kFramesPerMs},
  };
  for (const Case& c : cases) {
    // Twice: however the program's end meets the recorder's, the same.
    for (const char* name : {"a.wav", "b.wav"}) {
      const auto [code, errors] =
          Record(c.script, {"--frames", std::to_string(c.frames), "--wav", dir + "/" + name});
      EXPECT_EQ(code, 0) << c.script << ": " << errors;
    }
    EXPECT_EQ(Bytes(dir + "/a.wav"), Bytes(dir + "/b.wav")) << c.script;
    WavFile wav;
    std::string why;
    ASSERT_TRUE(test_support::ReadWav(dir + "/a.wav", wav, why)) << why;
    EXPECT_EQ(wav.Frames(), c.expected) << c.script;
  }
  // A recording of sound alone writes no GIF.
  EXPECT_FALSE(std::filesystem::exists("sound-player.gif"));
}

// The demo is silent until M is pressed; then a missile's shot is heard.
TEST(SoundRecording, TheDemoPlaysOnlyWhenAsked) {
  const std::string dir = Folder("demo");
  std::ofstream(dir + "/quiet.keys") << "2 down Space\n";
  std::ofstream(dir + "/sound.keys") << "1 down M\n2 up M\n4 down Space\n";
  for (const char* keys : {"quiet", "sound"}) {
    Child recorder({TESSELO_RECORD_PROGRAM, "--seed", "20", "--frames", "40", "--keys",
                    dir + "/" + keys + ".keys", "--wav", dir + "/" + keys + ".wav"});
    ASSERT_EQ(recorder.Wait(60000), 0) << recorder.Stderr();
  }
  WavFile quiet, sound;
  std::string why;
  ASSERT_TRUE(test_support::ReadWav(dir + "/quiet.wav", quiet, why)) << why;
  ASSERT_TRUE(test_support::ReadWav(dir + "/sound.wav", sound, why)) << why;
  EXPECT_EQ(test_support::Peak(test_support::Channel(quiet.samples, 2, 0)), 0);
  const auto left = test_support::Channel(sound.samples, 2, 0);
  // The blip of M at once; the shot when frame 4 fires, 90 ms in.
  const auto heard = test_support::WhereHeard(left, 0.02);
  EXPECT_EQ(heard.first / kFramesPerMs, static_cast<size_t>(kLatencyMs));
  const std::span<const double> shot(left.data() + (90 + kLatencyMs + 5) * kFramesPerMs, 30 * kFramesPerMs);
  EXPECT_GT(test_support::ToneAmplitude(shot, 660, 48000), 0.2);
}

bool FfmpegInstalled() { return std::filesystem::exists("/usr/bin/ffmpeg") && std::filesystem::exists("/usr/bin/ffprobe"); }

TEST(SoundRecording, AVideoHoldsTheFramesAndTheSound) {
  if (!FfmpegInstalled()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string dir = Folder("video");
  const auto [code, errors] =
      Record("tone 440 300 50; " + Waits(30), {"--frames", "20", "--video", dir + "/v.mp4"});
  ASSERT_EQ(code, 0) << errors;
  Child probe({"/bin/sh", "-c",
               "exec /usr/bin/ffprobe -v error -show_entries stream=codec_type:format=duration -of "
               "default=noprint_wrappers=1 '" + dir + "/v.mp4' >'" + dir + "/probe.txt'"});
  ASSERT_EQ(probe.Wait(30000), 0) << probe.Stderr();
  const std::string probed = Bytes(dir + "/probe.txt");
  EXPECT_NE(probed.find("codec_type=video"), std::string::npos) << probed;
  EXPECT_NE(probed.find("codec_type=audio"), std::string::npos) << probed;
  const size_t at = probed.find("duration=");
  ASSERT_NE(at, std::string::npos) << probed;
  EXPECT_NEAR(std::stod(probed.substr(at + 9)), 0.6, 0.05) << probed;
  // Only the video is left: its pictures' folder is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

TEST(SoundRecording, AVideoWithoutFfmpegIsABadArgument) {
  const std::string dir = Folder("no-ffmpeg");
  const auto [code, errors] = Record("wait 30", {"--video", dir + "/v.mp4"}, {"PATH=" + dir});
  EXPECT_EQ(code, 2);
  EXPECT_EQ(errors, "sound-player-record: --video needs ffmpeg, which is not installed (Debian: ffmpeg)\n");
}

}  // namespace
