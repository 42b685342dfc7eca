// WAV files: the format and the samples of a RIFF WAVE file of PCM samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tesselo::mixer {

// The samples of a WAV file as they are stored: `frames` frames of
// `channels` samples of `bits` bits each (8-bit unsigned or 16-bit signed
// little-endian), at `rate` frames a second.
struct WavSamples {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  size_t frames = 0;
  std::span<const uint8_t> data;  // frames * channels * bits / 8 bytes, in the file's bytes
};

// The rates, channels and lengths that play.
inline constexpr int kLowestRate = 4000;
inline constexpr int kHighestRate = 192000;
inline constexpr int kLongestSeconds = 600;

// Reads the format and the sample data of a WAV file held in `bytes`. The
// samples point into `bytes`. False with a short reason (no file name, no
// full stop) when the bytes are no WAV file or hold samples that do not
// play: another encoding than PCM, more than two channels, samples of other
// than 8 or 16 bits, a rate outside kLowestRate to kHighestRate, no samples,
// or more than kLongestSeconds of them. A data chunk that claims more bytes
// than the file has (as files written while recording do) ends with the
// file; a broken last frame is left out.
bool ParseWav(std::span<const uint8_t> bytes, WavSamples& samples, std::string& why);

}  // namespace tesselo::mixer
