// A recording program for one program body: see recorder.h. Without a
// default GIF given at build time, NAME-record writes NAME.gif.
#include <filesystem>
#include <string>

#include "recorder.h"

namespace {

std::string DefaultGif(const char* argv0) {
#ifdef TESSELO_RECORD_GIF
  (void)argv0;
  return TESSELO_RECORD_GIF;
#else
  std::string name = std::filesystem::path(argv0 ? argv0 : "").filename().string();
  const std::string suffix = "-record";
  if (name.size() > suffix.size() && name.ends_with(suffix))
    name.resize(name.size() - suffix.size());
  return (name.empty() ? std::string("recording") : name) + ".gif";
#endif
}

}  // namespace

int main(int argc, char** argv) {
  return tesselo::record::RecordMain(argc, argv, DefaultGif(argc > 0 ? argv[0] : nullptr));
}
