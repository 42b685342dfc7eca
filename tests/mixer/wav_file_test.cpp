// WAV files: what plays, what is refused and with which reason, and files
// whose sizes do not add up.
#include <gtest/gtest.h>

#include <cstring>

#include "mixer/sound_file.h"
#include "mixer/wav_file.h"
#include "sound_analysis.h"

namespace {

using tesselo::mixer::ParseWav;
using tesselo::mixer::WavSamples;
using test_support::WavBytes;

std::vector<uint8_t> Silence(size_t bytes) { return std::vector<uint8_t>(bytes, 0); }

// Stores the low byte first, the byte order of RIFF fields. It overwrites in place and checks no
// bounds, so at + 1 must already lie inside b.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// The low half goes first as well: 0x20495641 lands as the bytes 41 56 49 20.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

TEST(WavFile, ReadsEachLayoutThatPlays) {
  struct Case {
    int rate, channels, bits;
  } cases[] = {{8000, 1, 8}, {11025, 2, 8}, {22050, 1, 16}, {44100, 2, 16}, {48000, 2, 16},
               {96000, 1, 16}, {4000, 1, 8}, {192000, 2, 16}};
  for (const Case& c : cases) {
    // One sample for each channel: 2 channels of 16 bits give 4 bytes, so ten frames are 40 bytes,
    // and the count read back must be 10 whatever the layout.
    const size_t frameBytes = static_cast<size_t>(c.channels * c.bits / 8);
    const auto bytes = WavBytes(c.rate, c.channels, c.bits, Silence(frameBytes * 10));
    WavSamples s;
    std::string why;
    ASSERT_TRUE(ParseWav(bytes, s, why)) << c.rate << " Hz, " << c.channels << " ch, " << c.bits
                                         << " bits: " << why;
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.bits, c.bits);
    EXPECT_EQ(s.frames, 10u);
    // Compares addresses, not contents: the samples are a view into bytes, which must therefore
    // outlive s. The 44 is 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
    EXPECT_EQ(s.data.data(), bytes.data() + 44);
  }
}

// Each fault of the format and of the structure is one short reason.
TEST(WavFile, RefusesWhatDoesNotPlayWithItsReason) {
  // The file that each altered case starts from. A case changes one field or cuts the end off a
  // copy, so the reason it gets can be put down to that one change.
  const auto good = WavBytes(22050, 1, 16, Silence(200));
  // The offsets used below are those of the plain 44-byte header: 20 format code, 22 channels, 24
  // rate, 32 bytes per frame, 34 bits per sample.
  auto with = [&](size_t at, uint32_t value, int width) {
    auto b = good;
    width == 2 ? Put16(b, at, static_cast<uint16_t>(value)) : Put32(b, at, value);
    return b;
  };
  // The format chunk's 16 bytes run from 20 to 36, so 30 ends inside them and 36 just after them;
  // 44 keeps the data chunk's header without a sample. A size beyond good.size() would run past
  // its end.
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a WAV file (no RIFF WAVE header)"},
      {"text", std::vector<uint8_t>(64, 'x'), "not a WAV file (no RIFF WAVE header)"},
      {"a RIFF of another kind", with(8, 0x20495641, 4), "not a WAV file (no RIFF WAVE header)"},
      {"header alone", cut(12), "no format chunk and no data chunk"},
      {"format cut short", cut(30), "the format chunk is cut short"},
      {"no data chunk", cut(36), "no data chunk"},
      {"no samples", cut(44), "no samples"},
      {"float", with(20, 3, 2), "floating-point samples (only 8-bit and 16-bit PCM plays)"},
      {"compressed", with(20, 0x55, 2), "samples encoded as format 0x0055 (only PCM plays)"},
      {"three channels", with(22, 3, 2), "3 channels (only mono and stereo play)"},
      {"no channels", with(22, 0, 2), "0 channels (only mono and stereo play)"},
      {"24-bit", with(34, 24, 2), "24-bit samples (only 8-bit and 16-bit PCM plays)"},
      {"too slow", with(24, 3999, 4), "a rate of 3999 Hz (rates from 4000 to 192000 Hz play)"},
      {"too fast", with(24, 4000000000u, 4),
       "a rate of 4000000000 Hz (rates from 4000 to 192000 Hz play)"},
      {"frame size", with(32, 3, 2),
       "frames of 3 bytes, which fit neither the channels nor the sample size"},
  };
  // Three channels or 24 bits also contradict the frame size of 2 left in the header, yet the
  // expected reason names the channels or the bits: those checks have to come before the one on
  // the frame size.
  for (const Case& c : cases) {
    WavSamples s;
    std::string why;
    EXPECT_FALSE(ParseWav(c.bytes, s, why)) << c.what;
    EXPECT_EQ(why, c.reason) << c.what;
  }
}

TEST(WavFile, FindsItsChunksAmongOthersAndToleratesClaimedSizes) {
  const auto plain = WavBytes(8000, 1, 8, std::vector<uint8_t>(101, 200));
  // A list chunk of odd size (padded) before the data, and one after it.
  std::vector<uint8_t> b(plain.begin(), plain.begin() + 36);
  // The size 3 leaves out the padding zero. A reader that stepped 3 bytes instead of 4 would look
  // for the next chunk one byte early and miss the data.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  b.insert(b.end(), std::begin(list), std::end(list));
  b.insert(b.end(), plain.begin() + 36, plain.end());
  b.push_back(0);  // the data's pad byte
  b.insert(b.end(), std::begin(list), std::end(list));
  WavSamples s;
  std::string why;
  ASSERT_TRUE(ParseWav(b, s, why)) << why;
  EXPECT_EQ(s.frames, 101u);
  EXPECT_EQ(s.data[0], 200);

  // A file written while recording claims sizes it never reached: its data
  // ends with the file, less a broken last frame.
  auto streamed = WavBytes(8000, 2, 16, Silence(4 * 50 + 3));
  // Both size fields, the file's at 4 and the data chunk's at 40, now claim far more than is
  // there. The 203 bytes present hold 203 / 4 = 50 whole frames, so 200 bytes count and 3 are
  // dropped.
  Put32(streamed, 4, 0xFFFFFFFF);
  Put32(streamed, 40, 0xFFFFFFFF);
  ASSERT_TRUE(ParseWav(streamed, s, why)) << why;
  EXPECT_EQ(s.frames, 50u);
  EXPECT_EQ(s.data.size(), 200u);
}

TEST(WavFile, RefusesMoreThanTenMinutes) {
  WavSamples s;
  std::string why;
  // At 4000 Hz a second takes 4000 one-byte frames, so 4000 * 600 is exactly ten minutes and still
  // plays; one frame more is refused. The bytes are a temporary, so s.data must not be read after
  // the statement.
  EXPECT_TRUE(ParseWav(WavBytes(4000, 1, 8, Silence(4000 * 600)), s, why)) << why;
  EXPECT_FALSE(ParseWav(WavBytes(4000, 1, 8, Silence(4000 * 600 + 1)), s, why));
  EXPECT_EQ(why, "longer than 10 minutes");
}

TEST(SoundFile, NamesWhatIsWrongWithTheFile) {
  const std::string dir = testing::TempDir();
  std::string why;
  EXPECT_FALSE(tesselo::mixer::ReadSoundFile(dir + "/no such file.wav", why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(tesselo::mixer::ReadSoundFile(dir, why));
  EXPECT_EQ(why, "Is a directory");
  const std::string text = dir + "/text.wav";
  ASSERT_TRUE(test_support::WriteFile(text, std::vector<uint8_t>(10, 'a')));
  EXPECT_FALSE(tesselo::mixer::ReadSoundFile(text, why));
  EXPECT_EQ(why, "not a WAV file (no RIFF WAVE header)");
  const std::string good = dir + "/good.wav";
  ASSERT_TRUE(test_support::WriteFile(good, WavBytes(48000, 1, 16, Silence(96))));
  auto clip = tesselo::mixer::ReadSoundFile(good, why);
  ASSERT_TRUE(clip) << why;
  // 96 bytes of 16-bit mono are 48 frames, and a file already at 48000 Hz keeps that count in the
  // clip.
  EXPECT_EQ(clip->Frames(), 48u);
}

}  // namespace
