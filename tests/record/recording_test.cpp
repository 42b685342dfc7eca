// Recordings of the demo made by the real tesselo-record program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device_node.h"
#include "recording_run.h"

namespace record_test {
namespace {

namespace fs = std::filesystem;

// Launcher to the right, a missile fired on the way, a pause, then left.
constexpr char kBusyKeys[] =
    "1 down Right\n"
    "12 down Space\n"
    "14 up Space\n"
    "30 up Right\n"
    "38 down S\n";

// The whole files are compared, not just their pictures. EXPECT_TRUE with == keeps binary contents
// out of the failure text. The name lists must match first, because the loop takes its names from
// the first run alone.
TEST(Recording, SameSeedAndKeysGiveTheSameBytes) {
  std::string folders[2];
  for (int run = 0; run < 2; ++run) {
    folders[run] = FreshFolder("same-" + std::to_string(run));
    WriteFile(folders[run], "keys.txt", kBusyKeys);
    Outcome out =
        RunRecorder(folders[run], "--frames 45 --seed 12345 --keys keys.txt --png p --gif a.gif");
    ASSERT_EQ(out.exitCode, 0) << out.errors;
    EXPECT_EQ(out.errors, "") << "no progress line when standard error is no terminal";
  }
  EXPECT_TRUE(ReadBytes(folders[0] + "/a.gif") == ReadBytes(folders[1] + "/a.gif"));
  ASSERT_EQ(FileNames(folders[0] + "/p"), FileNames(folders[1] + "/p"));
  for (const std::string& name : FileNames(folders[0] + "/p"))
    EXPECT_TRUE(ReadBytes(folders[0] + "/p/" + name) == ReadBytes(folders[1] + "/p/" + name))
        << name;
}

TEST(Recording, GifShowsThePicturesOfThePngFiles) {
  const std::string folder = FreshFolder("gif-content");
  WriteFile(folder, "keys.txt", kBusyKeys);
  Outcome out = RunRecorder(folder, "--frames 45 --seed 99 --keys keys.txt --png p --gif a.gif");
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  GifFrames gif = ReadGif(folder + "/a.gif");
  ASSERT_EQ(gif.pictures.size(), 45u);
  for (int frame = 1; frame <= 45; ++frame) {
    tesselo::image::Image png = Frame(folder + "/p", frame);
    ASSERT_EQ(png.width, 594);
    ASSERT_EQ(png.height, 375);
    EXPECT_TRUE(gif.pictures[frame - 1].pixels == png.pixels) << "frame " << frame;
    EXPECT_EQ(gif.delays[frame - 1], 3) << "the demo's 30 ms a frame, frame " << frame;
  }
}

// Of 7 frames with --every 2, frames 2, 4 and 6 stay and frame 7 is dropped. Each picture then
// stands for two frames of 3 hundredths of a second, hence a delay of 6, and entry 2 of the GIF is
// frame 6.
TEST(Recording, KeepsEveryKthFrameAtThePace) {
  const std::string folder = FreshFolder("every");
  Outcome out = RunRecorder(folder, "--frames 7 --every 2 --seed 5 --png p --gif a.gif");
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  EXPECT_EQ(FileNames(folder + "/p"),
            (std::vector<std::string>{"frame-00002.png", "frame-00004.png", "frame-00006.png"}));
  GifFrames gif = ReadGif(folder + "/a.gif");
  EXPECT_EQ(gif.delays, (std::vector<int>{6, 6, 6}));
  ASSERT_EQ(gif.pictures.size(), 3u);
  EXPECT_TRUE(gif.pictures[2].pixels == Frame(folder + "/p", 6).pixels);
}

// The program's own pixels whatever the window's scale; --scale makes each a
// block, in the PNG files and the GIF alike.
TEST(Recording, RecordsSurfacePixelsAndScaledOnlyWhenAsked) {
  const std::string plain = FreshFolder("scale-plain"), scaled = FreshFolder("scale-3");
  Outcome out = RunRecorder(plain, "--frames 4 --every 2 --seed 5 --png p", "env TESSELO_SCALE=2 ");
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  out = RunRecorder(scaled, "--frames 4 --every 2 --seed 5 --scale 3 --png p --gif a.gif");
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  GifFrames gif = ReadGif(scaled + "/a.gif");
  ASSERT_EQ(gif.pictures.size(), 2u);
  for (int frame : {2, 4}) {
    const tesselo::image::Image one = Frame(plain + "/p", frame),
                                three = Frame(scaled + "/p", frame);
    ASSERT_EQ(one.width, 594) << "TESSELO_SCALE reaches no recording";
    ASSERT_EQ(three.width, 3 * 594);
    ASSERT_EQ(three.height, 3 * 375);
    int wrong = 0;
    for (int y = 0; y < three.height; ++y)
      for (int x = 0; x < three.width; ++x)
        wrong += three.pixels[y * three.width + x] != one.pixels[(y / 3) * one.width + x / 3];
    EXPECT_EQ(wrong, 0) << "frame " << frame;
    EXPECT_TRUE(gif.pictures[frame / 2 - 1].pixels == three.pixels) << "frame " << frame;
  }
}

// Each progress text starts with a carriage return and so overwrites the one before. The final
// \r\n is a plain newline as the terminal passes it on.
TEST(Recording, ShowsProgressOnATerminal) {
  const std::string folder = FreshFolder("progress");
  EXPECT_EQ(RunRecorderOnTerminal(folder, "--frames 3 --seed 2"),
            "\rtesselo-record: frame 1 of 3\rtesselo-record: frame 2 of 3"
            "\rtesselo-record: frame 3 of 3\r\n");
}

// No seed is given, so the test checks the file list and the picture count, not the pixels.
TEST(Recording, WritesDemoGifWhenNoOutputIsNamed) {
  const std::string folder = FreshFolder("default");
  Outcome out = RunRecorder(folder, "--frames 3");
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"demo.gif"});
  EXPECT_EQ(ReadGif(folder + "/demo.gif").pictures.size(), 3u);
}

// The first frame whose picture differs between two recordings of 10 frames
// with the same seed, or none.
std::optional<int> FirstDifference(const std::string& name, const std::string& keysA,
                                   const std::string& keysB) {
  std::string folders[2];
  const std::string keys[2] = {keysA, keysB};
  for (int run = 0; run < 2; ++run) {
    folders[run] = FreshFolder(name + "-" + std::to_string(run));
    WriteFile(folders[run], "keys.txt", keys[run]);
    Outcome out = RunRecorder(folders[run], "--frames 10 --seed 3 --keys keys.txt --png p");
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(out.exitCode, 0) << out.errors;
  }
  for (int frame = 1; frame <= 10; ++frame)
    if (Frame(folders[0] + "/p", frame).pixels != Frame(folders[1] + "/p", frame).pixels)
      return frame;
  return std::nullopt;
}

// Compares pairs of key scripts that differ in one respect. The first differing picture shows in
// which frame the change took effect: with Right pressed in frame 3 against no keys, frames 1 and
// 2 match and frame 3 differs.
TEST(Recording, KeysTakeEffectInTheirFrame) {
  struct Case {
    const char* name;
    const char* keysA;
    const char* keysB;
    std::optional<int> firstDifference;
  };
  // In release-late both arrows are down from frame 2 in both runs; one run lets go of Left in
  // frame 6, the other in frame 7, so frame 6 differs first. In key-code the numbers 39 and 38
  // must act as Right and Up. A key for frame 11 is accepted but has no effect on 10 frames.
  const Case cases[] = {
      {"right-at-3", "", "3 down Right\n", 3},
      {"right-at-1", "", "1 down Right\n", 1},
      {"fire-at-1", "", "1 down Space\n", 1},
      {"release-at-4", "1 down F\n", "1 down F\n4 up F\n", 4},
      {"release-late", "2 down Left\n2 down Right\n6 up Left\n",
       "2 down Left\n2 down Right\n7 up Left\n", 6},
      {"key-code", "2 down Right\n5 down Up\n", "2 down 39\n5 down 38\n", std::nullopt},
      {"key-after-end", "", "11 down Right\n", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstDifference(c.name, c.keysA, c.keysB), c.firstDifference) << c.name;
}

// However many key-downs a frame brings, its key-up comes too: a script of
// tens of thousands of them records the same bytes as one of two lines.
TEST(Recording, AFloodOfKeyDownsRecordsAsTheKeyPressedAndReleased) {
  std::string flood;
  for (int i = 0; i < 30000; ++i) flood += "1 down Right\n";
  flood += "1 up Right\n";
  const std::string keys[] = {"1 down Right\n1 up Right\n", flood, flood};
  std::string gifs[3];
  for (int run = 0; run < 3; ++run) {
    const std::string folder = FreshFolder("flood-" + std::to_string(run));
    WriteFile(folder, "keys.txt", keys[run]);
    Outcome out = RunRecorder(folder, "--frames 40 --seed 5 --keys keys.txt --gif a.gif");
    ASSERT_EQ(out.exitCode, 0) << out.errors;
    gifs[run] = ReadBytes(folder + "/a.gif");
  }
  EXPECT_TRUE(gifs[0] == gifs[1]);
  EXPECT_TRUE(gifs[1] == gifs[2]);
}

// Esc in frame 5 ends the demo before that frame is recorded, so 4 pictures remain. This still
// counts as success: exit code 0, a note on standard error and a GIF that can be read to its end.
TEST(Recording, EscEndsTheProgramEarly) {
  const std::string folder = FreshFolder("esc");
  WriteFile(folder, "keys.txt", "5 down Esc\n");
  Outcome out = RunRecorder(folder, "--frames 10 --seed 1 --keys keys.txt --png p --gif a.gif");
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.errors, "tesselo-record: the program ended after frame 4 of 10\n");
  // The zero-padded numbers sort by frame, so the last name is the last frame written.
  EXPECT_EQ(FileNames(folder + "/p").back(), "frame-00004.png");
  EXPECT_EQ(ReadGif(folder + "/a.gif").pictures.size(), 4u);
}

TEST(Recording, BadInputEndsWithOneLineAndNoOutput) {
  struct Case {
    const char* args;
    int exitCode;
    const char* errors;
  };
  // Bad arguments or keys give exit code 2, trouble with the output gives 1. The keys.txt written
  // below serves twice: as a script whose second line is wrong, and as a plain file standing where
  // --png wants a folder. The --png cases do not pass --keys, so its bad line plays no part there.
  const Case cases[] = {
      {"--keys keys.txt", 2, "tesselo-record: keys.txt:2: unknown key 'Sideways'\n"},
      {"--keys none.txt", 2, "tesselo-record: none.txt: cannot open: No such file or directory\n"},
      {"--frames 0", 2, "tesselo-record: --frames '0' is not a number from 1 to 2147483647\n"},
      {"--gif", 2, "tesselo-record: --gif needs a value\n"},
      {"--png keys.txt", 1, "tesselo-record: keys.txt: not a folder\n"},
      {"--png keys.txt/p", 1,
       "tesselo-record: keys.txt/p: cannot make the folder: Not a directory\n"},
      {"--gif no/such/folder/a.gif --frames 2", 1,
       "tesselo-record: no/such/folder/a.gif: cannot create: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const std::string folder = FreshFolder("bad");
    WriteFile(folder, "keys.txt", "1 down Right\n2 down Sideways\n");
    Outcome out = RunRecorder(folder, c.args);
    EXPECT_EQ(out.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(out.errors, c.errors) << c.args;
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"keys.txt"}) << c.args;
  }
}

// A folder that cannot be made is reported with the cause of the failing
// step: here a parent folder the recorder may not write in. As root the
// recorder runs as the unprivileged user nobody, for whom the lock holds.
TEST(Recording, FolderThatCannotBeMadeNamesItsCause) {
  const std::string folder = FreshFolder("locked");
  const std::string locked = folder + "/locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  // Leaves reading and entering but no writing, so making p inside must fail.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // Root passes over permission bits, so the recorder has to give up root for the lock to matter.
  // The shell opens stderr.txt before setpriv runs, so that file can still be created.
  const std::string launcher =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  Outcome out = RunRecorder(folder, "--frames 2 --png locked/p", launcher);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.errors, "tesselo-record: locked/p: cannot make the folder: Permission denied\n");
  // Gives write permission back so that anything made inside could be removed with the folder. The
  // checks above are EXPECTs, so this line is reached even when they fail.
  chmod(locked.c_str(), 0755);
}

// A file that cannot be written whole ends the recording with its cause
// and exit code 1, and whatever stood at its path stays as it was: a link to
// the full device, or a file that was there (the failing write here a file
// size limit of 1 KiB, its signal ignored, which the error line fits in).
TEST(Recording, AFailedWriteEndsWithTheCauseAndLeavesTheTargetAsItWas) {
  struct Case {
    const char* args;
    const char* target;  // folder-relative
    bool linkToFull;     // else a file with old bytes and a size limit
    const char* errors;
    std::vector<std::string> inP;  // the files in p/ after it
  };
  const Case cases[] = {
      {"--frames 3 --png p", "p/frame-00002.png", true,
       "tesselo-record: p/frame-00002.png: cannot write: No space left on device\n",
       {"frame-00001.png", "frame-00002.png"}},
      {"--frames 3 --gif a.gif", "a.gif", true,
       "tesselo-record: a.gif: cannot write: No space left on device\n", {}},
      {"--frames 3 --png p", "p/frame-00001.png", false,
       "tesselo-record: p/frame-00001.png: cannot write: File too large\n", {"frame-00001.png"}},
      {"--frames 3 --gif a.gif", "a.gif", false,
       "tesselo-record: a.gif: cannot write: File too large\n", {}},
      {"--frames 3 --wav s.wav", "s.wav", true,
       "tesselo-record: s.wav: cannot write: No space left on device\n", {}},
      {"--frames 3 --wav s.wav", "s.wav", false,
       "tesselo-record: s.wav: cannot write: File too large\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + (c.linkToFull ? " to the full device" : " over a file"));
    const std::string folder = FreshFolder("full");
    ASSERT_EQ(system(("mkdir -p '" + folder + "/p'").c_str()), 0);
    const std::string target = folder + "/" + c.target;
    if (c.linkToFull) {
      ASSERT_EQ(symlink("/dev/full", target.c_str()), 0);
    } else {
      WriteFile(folder, c.target, "the old bytes");
    }
    Outcome out = RunRecorder(folder, c.args, c.linkToFull ? "" : "trap '' XFSZ; ulimit -f 1;");
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(out.errors, c.errors);
    if (c.linkToFull) {
      EXPECT_TRUE(fs::is_symlink(target)) << "the link was removed";
      EXPECT_TRUE(fs::is_character_file("/dev/full"));
    } else {
      EXPECT_EQ(ReadBytes(target), "the old bytes");
    }
    EXPECT_EQ(FileNames(folder + "/p"), c.inP) << "a new file was left";
    // The target at the top, if it is there, and p/.
    std::vector<std::string> inFolder = {"p"};
    if (std::string(c.target).find('/') == std::string::npos) inFolder.push_back(c.target);
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(FileNames(folder), inFolder) << "a new file was left";
  }
}

// A private node of the full device as the GIF: written in place, never
// removed (as root a remove would take the node itself).
TEST(Recording, AFullDeviceNodeStaysWhereItWas) {
  const std::string folder = FreshFolder("node");
  const std::string node = folder + "/a.gif";
  if (std::string why = test_support::MakeFullDeviceNode(node); !why.empty()) GTEST_SKIP() << why;
  Outcome out = RunRecorder(folder, "--frames 3 --gif a.gif");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.errors, "tesselo-record: a.gif: cannot write: No space left on device\n");
  EXPECT_TRUE(test_support::IsFullDeviceNode(node)) << "the node was removed or replaced";
}

// Its usage goes to standard output; when that cannot take it, a failure.
TEST(Recording, AStandardOutputThatFailsIsAFailure) {
  const std::string folder = FreshFolder("usage");
  Outcome out = RunRecorder(folder, "--help >/dev/full");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.errors,
            "tesselo-record: cannot write the standard output: No space left on device\n");
}

}  // namespace
}  // namespace record_test
