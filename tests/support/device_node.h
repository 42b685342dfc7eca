// A private node of the full device (/dev/full's numbers, 1 and 7) in a test
// folder, as an output that fails on its first write and must never be
// removed. Making one needs root.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace test_support {

// Empty when the node was made at `path`; else why not, for a test's skip.
inline std::string MakeFullDeviceNode(const std::string& path) {
  if (geteuid() != 0) return "making a device node needs root";
  if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
    return std::string("mknod: ") + std::strerror(errno);
  return "";
}

// Whether `path` is still that node (not removed, not replaced by a file).
inline bool IsFullDeviceNode(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 7);
}

}  // namespace test_support
