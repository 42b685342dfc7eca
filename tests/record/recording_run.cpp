/*
 * Runs a recording program through the shell and loads the files it leaves, so that tests can
 * compare them byte by byte or pixel by pixel. A test takes a folder from FreshFolder, puts its
 * input there with WriteFile, runs the recorder and then reads the results back. The folders share
 * one parent per process, which a GoogleTest environment removes after the last test.
 */
#include "recording_run.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child.h"

namespace image = tesselo::image;

namespace fs = std::filesystem;

namespace {

// The longest a run of the recorder may take.
constexpr int kRunMs = 300000;

}  // namespace

namespace record_test {

Outcome RunRecorder(const std::string& folder, const std::string& args,
                    const std::string& launcher) {
  return RunRecorderOf(TESSELO_RECORD_PROGRAM, folder, args, launcher);
}

Outcome RunRecorderOf(const std::string& program, const std::string& folder,
                      const std::string& args, const std::string& launcher) {
  // The redirection stands last, so it covers the program even when the launcher is a list such as
  // "ulimit -f 1;".
  const std::string command =
      "cd '" + folder + "' && " + launcher + " '" + program + "' " + args + " 2>stderr.txt";
  // Braces evaluate from left to right, so the run has ended before its stderr.txt is read.
  Outcome out{test_support::RunShell(command, {}, kRunMs), ReadBytes(folder + "/stderr.txt")};
  // Removed so that FileNames lists only the test's input and the recorder's output.
  fs::remove(folder + "/stderr.txt");
  return out;
}

std::string RunRecorderOnTerminal(const std::string& folder, const std::string& args) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const std::string command = "cd '" + folder + "' && exec '" TESSELO_RECORD_PROGRAM "' " + args;
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit keeps the forked child from running the test process's
    // exit handlers.
    _exit(127);
  }
  std::string shown;
  if (pid < 0) return shown;
  char buffer[256];
  // On Linux, reading the master side fails once the child's side is closed, so a negative count
  // ends the loop just as 0 does.
  ssize_t n;
  while ((n = read(terminal, buffer, sizeof buffer)) > 0) shown.append(buffer, n);
  close(terminal);
  waitpid(pid, nullptr, 0);
  return shown;
}

namespace {

// The folders of this test process, under one of its own so that runs of the
// tests in parallel (and in other builds) never meet; removed at the end.
const std::string& ProcessFolder() {
  static const std::string folder =
      testing::TempDir() + "record-test-" + std::to_string(getpid()) + "/";
  return folder;
}

class RemoveFolders : public testing::Environment {
 public:
  void TearDown() override { fs::remove_all(ProcessFolder()); }
};
// Registered during static initialization, before the tests run; GoogleTest owns and deletes the
// object.
testing::Environment* const Removal = testing::AddGlobalTestEnvironment(new RemoveFolders);

}  // namespace

std::string FreshFolder(const std::string& name) {
  const std::string folder = ProcessFolder() + name;
  // A name may come again within one process, so what an earlier use left is cleared first.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void WriteFile(const std::string& folder, const std::string& name, const std::string& text) {
  std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, not a failure.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

image::Image Frame(const std::string& folder, int frame) {
  char name[32];
  // Frame 7 gives "/frame-00007.png".
  std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
  image::Image img;
  std::string error;
  EXPECT_TRUE(image::ReadPng(folder + name, img, error)) << error;
  return img;
}

GifFrames ReadGif(const std::string& path) {
  GifFrames out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (!gif) {
    ADD_FAILURE() << path << ": " << GifErrorString(code);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return out;
  }
  // The canvas starts as all zeros and is kept from frame to frame, so a frame that covers only
  // part of it leaves the rest showing.
  image::Image canvas{gif->SWidth, gif->SHeight,
                      std::vector<uint32_t>(static_cast<size_t>(gif->SWidth) * gif->SHeight)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // These defaults stand for a frame without a graphics control block: no transparent index and
    // a delay of 0.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    // A frame's own colour map takes precedence over the shared one.
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        // Raster rows are as wide as the frame, canvas rows as wide as the screen. With Left 10,
        // Top 2, Width 5 and a screen 100 wide, x 1, y 1 reads raster byte 6 and writes pixel 311.
        const int index = frame.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        canvas.pixels[static_cast<size_t>(d.Top + y) * canvas.width + d.Left + x] =
            uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    out.pictures.push_back(canvas);
    out.delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &code);
  return out;
}

}  // namespace record_test
