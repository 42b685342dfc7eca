/*
 * Writes 16-bit PCM sound behind a fixed header, in the order WavBegin, any number of WavAdd,
 * WavEnd. The header goes out first with provisional sizes, and WavEnd seeks back to fill in the
 * real ones where the output allows it. The first write error stays in writeErrno, stops later
 * writes and decides at the end whether the output is committed or abandoned.
 */
#include "wav_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tesselo::record {
namespace {

// Both size fields follow from this: the RIFF size leaves out its own first 8 bytes, hence 36 plus
// the data.
constexpr size_t kHeaderBytes = 44;
// A WAV file's sizes are 32-bit: longer sound is not kept.
constexpr uint64_t kLargestDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Low byte first on any host: 0x1234 becomes 34 12. Higher bits are dropped, which lets Put32 pass
// its value whole.
void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

void Header(unsigned char* h, int rate, int channels, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, static_cast<uint32_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(rate));
  Put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
  Put16(h + 32, static_cast<uint32_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

void Write(WavWriter& wav, const void* bytes, size_t size) {
  if (wav.writeErrno || size == 0) return;
  if (std::fwrite(bytes, 1, size, wav.file) != size) wav.writeErrno = errno ? errno : EIO;
}

}  // namespace

bool WavBegin(WavWriter& wav, const std::string& path, int rate, int channels, std::string& error) {
  wav.output.Abandon();
  wav.file = nullptr;
  wav.path = path;
  wav.channels = channels;
  wav.frames = 0;
  wav.writeErrno = 0;
  // Cleared so that a stale cause is not reported; if none gets set, the message falls back to
  // EIO.
  errno = 0;
  const int fd = wav.output.Open(path);
  wav.file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!wav.file) {
    error = path + ": cannot write: " + std::strerror(errno ? errno : EIO);
    if (fd >= 0) close(fd);
    wav.output.Abandon();
    return false;
  }
  // A pipe refuses lseek, so its header must be final now. A data size of 0xFFFFFFFF - 36 makes
  // the RIFF size exactly 0xFFFFFFFF.
  wav.seekable = lseek(fd, 0, SEEK_CUR) >= 0;
  unsigned char header[kHeaderBytes];
  Header(header, rate, channels, wav.seekable ? 0 : 0xFFFFFFFFu - 36);
  Write(wav, header, sizeof header);
  return true;
}

void WavAdd(WavWriter& wav, const int16_t* samples, size_t frames) {
  if (!wav.file) return;
  // Room is counted in whole frames: stereo takes 4 bytes each, so 1073741812 fit. Frames past
  // that are dropped without an error, and the count never passes the limit, so the subtraction
  // cannot wrap.
  const uint64_t room = kLargestDataBytes / (wav.channels * 2) - wav.frames;
  if (frames > room) frames = static_cast<size_t>(room);
  // Little-endian samples, as the file keeps them.
  unsigned char bytes[4096];
  size_t at = 0;
  for (size_t i = 0; i < frames * wav.channels; ++i) {
    Put16(bytes + at, static_cast<uint16_t>(samples[i]));
    at += 2;
    // Samples take 2 bytes and the buffer size is even, so the index meets it exactly.
    if (at == sizeof bytes) {
      Write(wav, bytes, at);
      at = 0;
    }
  }
  Write(wav, bytes, at);
  wav.frames += frames;
}

bool WavEnd(WavWriter& wav, std::string& error) {
  if (!wav.file) return true;
  if (!wav.writeErrno && wav.seekable) {
    unsigned char sizes[4];
    // One second of stereo at 48000 is 192000 data bytes, and 192036 goes into the RIFF size at
    // offset 4.
    const auto dataBytes = static_cast<uint32_t>(wav.frames * wav.channels * 2);
    Put32(sizes, 36 + dataBytes);
    if (std::fseek(wav.file, 4, SEEK_SET) != 0) wav.writeErrno = errno;
    Write(wav, sizes, 4);
    Put32(sizes, dataBytes);
    if (!wav.writeErrno && std::fseek(wav.file, 40, SEEK_SET) != 0) wav.writeErrno = errno;
    Write(wav, sizes, 4);
  }
  // Closing flushes what stdio still buffers and can fail, so it comes before Commit.
  if (std::fclose(wav.file) != 0 && !wav.writeErrno) wav.writeErrno = errno ? errno : EIO;
  wav.file = nullptr;
  if (!wav.writeErrno && !wav.output.Commit()) wav.writeErrno = errno ? errno : EIO;
  if (!wav.writeErrno) return true;
  error = wav.path + ": cannot write: " + std::strerror(wav.writeErrno);
  wav.output.Abandon();
  return false;
}

}  // namespace tesselo::record
