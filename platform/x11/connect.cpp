// Xlib says only that a display did not open. The reason is found by
// reaching the display's socket alone: no name, no socket (no server there),
// or a socket whose server turned the connection down (its authorisation).
#include "connect.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "../common/display_wait.h"
#include "../common/quoted.h"
#include "../window/backend.h"
#include "errors.h"

namespace tesselo::platform::x11 {
namespace {

// Where a display name says its server listens.
struct Address {
  std::string host;  // empty for this machine's local socket
  int number;
};

// At most five digits, so the largest value is 99999 and atoi cannot overflow; an empty string is
// refused.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() < 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

// "[host]:number[.screen]"
std::optional<Address> Parse(const std::string& name) {
  // Splits at the last colon, so a host that contains colons stays whole: "::1:0" gives host "::1"
  // and number 0.
  size_t colon = name.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string number = name.substr(colon + 1), host = name.substr(0, colon);
  // The screen must be digits but is then dropped, as it plays no part in the address: "unix:0.1"
  // ends as number 0 with an empty host, the local socket.
  if (size_t dot = number.find('.'); dot != std::string::npos) {
    if (!AllDigits(number.substr(dot + 1))) return std::nullopt;
    number.resize(dot);
  }
  if (!AllDigits(number)) return std::nullopt;
  if (host == "unix") host.clear();
  return Address{host, std::atoi(number.c_str())};
}

// Takes over `fd` and closes it either way. The error of connect() is saved around close(), which
// may overwrite errno.
bool Reaches(int fd, const sockaddr* address, socklen_t size) {
  bool reached = connect(fd, address, size) == 0;
  int error = errno;
  close(fd);
  errno = error;
  return reached;
}

// Whether a server listens at the local socket of `number`: the abstract
// name first, then the file.
bool LocalSocketListens(int number) {
  std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {true, false}) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, so the path is copied one place further on. The
    // length counts exactly the bytes used, since trailing zeros would be part of an abstract
    // name. The path is at most 16 + 5 characters and fits sun_path.
    size_t at = abstract ? 1 : 0;
    std::memcpy(a.sun_path + at, path.data(), path.size());
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && Reaches(fd, reinterpret_cast<sockaddr*>(&a), size)) return true;
  }
  return false;
}

bool TcpSocketListens(const Address& a) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // TCP displays listen at 6000 plus their number, so display 1 is port 6001.
  std::string port = std::to_string(6000 + a.number);
  if (getaddrinfo(a.host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool listens = false;
  // A host may have several addresses; the first that accepts ends the search, and one for which
  // no socket can be made is passed over.
  for (addrinfo* i = found; i && !listens; i = i->ai_next) {
    int fd = socket(i->ai_family, i->ai_socktype | SOCK_CLOEXEC, i->ai_protocol);
    listens = fd >= 0 && Reaches(fd, i->ai_addr, i->ai_addrlen);
  }
  freeaddrinfo(found);
  return listens;
}

// Meant for use after XOpenDisplay has failed: if a plain connection gets through all the same,
// the server is there and must have turned the client down.
std::string WhyNotOpened(const std::string& name) {
  std::optional<Address> a = Parse(name);
  if (!a) return "Error: " + QuotedDisplayName() + " is not an X display name";
  bool listens = a->host.empty() ? LocalSocketListens(a->number) : TcpSocketListens(*a);
  if (listens) return "Error: the X display " + QuotedDisplayName() + " refused the connection";
  return "Error: cannot connect to the X display " + QuotedDisplayName() +
         " (no server listens there)";
}

}  // namespace

std::string QuotedDisplayName() {
  const char* name = std::getenv("DISPLAY");
  return Quoted(name ? name : "");
}

Display* OpenDisplay() {
  InstallErrorHandlers();
  const char* name = std::getenv("DISPLAY");
  // Checked before Xlib is called, so that an unset or empty name gets its own message.
  if (!name || !*name) {
    NoteDisplayFailure("Error: DISPLAY is not set (TESSELO_HEADLESS=1 runs without a display)");
    return nullptr;
  }
  if (std::string problem = DisplayTimeLimitProblem(); !problem.empty()) {
    NoteDisplayFailure(problem);
    return nullptr;
  }
  // Declared before `wait`, which is given a pointer into this string, so the text outlives it.
  // The wait lasts until the function returns and so spans the probing in WhyNotOpened too.
  const std::string silent = "Error: the X display " + QuotedDisplayName() +
                             " did not answer within " + DisplayTimeLimitText() + " s\n";
  DisplayWait wait(silent.c_str());
  Display* display = XOpenDisplay(nullptr);
  if (!display) NoteDisplayFailure(WhyNotOpened(name));
  return display;
}

// Passes a 16-bit TrueColor screen; an 8-bit PseudoColor one is refused and noted as "8-bit
// colour-mapped". The display is left open on failure, so closing it remains with the caller.
bool ScreenUsable(Display* display) {
  int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  int depth = DefaultDepth(display, screen);
  bool trueColour = visual->c_class == TrueColor || visual->c_class == DirectColor;
  if (trueColour && depth >= 15) return true;
  NoteDisplayFailure("Error: the X display " + QuotedDisplayName() + " shows " +
                     std::to_string(depth) + "-bit " + (trueColour ? "" : "colour-mapped ") +
                     "pixels; windows need true colour of 15 bits or more");
  return false;
}

}  // namespace tesselo::platform::x11
