// Animated GIF files of window pictures, written as the pictures come.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"

struct GifFileType;

namespace tesselo::record {

// One animation being written. Each picture is stored as the area that
// changed since the picture before it; a picture equal to the one before
// only lengthens that one's time. The animation loops.
struct GifAnimation {
  GifFileType* file = nullptr;
  std::string path;
  image::OutputFile output;  // where fd's bytes end up
  int fd = -1;
  std::vector<unsigned char> buffer;  // bytes not yet written to fd
  int writeErrno = 0;                 // the cause of the first failed write
  bool failed = false;                // a write failed: the new file is removed at the end
  int width = 0, height = 0;
  std::vector<uint32_t> shown;    // what the written frames add up to
  std::vector<uint32_t> pending;  // the newest picture, written when its time is known
  bool hasPending = false;
  int64_t pendingMs = 0;  // when the pending picture appears
  int lastDelayCs = 0;    // the delay of the frame written last
};

// Creates the file for pictures of width x height.
bool GifBegin(GifAnimation& gif, const std::string& path, int width, int height,
              std::string& error);
// Adds a picture (top-down rows of 0x00RRGGBB) that appears at atMs.
bool GifAddPicture(GifAnimation& gif, const uint32_t* pixels, int64_t atMs, std::string& error);
// Writes the last picture, shown as long as the one before it, and closes
// the file. What becomes of a file that could not be written whole, and of
// the one it was to replace, is OutputFile's rule.
bool GifEnd(GifAnimation& gif, std::string& error);

}  // namespace tesselo::record
