/*
 * Turns interleaved 16-bit samples into one channel of doubles and measures it by zero crossings,
 * by correlation with one frequency, by peak and by the span above a threshold. ReadWav accepts
 * only the 44-byte layout that WavBytes writes for 16-bit data, so the offsets in one must follow
 * the order of writes in the other. The measuring functions keep no state, and the caller must
 * pass the rate the samples were taken at.
 */
#include "sound_analysis.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace test_support {

std::vector<double> Channel(std::span<const int16_t> interleaved, int channels, int channel) {
  std::vector<double> out;
  // `channels` must not be zero. With 2 channels and channel 1 the loop below takes indexes 1, 3,
  // 5.
  out.reserve(interleaved.size() / channels);
  for (size_t i = channel; i < interleaved.size(); i += channels)
    out.push_back(interleaved[i] / 32768.0);
  return out;
}

double CrossingFrequency(std::span<const double> s, int rate) {
  // From the first rising crossing to the last: whole periods between.
  long first = -1, last = -1, count = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    // A sample of exactly zero belongs to the upper side, so -1, 0, 1 is one crossing.
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++count;
    }
  }
  // One crossing bounds no period. Crossings at samples 100, 200 and 300 at 48000 Hz give 2 *
  // 48000 / 200 = 480 Hz.
  if (count < 2) return 0;
  return (count - 1) * static_cast<double>(rate) / (last - first);
}

double ToneAmplitude(std::span<const double> s, double frequency, int rate) {
  const double w = 2 * std::numbers::pi * frequency / rate;
  double re = 0, im = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    re += s[i] * std::cos(w * i);
    im += s[i] * std::sin(w * i);
  }
  // Over whole periods a tone sums to half its amplitude times the sample count, hence the 2;
  // hypot makes its phase irrelevant.
  return s.empty() ? 0 : 2 * std::hypot(re, im) / s.size();
}

double Peak(std::span<const double> s) {
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

Heard WhereHeard(std::span<const double> s, double threshold) {
  Heard h;
  bool any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) <= threshold) continue;
    if (!any) h.first = i;
    any = true;
    // Overwritten by each louder sample, so quiet gaps inside the sound stay within the span.
    h.last = i + 1;
  }
  if (!any) h.first = h.last = 0;
  return h;
}

namespace {

uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

bool ReadWav(const std::string& path, WavFile& wav, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size is checked first, so a missing or short file ends here before the fixed offsets are
  // read.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVEfmt ", 8) ||
      std::memcmp(b.data() + 36, "data", 4)) {
    why = path + ": not a canonical WAV file";
    return false;
  }
  const uint32_t dataBytes = Read32(b.data() + 40);
  // The RIFF size leaves out its own first 8 bytes: 8 bytes of data mean 44 here and a file of 52.
  if (Read16(b.data() + 20) != 1 || Read16(b.data() + 34) != 16 || Read32(b.data() + 4) != 36 + dataBytes ||
      b.size() != 44 + dataBytes) {
    why = path + ": not 16-bit PCM, or its sizes are wrong";
    return false;
  }
  wav.channels = Read16(b.data() + 22);
  wav.rate = static_cast<int>(Read32(b.data() + 24));
  wav.samples.resize(dataBytes / 2);
  for (size_t i = 0; i < wav.samples.size(); ++i)
    wav.samples[i] = static_cast<int16_t>(Read16(b.data() + 44 + 2 * i));
  return true;
}

std::vector<uint8_t> WavBytes(int rate, int channels, int bits, std::span<const uint8_t> data) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  Put32(b, static_cast<uint32_t>(36 + data.size()));
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(channels));
  Put32(b, static_cast<uint32_t>(rate));
  // 48000 Hz, 2 channels and 16 bits give 192000 bytes a second, and 4 bytes a frame below.
  Put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<uint32_t>(channels * bits / 8));
  Put16(b, static_cast<uint32_t>(bits));
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

bool WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A write error may show only when the buffer is flushed, so the stream is judged after that.
  return static_cast<bool>(out.flush());
}

}  // namespace test_support
