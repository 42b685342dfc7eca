// WAV files of a recording's sound, written as the sound comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "output_file.h"

namespace tesselo::record {

// One WAV file of 16-bit PCM being written. The header's sizes are written
// at the end, when the length is known; to an output that cannot seek (a
// pipe) they go as the largest sizes, as a file written while recording
// has them. A failure leaves the file that was there as it was.
struct WavWriter {
  image::OutputFile output;
  std::FILE* file = nullptr;
  std::string path;
  int channels = 0;
  bool seekable = true;
  uint64_t frames = 0;    // frames written so far
  int writeErrno = 0;     // the cause of the first failed write
};

// Creates the file for sound of `rate` frames a second of `channels`.
bool WavBegin(WavWriter& wav, const std::string& path, int rate, int channels, std::string& error);
// Adds frames of interleaved samples. A failure is kept for WavEnd.
void WavAdd(WavWriter& wav, const int16_t* samples, size_t frames);
// Writes the sizes and closes the file, which then takes the place of the
// one that was there. A file that could not be written whole is removed,
// and the old one stays.
bool WavEnd(WavWriter& wav, std::string& error);

}  // namespace tesselo::record
