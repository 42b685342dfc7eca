/*
 * Finds the format and the samples in the bytes of a WAV file. ParseWav walks the chunks,
 * ReadFormat decodes the format chunk and CheckFormat turns away what the mixer does not play. The
 * samples are described to the caller only when every check has passed; otherwise why says what
 * stood in the way.
 */
#include "wav_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tesselo::mixer {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Put together byte by byte, lowest first, so neither alignment nor the host's byte order matters:
// 80 BB 00 00 gives 48000. The casts keep a high top byte from shifting into the sign of an int.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The caller sees to it that four bytes can be read at p.
bool Is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

std::string Printed(const char* format, long value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

bool ReadFormat(std::span<const uint8_t> chunk, Format& f, std::string& why) {
  if (chunk.size() < 16) {
    why = "the format chunk is cut short";
    return false;
  }
  const uint8_t* p = chunk.data();
  f.tag = Read16(p);
  f.channels = Read16(p + 2);
  f.rate = Read32(p + 4);
  f.blockAlign = Read16(p + 12);
  f.bits = Read16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The encoding is the first two bytes of the subformat's identifier.
    if (chunk.size() < 40) {
      why = "the format chunk is cut short";
      return false;
    }
    // Replaces the extensible tag, so that CheckFormat judges both forms of the chunk alike.
    f.tag = Read16(p + 24);
  }
  return true;
}

// The order matters: channels and bits are known to be good before the frame size is compared with
// them. A format that passes has a blockAlign of 1, 2 or 4, which ParseWav can divide by.
bool CheckFormat(const Format& f, std::string& why) {
  if (f.tag == 3) {
    why = "floating-point samples (only 8-bit and 16-bit PCM plays)";
  } else if (f.tag != kFormatPcm) {
    why = Printed("samples encoded as format 0x%04lX (only PCM plays)", f.tag);
  } else if (f.channels != 1 && f.channels != 2) {
    why = Printed("%ld channels (only mono and stereo play)", f.channels);
  } else if (f.bits != 8 && f.bits != 16) {
    why = Printed("%ld-bit samples (only 8-bit and 16-bit PCM plays)", f.bits);
  } else if (f.rate < kLowestRate || f.rate > kHighestRate) {
    why = Printed("a rate of %ld Hz (rates from 4000 to 192000 Hz play)", static_cast<long>(f.rate));
  } else if (f.blockAlign != f.channels * f.bits / 8) {
    why = Printed("frames of %ld bytes, which fit neither the channels nor the sample size",
                  f.blockAlign);
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool ParseWav(std::span<const uint8_t> bytes, WavSamples& samples, std::string& why) {
  if (bytes.size() < 12 || !Is(bytes.data(), "RIFF") || !Is(bytes.data() + 8, "WAVE")) {
    why = "not a WAV file (no RIFF WAVE header)";
    return false;
  }
  bool haveFormat = false, haveData = false;
  Format format;
  std::span<const uint8_t> data;
  // 64 bits wide, so adding a claimed size near 4 GiB does not wrap round to an earlier chunk.
  uint64_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* head = bytes.data() + at;
    const uint64_t claimed = Read32(head + 4);
    const uint64_t left = bytes.size() - at - 8;
    // A chunk that claims more than is left is cut to what is there, so a file that breaks off
    // still gives the frames it holds.
    const auto chunk = bytes.subspan(at + 8, std::min(claimed, left));
    // The first chunk of each kind counts; later ones are stepped over, as are unknown chunks.
    if (Is(head, "fmt ") && !haveFormat) {
      if (!ReadFormat(chunk, format, why)) return false;
      haveFormat = true;
    } else if (Is(head, "data") && !haveData) {
      data = chunk;
      haveData = true;
    }
    // Chunks are padded to an even size.
    at += 8 + claimed + (claimed & 1);
  }
  if (!haveFormat) {
    why = haveData ? "no format chunk" : "no format chunk and no data chunk";
    return false;
  }
  if (!CheckFormat(format, why)) return false;
  if (!haveData) {
    why = "no data chunk";
    return false;
  }
  // Rounds down: 10 bytes in frames of 4 give 2 frames, and the last 2 bytes are left out of the
  // data below.
  const size_t frames = data.size() / static_cast<size_t>(format.blockAlign);
  if (frames == 0) {
    why = "no samples";
    return false;
  }
  if (frames > static_cast<size_t>(format.rate) * kLongestSeconds) {
    why = "longer than 10 minutes";
    return false;
  }
  samples.rate = static_cast<int>(format.rate);
  samples.channels = format.channels;
  samples.bits = format.bits;
  samples.frames = frames;
  samples.data = data.first(frames * format.blockAlign);
  return true;
}

}  // namespace tesselo::mixer
