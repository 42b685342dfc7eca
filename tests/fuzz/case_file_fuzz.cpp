// Case files of any bytes: parsing never crashes, and a fault is one short
// line of printable text that names the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "case_file.h"
#include "error_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cases::Case c;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (cases::ParseCase(text, "f.case", c, error)) {
    if (c.width < 1 || c.height < 1 || c.width > cases::kMaxCaseSide ||
        c.height > cases::kMaxCaseSide || double(c.width) * c.height > cases::kMaxCasePixels)
      std::abort();
  } else if (!IsShortErrorLine(error, "f.case")) {
    std::abort();
  }
  return 0;
}
