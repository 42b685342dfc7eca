// Videos of a recording, with its sound: the kept pictures go to a folder
// of their own as they come, each with the time it is shown; at the end
// ffmpeg joins them and the sound into one file.
#pragma once

#include <cstdint>
#include <string>

#include "png_io.h"

namespace tesselo::record {

struct VideoWriter {
  std::string path;     // the video
  std::string folder;   // the pictures and their list, removed at the end
  std::string ffmpeg;   // the program that makes the video
  std::string list;     // ffmpeg's list of pictures and times so far
  int pictures = 0;
  int64_t lastMs = 0;   // when the newest picture appears
};

// The ffmpeg on the search path, or empty when it is not installed.
std::string FindFfmpeg();

// Makes the pictures' folder for the video at `path`.
bool VideoBegin(VideoWriter& video, const std::string& path, const std::string& ffmpeg,
                std::string& error);
// Adds a picture that appears at atMs.
bool VideoAddPicture(VideoWriter& video, const image::Image& picture, int64_t atMs,
                     std::string& error);
// Makes the video of the pictures, the last one shown until endMs, with the
// sound of the WAV file `sound`; removes the pictures' folder.
bool VideoEnd(VideoWriter& video, const std::string& sound, int64_t endMs, std::string& error);
// Removes the pictures' folder without making the video.
void VideoDiscard(VideoWriter& video);

}  // namespace tesselo::record
