// Where a tool's output file goes. A regular file, or one not there yet, is
// written under a name of its own beside its target and takes the target's
// place once whole, so a failure leaves the old file as it was; a device, a
// pipe or a terminal is written in place. Only the file the tool made
// itself is ever removed.
#pragma once

#include <string>

namespace tesselo::image {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  // A descriptor to write the output for `path` to, which the caller closes;
  // -1 with errno set when there is none.
  int Open(const std::string& path);
  // Once the descriptor is closed with everything written: the new file
  // takes the target's place. False with errno set when it cannot (the new
  // file is then removed).
  bool Commit();
  // The output failed: the new file, if any, is removed; the target stays
  // as it was.
  void Abandon();

 private:
  std::string temporary_;  // the new file beside the target, or empty
  std::string target_;     // what it replaces
};

}  // namespace tesselo::image
