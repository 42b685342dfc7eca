// Sound files read from disk into clips.
#pragma once

#include <memory>
#include <string>

#include "clip.h"

namespace tesselo::mixer {

// Files larger than this are not read.
inline constexpr long long kLargestFileBytes = 256LL << 20;

// Reads the WAV file at `path` into a clip in the mixer's format. Null with
// a short reason when the file cannot be read or holds no sound that plays.
std::shared_ptr<const Clip> ReadSoundFile(const std::string& path, std::string& why);

}  // namespace tesselo::mixer
