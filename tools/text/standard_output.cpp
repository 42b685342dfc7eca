#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tesselo::text {

bool StandardOutputWritten(const std::string& program) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int cause = errno;
  if (flushed && !std::ferror(stdout)) return true;
  // An earlier write that failed left no cause behind.
  std::fprintf(stderr, "%s: cannot write the standard output%s%s\n", program.c_str(),
               cause ? ": " : "", cause ? std::strerror(cause) : "");
  return false;
}

}  // namespace tesselo::text
