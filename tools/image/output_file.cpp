#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tesselo::image {
namespace {

// The folder part of a path, "." for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of links ends at (the path itself when it is no link),
// so that a link stays a link to the new file.
std::string LinkTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : temporary_(std::exchange(other.temporary_, {})), target_(std::exchange(other.target_, {})) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    temporary_ = std::exchange(other.temporary_, {});
    target_ = std::exchange(other.target_, {});
  }
  return *this;
}

int OutputFile::Open(const std::string& path) {
  Abandon();
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  const std::string target = LinkTarget(path);
  const std::string folder = FolderOf(target);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + "/.tesselo-" + std::to_string(getpid()) + "-" +
                             std::to_string(++counter) + ".part";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (exists) fchmod(fd, st.st_mode & 07777);  // the old file's permissions
      temporary_ = name;
      target_ = target;
      return fd;
    }
    if (errno == EEXIST) continue;
    // A file that may be written in a folder that may not: in place, as the
    // only way there is (a failure then leaves what was written).
    if (exists && (errno == EACCES || errno == EPERM))
      return open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    return -1;
  }
  errno = EEXIST;
  return -1;
}

bool OutputFile::Commit() {
  if (temporary_.empty()) return true;
  const bool renamed = rename(temporary_.c_str(), target_.c_str()) == 0;
  const int error = errno;
  if (!renamed) unlink(temporary_.c_str());
  temporary_.clear();
  target_.clear();
  errno = error;
  return renamed;
}

void OutputFile::Abandon() {
  if (temporary_.empty()) return;
  const int error = errno;
  unlink(temporary_.c_str());
  temporary_.clear();
  target_.clear();
  errno = error;
}

}  // namespace tesselo::image
