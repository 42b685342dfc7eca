// WAV files of any bytes: reading never crashes or reads outside the bytes;
// what it accepts has a layout that plays and converts to a clip of the
// length promised; a refusal is one short printable reason.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "error_line.h"
#include "mixer/resample.h"
#include "mixer/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tesselo::mixer;
  WavSamples s;
  std::string why;
  if (!ParseWav(std::span<const uint8_t>(data, size), s, why)) {
    if (!IsShortErrorLine("f: " + why, "f: ")) std::abort();
    return 0;
  }
  if ((s.channels != 1 && s.channels != 2) || (s.bits != 8 && s.bits != 16) || s.rate < kLowestRate ||
      s.rate > kHighestRate || s.frames == 0 || s.data.size() != s.frames * s.channels * s.bits / 8 ||
      s.data.data() < data || s.data.data() + s.data.size() > data + size)
    std::abort();
  // Converting long files takes long: the fuzzer's inputs are small, but a
  // small file may claim a high rate and few frames, or a low one.
  const Clip clip = ToClip(s);
  const auto expected = (static_cast<int64_t>(s.frames) * kRate + s.rate - 1) / s.rate;
  if (static_cast<int64_t>(clip.Frames()) != expected) std::abort();
  return 0;
}
