/*
 * Loads a whole file into memory, has ParseWav find the samples in it and ToClip convert them; the
 * first step that fails leaves its reason in why and ends the load.
 */
#include "sound_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "resample.h"
#include "wav_file.h"

namespace tesselo::mixer {
namespace {

// unique_ptr calls this on every way out of ReadWhole, but not for a null file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  // Cleared so that an older error is not reported if fopen sets none.
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    why = errno ? std::strerror(errno) : "cannot open it";
    return false;
  }
  // Read in pieces: the size a file claims is no promise (a pipe, a file
  // that grows), and reading stops at the limit.
  constexpr size_t kPiece = 1 << 16;
  for (;;) {
    const size_t had = bytes.size();
    if (static_cast<long long>(had) > kLargestFileBytes) {
      why = "larger than 256 MiB";
      return false;
    }
    bytes.resize(had + kPiece);
    const size_t got = std::fread(bytes.data() + had, 1, kPiece, file.get());
    bytes.resize(had + got);
    // A short read means the end or an error; ferror below tells which.
    if (got < kPiece) break;
  }
  if (std::ferror(file.get())) {
    why = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const Clip> ReadSoundFile(const std::string& path, std::string& why) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, bytes, why)) return nullptr;
  WavSamples samples;
  if (!ParseWav(bytes, samples, why)) return nullptr;
  return std::make_shared<const Clip>(ToClip(samples));
}

}  // namespace tesselo::mixer
