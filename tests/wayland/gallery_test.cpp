// The gallery example, which draws with every figure, mix, image and text
// call of the library and saves its picture, under a real compositor: the
// window shows the approved picture and the saved file holds it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "compositor.h"

namespace wayland_test {
namespace {

namespace fs = std::filesystem;

using test_support::DifferingPixels;
using test_support::ReadPngPicture;

TEST(WaylandGallery, TheWindowShowsAndTheFileHoldsTheApprovedPicture) {
  Compositor compositor;
  ASSERT_TRUE(compositor.ok()) << "sway did not start";
  const fs::path dir = fs::temp_directory_path() / "tesselo-gallery";
  fs::create_directories(dir);
  const std::string saved = (dir / "wayland.png").string();
  fs::remove(saved);
  Client gallery({TESSELO_GALLERY}, compositor,
                 {"TESSELO_BACKEND=wayland", "TESSELO_EXAMPLE_SAVE=" + saved});
  std::optional<Placement> p = compositor.WaitForWindow("Gallery (Esc ends)", true);
  ASSERT_TRUE(p) << gallery.Stderr();
  std::string error;
  const Picture approved = ReadPngPicture(TESSELO_FIXTURES "/approved/gallery.png", error);
  ASSERT_GT(approved.width, 0) << error;
  Picture shot;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    p = compositor.WaitForWindow("Gallery (Esc ends)");  // the compositor may still place it
    shot = p ? compositor.Screenshot(*p) : Picture{};
    if (DifferingPixels(shot, approved) == 0) break;
  }
  EXPECT_EQ(DifferingPixels(shot, approved), 0) << "the window does not show the approved picture";
  EXPECT_EQ(DifferingPixels(ReadPngPicture(saved, error), approved), 0) << error;
  // Esc held across frames until the gallery has ended.
  std::optional<int> ended;
  for (int tries = 0; tries < 10 && !ended; ++tries) {
    compositor.Type("-P Escape -s 200 -p Escape");
    ended = gallery.Wait(300);
  }
  EXPECT_EQ(ended ? ended : gallery.Wait(5000), 0) << gallery.Stderr();
}

}  // namespace
}  // namespace wayland_test
