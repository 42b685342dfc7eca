// Recordings of the painting example, which reads the mouse, typed text and
// the clock and shows whole frames: a script of mouse and text lines records
// the same bytes every time, and the README's picture is what it records.
#include <gtest/gtest.h>

#include "recording_run.h"

namespace record_test {
namespace {

const std::string kScript = TESSELO_SOURCE "/docs/paint.keys";

TEST(PaintRecording, MouseAndTextScriptsRecordTheSameBytesAndTheReadmePicture) {
  std::string folders[2];
  for (int run = 0; run < 2; ++run) {
    folders[run] = FreshFolder("paint-" + std::to_string(run));
    Outcome out = RunRecorderOf(TESSELO_PAINT_RECORDER, folders[run],
                                "--seed 1 --keys '" + kScript +
                                    "' --frames 230 --every 10 --png p --gif a.gif");
    ASSERT_EQ(out.exitCode, 0) << out.errors;
  }
  EXPECT_TRUE(ReadBytes(folders[0] + "/a.gif") == ReadBytes(folders[1] + "/a.gif"));
  ASSERT_EQ(FileNames(folders[0] + "/p").size(), 23u);
  for (const std::string& name : FileNames(folders[0] + "/p"))
    EXPECT_TRUE(ReadBytes(folders[0] + "/p/" + name) == ReadBytes(folders[1] + "/p/" + name))
        << name;
  EXPECT_TRUE(ReadBytes(folders[0] + "/p/frame-00230.png") ==
              ReadBytes(TESSELO_SOURCE "/docs/paint.png"))
      << "docs/paint.png is not what the recorder makes: see docs/recording.md";
}

}  // namespace
}  // namespace record_test
