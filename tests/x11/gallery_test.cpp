// The gallery example, which draws with every figure, mix, image and text
// call of the library and saves its picture: headless its picture is the
// approved one (checked by eye), and on a real X server the window shows it
// and the saved file holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "picture.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApproved = TESSELO_FIXTURES "/approved/gallery.png";

using test_support::DifferingPixels;
using test_support::ReadPngPicture;

std::string SavedPath(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "tesselo-gallery";
  fs::create_directories(dir);
  fs::remove(dir / name);
  return (dir / name).string();
}

TEST(Gallery, HeadlessPictureIsTheApprovedOne) {
  const std::string saved = SavedPath("headless.png");
  Child gallery(
      std::vector<std::string>{TESSELO_GALLERY}, "",
      {"TESSELO_HEADLESS=1", "TESSELO_EXAMPLE_FRAMES=1", "TESSELO_EXAMPLE_SAVE=" + saved});
  ASSERT_EQ(gallery.Wait(30000), 0) << gallery.Stderr();
  std::string error;
  const Picture got = ReadPngPicture(saved, error), approved = ReadPngPicture(kApproved, error);
  ASSERT_GT(approved.width, 0) << error;
  EXPECT_EQ(DifferingPixels(got, approved), 0)
      << "the gallery's picture " << saved << " differs from " << kApproved
      << " (look at it; if every cell is right, copy it over the approved one)";
}

TEST(Gallery, OnX11TheWindowShowsAndTheFileHoldsTheApprovedPicture) {
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
  XClient client(xvfb.name());
  ASSERT_NE(client.display(), nullptr);
  const std::string saved = SavedPath("x11.png");
  Child gallery(std::vector<std::string>{TESSELO_GALLERY}, xvfb.name(),
                {"TESSELO_BACKEND=x11", "TESSELO_EXAMPLE_SAVE=" + saved});
  ::Window w = client.WaitForWindow("tesselo");
  ASSERT_NE(w, 0u) << gallery.Stderr();
  ASSERT_TRUE(client.WaitForCaption(w, "Gallery (Esc ends)")) << gallery.Stderr();
  std::string error;
  const Picture approved = ReadPngPicture(kApproved, error);
  ASSERT_GT(approved.width, 0) << error;
  Picture shot;
  WaitUntil([&] { return DifferingPixels(shot = client.Screenshot(w), approved) == 0; }, 10000);
  EXPECT_EQ(DifferingPixels(shot, approved), 0) << "the window does not show the approved picture";
  WaitUntil([&] { return fs::exists(saved); }, 10000);
  EXPECT_EQ(DifferingPixels(ReadPngPicture(saved, error), approved), 0) << error;
  // The image it drew into, saved with its alpha: its pixel under the
  // ellipse's middle is the brush's yellow.
  const Picture drawn = ReadPngPicture(saved + ".image.png", error);
  ASSERT_EQ(drawn.width, 48) << error;
  EXPECT_EQ(drawn.At(24, 24), 0xF0D040u);
  // Esc held until the gallery has ended: it reads the keys once a frame.
  EXPECT_EQ(client.Xdotool("windowfocus --sync %w", w), 0);
  client.Xdotool("keydown Escape");
  const std::optional<int> ended = gallery.Wait(10000);
  client.Xdotool("keyup Escape");
  EXPECT_EQ(ended, 0) << gallery.Stderr();
}

}  // namespace
}  // namespace x11_test
