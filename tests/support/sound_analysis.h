// Sound as tests look at it: a channel of samples, its frequency from zero
// crossings or a single-frequency transform, how loud it is and where it
// is heard; WAV files read and written plainly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace test_support {

// One channel of interleaved 16-bit frames, as numbers of full scale (1).
std::vector<double> Channel(std::span<const int16_t> interleaved, int channels, int channel);

// The frequency of a steady tone from its upward zero crossings.
double CrossingFrequency(std::span<const double> samples, int rate);
// The amplitude of the sine at `frequency` in the samples (Goertzel).
double ToneAmplitude(std::span<const double> samples, double frequency, int rate);
double Peak(std::span<const double> samples);

// The first and one past the last sample louder than `threshold`; empty
// (first == last) when none is.
struct Heard {
  size_t first = 0, last = 0;
  size_t Length() const { return last - first; }
};
Heard WhereHeard(std::span<const double> samples, double threshold);

// A canonical 16-bit PCM WAV file: header and samples.
struct WavFile {
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};
// Reads a 16-bit PCM file with the 44-byte header; false with a reason.
bool ReadWav(const std::string& path, WavFile& wav, std::string& why);
// The bytes of a WAV file of PCM samples as stored (8-bit or 16-bit), with a
// plain header.
std::vector<uint8_t> WavBytes(int rate, int channels, int bits, std::span<const uint8_t> data);
bool WriteFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace test_support
