/*
 * Runs ParseOptions on made-up command lines and checks the resulting Options or the exact message
 * of the refusal. Parse supplies the program's name and the default GIF name, so the tests list
 * only the arguments after them. Several tests parse again into the same Options, which requires
 * that each call start from the defaults.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesselo::record {
namespace {

bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
  // Index 0 of a command line is the program's name, so the real arguments have to start at 1. The
  // list is taken by value, so the caller's own stays as it was.
  args.insert(args.begin(), "tesselo-record");
  return ParseOptions(static_cast<int>(args.size()), args.data(), "demo.gif", o, error);
}

TEST(RecordOptions, Defaults) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error));
  EXPECT_EQ(o.frames, 300);
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_EQ(o.gif, "demo.gif");
  EXPECT_EQ(o.pngDir, "");
  EXPECT_EQ(o.every, 1);
  EXPECT_EQ(o.scale, 1);
  EXPECT_EQ(o.keys, "");
}

TEST(RecordOptions, WhatFollowsTwoDashesIsTheProgramsCommandLine) {
  Options o;
  std::string error;
  // Only the first "--" ends the options. The later "--frames" and "--" are passed on as they
  // stand, and frames stays 5.
  ASSERT_TRUE(Parse({"--frames", "5", "--", "level-2", "--frames", "--"}, o, error)) << error;
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.programArguments, (std::vector<std::string>{"level-2", "--frames", "--"}));
  // The three arguments of the parse before must be gone.
  ASSERT_TRUE(Parse({"--"}, o, error)) << error;
  EXPECT_TRUE(o.programArguments.empty());
}

TEST(RecordOptions, EveryOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--frames", "12", "--seed", "4294967295", "--keys", "k.txt", "--png", "out",
                     "--every", "3", "--scale", "8"},
                    o, error))
      << error;
  EXPECT_EQ(o.scale, 8);
  EXPECT_EQ(o.frames, 12);
  // The largest 32-bit value is an ordinary seed and not a mark for "none".
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.keys, "k.txt");
  EXPECT_EQ(o.pngDir, "out");
  EXPECT_EQ(o.gif, "") << "PNG files alone: no default GIF";
  EXPECT_EQ(o.every, 3);
  ASSERT_TRUE(Parse({"--png", "out", "--gif", "a.gif", "--seed", "0"}, o, error));
  EXPECT_EQ(o.gif, "a.gif");
  // A seed of 0 is not the same as no seed: an empty optional would compare unequal to 0u.
  EXPECT_EQ(o.seed, 0u);
  // The GIF named in the parse before must not linger, and asking for sound or video turns off the
  // default one.
  ASSERT_TRUE(Parse({"--wav", "s.wav", "--video", "v.mp4"}, o, error)) << error;
  EXPECT_EQ(o.wav, "s.wav");
  EXPECT_EQ(o.video, "v.mp4");
  EXPECT_EQ(o.gif, "") << "sound and video alone: no default GIF";
}

TEST(RecordOptions, BadArguments) {
  // An empty value counts as missing, and a number must fill its whole argument, so "12x" is
  // refused. With --every N each Nth frame is kept, so N may not exceed the frame count: 301 fails
  // against the default 300, and 5 against the 4 given.
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--gif", ""}, "--gif needs a value"},
      {{"--frames", "0"}, "--frames '0' is not a number from 1 to 2147483647"},
      {{"--frames", "12x"}, "--frames '12x' is not a number from 1 to 2147483647"},
      {{"--every", "-1"}, "--every '-1' is not a number from 1 to 2147483647"},
      {{"--seed", "4294967296"}, "--seed '4294967296' is not a number from 0 to 4294967295"},
      {{"--seed", "99999999999999999999"},
       "--seed '99999999999999999999' is not a number from 0 to 4294967295"},
      {{"--every", "301"}, "--every 301 keeps no frame of 300"},
      {{"--frames", "4", "--every", "5"}, "--every 5 keeps no frame of 4"},
      {{"--scale", "0"}, "--scale '0' is not a factor from 1 to 8"},
      {{"--scale", "9"}, "--scale '9' is not a factor from 1 to 8"},
      {{"--scale", "2x"}, "--scale '2x' is not a factor from 1 to 8"},
      {{"--fps", "10"}, "unknown argument '--fps' (see --help)"},
      {{"demo.gif"}, "unknown argument 'demo.gif' (see --help)"},
  };
  for (const auto& [args, message] : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << message;
    EXPECT_EQ(error, message);
  }
}

}  // namespace
}  // namespace tesselo::record
