// Descriptors 0, 1 and 2 are the standard streams, and the program writes
// to them whatever they are. A process started with one of them closed
// would hand that number to the next file or socket opened (a display's
// connection), and the program's printf would then write into it.
//
// In the header: the start-up (entry/main.cpp) is linked after the library
// and takes nothing from it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tesselo::platform {

// Opens /dev/null on each of descriptors 0 to 2 that is closed. Runs at the
// program's start and before each connection to a display: three system
// calls when they are open.
inline void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken: this one, the lower ones being open.
    int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace tesselo::platform
