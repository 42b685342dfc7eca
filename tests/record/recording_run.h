// Runs the real tesselo-record program and reads what it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_io.h"

namespace record_test {

struct Outcome {
  int exitCode;
  std::string errors;  // what it wrote to standard error
};

// Runs tesselo-record with the arguments (joined by blanks, quoted as given)
// in a folder made empty for the test; paths in args are relative to it.
// A launcher, if given, runs the program (a command line that ends where the
// program's path begins).
Outcome RunRecorder(const std::string& folder, const std::string& args,
                    const std::string& launcher = "");
// The same with another recording program (an example's NAME-record).
Outcome RunRecorderOf(const std::string& program, const std::string& folder,
                      const std::string& args, const std::string& launcher = "");

// Runs tesselo-record in folder with its standard error on a terminal (a
// pseudo-terminal); returns what the terminal showed.
std::string RunRecorderOnTerminal(const std::string& folder, const std::string& args);

// A fresh empty folder of this test process, under the temporary folder.
std::string FreshFolder(const std::string& name);

// Writes text to folder/name.
void WriteFile(const std::string& folder, const std::string& name, const std::string& text);
std::string ReadBytes(const std::string& path);

// The names of the files in a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);

// The picture in folder/frame-NNNNN.png.
tesselo::image::Image Frame(const std::string& folder, int frame);

// Every frame of a GIF as shown by a player (frames drawn over each other,
// transparent pixels leaving what was there), with each frame's delay in
// hundredths of a second.
struct GifFrames {
  std::vector<tesselo::image::Image> pictures;
  std::vector<int> delays;
};
GifFrames ReadGif(const std::string& path);

}  // namespace record_test
