// Key scripts of any bytes: parsing never crashes, events are in frame
// order with key codes from 1 to 255, buttons and places in range, and a fault is one short line of
// printable text that names the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "error_line.h"
#include "key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<tesselo::record::KeyEvent> events;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (tesselo::record::ParseKeyScript(text, "k.txt", events, error)) {
    for (size_t i = 0; i < events.size(); ++i) {
      const tesselo::record::KeyEvent& e = events[i];
      using Kind = tesselo::record::KeyEvent::Kind;
      if (e.frame < 1) std::abort();
      if (e.kind == Kind::Key && (e.virtualKey < 1 || e.virtualKey > 255)) std::abort();
      if (e.kind == Kind::Button && e.virtualKey != 1 && e.virtualKey != 2 && e.virtualKey != 4)
        std::abort();
      if (e.kind == Kind::Move && (e.x < -100000 || e.x > 100000 || e.y < -100000 || e.y > 100000))
        std::abort();
      if (i && events[i - 1].frame > e.frame) std::abort();
    }
    return 0;
  }
  if (!IsShortErrorLine(error, "k.txt")) std::abort();
  return 0;
}
