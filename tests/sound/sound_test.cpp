// Programs on the library play through a real sound server, a PulseAudio of
// the test's own with a null sink, and the test listens on the sink's
// monitor: the pitch, length and height of tones, their mix, the volumes,
// a sound file, stopping; and what happens without a server or device, when
// the server goes away, and at the program's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "child.h"
#include "sound_analysis.h"
#include "sound_server.h"
#include "x_server.h"

namespace {

using test_support::Child;
using test_support::SoundServer;
using test_support::WavFile;

constexpr int kRate = 48000;
constexpr double kFramesPerMs = kRate / 1000.0;
// How loud a sample must be to be heard, in full scale.
constexpr double kHeard = 0.02;

class Sound : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::PulseAudioInstalled())
      GTEST_SKIP() << "pulseaudio and pulseaudio-utils are not installed";
    server_ = std::make_unique<SoundServer>();
    ASSERT_TRUE(server_->ok()) << server_->why();
  }

  // The player with `script`, windows headless and sound to the server.
  std::unique_ptr<Child> Play(const std::string& script, std::vector<std::string> env = {}) {
    std::vector<std::string> all = server_->ClientEnv();
    all.push_back("TESSELO_TEST_SOUND=" + script);
    all.push_back("TESSELO_HEADLESS=1");
    all.push_back("TESSELO_SOUND=pulse");
    // What `env` names replaces what is set above.
    std::erase_if(all, [&](const std::string& set) {
      const std::string name = set.substr(0, set.find('=') + 1);
      return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.starts_with(name); });
    });
    all.insert(all.end(), env.begin(), env.end());
    return std::make_unique<Child>(std::vector<std::string>{TESSELO_SOUND_PLAYER}, all);
  }

  // Plays `script` while recording; the left channel of what was heard.
  std::vector<double> Hear(const std::string& script) {
    auto recording = server_->Record();
    EXPECT_TRUE(recording) << "parec does not record";
    if (!recording) return {};
    auto player = Play(script);
    EXPECT_EQ(player->Wait(30000), 0) << player->Stderr();
    EXPECT_EQ(player->Stderr(), "");
    // What the server still had in its buffers reaches the monitor.
    test_support::SleepMs(200);
    WavFile heard;
    std::string why;
    EXPECT_TRUE(recording->Stop(heard, why)) << why;
    EXPECT_EQ(heard.rate, kRate);
    return test_support::Channel(heard.samples, heard.channels, 0);
  }

  std::unique_ptr<SoundServer> server_;
};

std::span<const double> Part(const std::vector<double>& s, size_t from, double ms) {
  const auto n = static_cast<size_t>(ms * kFramesPerMs);
  return from + n <= s.size() ? std::span<const double>(s.data() + from, n) : std::span<const double>();
}

TEST_F(Sound, ATonePlaysAtItsPitchLengthAndHeight) {
  const auto heard = Hear("tone 440 400 50; wait 600");
  const auto where = test_support::WhereHeard(heard, kHeard);
  EXPECT_NEAR(where.Length() / kFramesPerMs, 400, 5);
  const auto middle = Part(heard, where.first + 4800, 300);
  EXPECT_NEAR(test_support::CrossingFrequency(middle, kRate), 440, 1);
  EXPECT_NEAR(test_support::ToneAmplitude(middle, 440, kRate), 0.5, 0.01);
}

// Two tones at once are heard together, each at its own height; the master
// volume then halves a third.
TEST_F(Sound, TonesMixAndVolumesScaleThem) {
  const auto heard = Hear("tone 440 500 40; tone 660 500 20; wait 700; volume 50; tone 550 400 80; wait 600");
  const auto where = test_support::WhereHeard(heard, kHeard);
  ASSERT_GT(where.Length(), 0u);
  const auto both = Part(heard, where.first + 4800, 300);
  EXPECT_NEAR(test_support::ToneAmplitude(both, 440, kRate), 0.4, 0.01);
  EXPECT_NEAR(test_support::ToneAmplitude(both, 660, kRate), 0.2, 0.01);
  EXPECT_LT(test_support::ToneAmplitude(both, 550, kRate), 0.01);
  // The third tone starts 700 ms after the first, more or less the time the
  // player took to go on.
  const auto third = Part(heard, where.first + static_cast<size_t>(800 * kFramesPerMs), 250);
  EXPECT_NEAR(test_support::ToneAmplitude(third, 550, kRate), 0.4, 0.01);
  EXPECT_LT(test_support::ToneAmplitude(third, 440, kRate), 0.01);
}

// An 8-bit mono file at 22050 Hz is resampled to the device: the same pitch
// and length.
TEST_F(Sound, AWavFilePlaysAtItsPitchAndLength) {
  std::vector<uint8_t> data;
  for (int i = 0; i < 22050 * 3 / 10; ++i)
    data.push_back(static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * std::numbers::pi * 1000 * i / 22050))));
  const std::string file = server_->folder() + "/beep.wav";
  ASSERT_TRUE(test_support::WriteFile(file, test_support::WavBytes(22050, 1, 8, data)));
  const auto heard = Hear("load " + file + "; play 100; wait 500");
  const auto where = test_support::WhereHeard(heard, kHeard);
  EXPECT_NEAR(where.Length() / kFramesPerMs, 300, 5);
  const auto middle = Part(heard, where.first + 2400, 200);
  EXPECT_NEAR(test_support::CrossingFrequency(middle, kRate), 1000, 2);
  EXPECT_NEAR(test_support::ToneAmplitude(middle, 1000, kRate), 100.0 / 128, 0.03);
}

TEST_F(Sound, StopAllSoundsEndsWhatPlays) {
  const auto heard = Hear("tone 300 5000 50; wait 300; stop; wait 300");
  const auto where = test_support::WhereHeard(heard, kHeard);
  EXPECT_NEAR(where.Length() / kFramesPerMs, 300, 40);
}

// The window closing ends the program at once, and its sound with it.
TEST_F(Sound, TheProgramsEndEndsItsSound) {
  for (const std::string end : {"close; wait 5000", "exit 3"}) {
    auto recording = server_->Record();
    ASSERT_TRUE(recording);
    const long long start = test_support::NowMs();
    auto player = Play("tone 500 5000 50; wait 300; " + end);
    const auto code = player->Wait(10000);
    EXPECT_EQ(code, end == "exit 3" ? 3 : 0) << end << ": " << player->Stderr();
    EXPECT_LT(test_support::NowMs() - start, 3000) << end;
    test_support::SleepMs(200);
    WavFile heard;
    std::string why;
    ASSERT_TRUE(recording->Stop(heard, why)) << why;
    const auto where = test_support::WhereHeard(test_support::Channel(heard.samples, 2, 0), kHeard);
    EXPECT_GT(where.Length(), 0u) << end;
    EXPECT_LT(where.Length() / kFramesPerMs, 1500) << end;
  }
}

// A body that plays nothing loads no sound library and never meets the
// server, even when it loads a sound.
TEST_F(Sound, ABodyThatPlaysNothingOpensNothing) {
  const std::string file = server_->folder() + "/quiet.wav";
  ASSERT_TRUE(test_support::WriteFile(file, test_support::WavBytes(8000, 1, 8, std::vector<uint8_t>(800, 128))));
  auto player = Play("load " + file + "; stop; volume 50; tone 0 100 50; tone 440 0 50; tone 440 100 0; "
                     "wait 300; libraries");
  test_support::SleepMs(150);
  EXPECT_EQ(server_->Clients(), 0);
  EXPECT_EQ(player->Wait(10000), 0);
  EXPECT_EQ(player->Stderr(), "libpulse not loaded, libasound not loaded\n");
}

// What the player says when it finds no sound, with its one line and its
// usual end; nothing is heard.
void ExpectSilentRun(Child& player, const std::string& line) {
  EXPECT_EQ(player.Wait(10000), 0);
  EXPECT_EQ(player.Stderr(), line + "\n");
}

TEST_F(Sound, WithNoServerAndNoDeviceTheProgramGoesOnSilentlyAndSaysSoOnce) {
  const std::string none = server_->folder() + "/no-devices.conf";
  ASSERT_TRUE(test_support::WriteFile(none, std::vector<uint8_t>{}));
  test_support::XServer display;
  ASSERT_TRUE(display.ok());
  const std::string script = "tone 440 200 50; wait 100; tone 500 200 50; stop; wait 100";
  Child player({TESSELO_SOUND_PLAYER},
               {"TESSELO_TEST_SOUND=" + script, "DISPLAY=" + display.name(),
                "PULSE_SERVER=unix:" + server_->folder() + "/nothing-here", "ALSA_CONFIG_PATH=" + none});
  ExpectSilentRun(player,
                  "Tesselo: no sound device (PulseAudio: Connection refused; ALSA: cannot open the device "
                  "\"default\" (No such file or directory)); the program goes on without sound");
  // Told to play nowhere, it does so without a word; told to play to a
  // server only, it says that there is none.
  auto nowhere = Play(script, {"TESSELO_SOUND=none", "PULSE_SERVER=unix:" + server_->folder() + "/nothing-here"});
  EXPECT_EQ(nowhere->Wait(10000), 0);
  EXPECT_EQ(nowhere->Stderr(), "");
  auto serverOnly = Play(script, {"PULSE_SERVER=unix:" + server_->folder() + "/nothing-here"});
  ExpectSilentRun(*serverOnly,
                  "Tesselo: no sound device (PulseAudio: Connection refused); the program goes on without sound");
}

// On a display, a program finds the server by itself; where no server
// answers it plays to ALSA's default device (here a file).
TEST_F(Sound, OnADesktopTheSoundGoesToTheServerElseToAlsa) {
  test_support::XServer display;
  ASSERT_TRUE(display.ok());
  auto recording = server_->Record();
  ASSERT_TRUE(recording);
  std::vector<std::string> env = server_->ClientEnv();
  env.push_back("TESSELO_TEST_SOUND=tone 440 300 50; wait 500");
  env.push_back("DISPLAY=" + display.name());
  Child player({TESSELO_SOUND_PLAYER}, env);
  EXPECT_EQ(player.Wait(10000), 0) << player.Stderr();
  test_support::SleepMs(200);
  WavFile heard;
  std::string why;
  ASSERT_TRUE(recording->Stop(heard, why)) << why;
  const auto left = test_support::Channel(heard.samples, 2, 0);
  EXPECT_NEAR(test_support::WhereHeard(left, kHeard).Length() / kFramesPerMs, 300, 5);

  // ALSA's file plug-in in front of a device that takes everything at once:
  // the file holds the sound as mixed, at no pace; a short run keeps it small.
  const std::string raw = server_->folder() + "/alsa.raw", config = server_->folder() + "/alsa.conf";
  std::ofstream(config) << "pcm.nothing { type null }\n"
                        << "pcm.!default { type file slave.pcm \"nothing\" file \"" << raw
                        << "\" format \"raw\" }\n";
  Child alsa({TESSELO_SOUND_PLAYER},
             {"TESSELO_TEST_SOUND=tone 440 300 50; wait 30", "DISPLAY=" + display.name(),
              "PULSE_SERVER=unix:" + server_->folder() + "/nothing-here", "ALSA_CONFIG_PATH=" + config});
  EXPECT_EQ(alsa.Wait(10000), 0) << alsa.Stderr();
  EXPECT_EQ(alsa.Stderr(), "");
  std::ifstream in(raw, std::ios::binary);
  std::vector<int16_t> samples;
  for (char b[4]; in.read(b, 4) && samples.size() < 2u * kRate * 10;) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8));
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(b[2]) | static_cast<uint8_t>(b[3]) << 8));
  }
  const auto played = test_support::Channel(samples, 2, 0);
  const auto where = test_support::WhereHeard(played, kHeard);
  EXPECT_NEAR(where.Length() / kFramesPerMs, 300, 1);
  EXPECT_NEAR(test_support::CrossingFrequency(Part(played, where.first + 2400, 200), kRate), 440, 1);
}

// A server that goes away while a tone plays: the program goes on at its
// pace, says so once, and ends as usual.
TEST_F(Sound, AServerLostWhilePlayingLeavesTheProgramGoingOn) {
  auto player = Play("tone 440 3000 50; wait 300; tone 660 300 50; wait 900");
  test_support::SleepMs(150);
  server_->Kill();
  const long long killed = test_support::NowMs();
  EXPECT_EQ(player->Wait(10000), 0);
  EXPECT_LT(test_support::NowMs() - killed, 3000);
  const std::string said = player->Stderr();
  EXPECT_TRUE(said.starts_with("Tesselo: lost the sound: the sound server (") &&
              said.ends_with("); the program goes on without sound\n") &&
              std::count(said.begin(), said.end(), '\n') == 1)
      << said;
}

}  // namespace
