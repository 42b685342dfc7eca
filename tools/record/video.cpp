/*
 * Turns timed pictures into a video by way of a temporary folder. Each added picture becomes a PNG
 * there, while the concat list that names them grows in memory and reaches the disk at the end,
 * just before ffmpeg is started and waited for. VideoBegin must succeed first and the times must
 * not go backwards. The sound file must be complete before VideoEnd, because ffmpeg reads it then.
 * VideoEnd removes the folder on success and on failure; a recording given up needs VideoDiscard
 * instead.
 */
#include "video.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace tesselo::record {
namespace {

// The fraction is padded to three digits, so 1234 gives "1.234" and 50 gives "0.050". Needs ms of
// zero or more: a negative remainder would put a sign after the point.
std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string PictureName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "picture-%06d.png", n);
  return name;
}

// The last line ffmpeg wrote on its standard error.
std::string LastLine(const std::string& file) {
  // A log that cannot be opened gives an empty string, and VideoEnd then reports the exit code
  // instead.
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// Runs ffmpeg with `args`, its standard error to `log`; its exit status, or
// -1 when it does not start.
int Run(const std::string& ffmpeg, const std::vector<std::string>& args, const std::string& log) {
  // The pointers borrow from ffmpeg and args, which outlive the call; posix_spawn wants a null
  // after the last one.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ffmpeg.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn returns its error instead of setting errno, and does not search PATH, so ffmpeg
  // must be a full path such as FindFfmpeg builds.
  const int rc = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A signal handled here can interrupt the wait, which then starts again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A death by signal becomes 128 plus its number, as shells report it: signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool VideoBegin(VideoWriter& video, const std::string& path, const std::string& ffmpeg,
                std::string& error) {
  video = VideoWriter{};
  video.path = path;
  video.ffmpeg = ffmpeg;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tesselo-video-XXXXXX";
  std::string pattern = dir.string();
  // mkdtemp replaces the X's inside pattern, which then holds the real name. The folder field is
  // set after that, so a failed start leaves VideoDiscard nothing to remove.
  if (!mkdtemp(pattern.data())) {
    error = pattern + ": cannot make the folder: " + std::strerror(errno);
    return false;
  }
  video.folder = pattern;
  video.list = "ffconcat version 1.0\n";
  return true;
}

bool VideoAddPicture(VideoWriter& video, const image::Image& picture, int64_t atMs,
                     std::string& error) {
  // A picture's duration is known when the next one comes, so this line ends the previous entry.
  // Pictures at 0, 40 and 100 ms give picture 1, 0.040, picture 2, 0.060, picture 3; an end at 150
  // ms then adds 0.050 and picture 3 again.
  if (video.pictures > 0) video.list += "duration " + Seconds(atMs - video.lastMs) + "\n";
  const std::string name = PictureName(++video.pictures);
  if (!image::WritePng(video.folder + "/" + name, picture, error)) return false;
  video.list += "file " + name + "\n";
  video.lastMs = atMs;
  return true;
}

bool VideoEnd(VideoWriter& video, const std::string& sound, int64_t endMs, std::string& error) {
  if (video.pictures == 0) {
    error = video.path + ": no picture to make a video of";
    VideoDiscard(video);
    return false;
  }
  // The last picture's time is told by naming it once more.
  video.list += "duration " + Seconds(std::max<int64_t>(endMs - video.lastMs, 1)) + "\n";
  video.list += "file " + PictureName(video.pictures) + "\n";
  const std::string listFile = video.folder + "/pictures.ffconcat";
  {
    std::ofstream out(listFile);
    out << video.list;
    // The list must be on disk before ffmpeg opens it, and flushing here also brings a full disk
    // to light.
    if (!out.flush()) {
      error = listFile + ": cannot write";
      VideoDiscard(video);
      return false;
    }
  }
  const std::string log = video.folder + "/ffmpeg.log";
  // Pictures of an odd size get a row or column more: the common video
  // formats need even sizes. Each picture keeps its own time (vfr).
  const int status =
      Run(video.ffmpeg,
          {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0",
           "-i", listFile, "-i", sound, "-map", "0:v", "-map", "1:a",
           "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p", "-fps_mode", "vfr",
           "-t", Seconds(endMs), video.path},
          log);
  if (status != 0) {
    // The log lies in the folder that VideoDiscard removes, so it is read first.
    const std::string said = LastLine(log);
    error = video.path + ": ffmpeg failed" +
            (status < 0 ? std::string(" to start") : ": " + (said.empty() ? "exit code " + std::to_string(status) : said));
    std::remove(video.path.c_str());
  }
  VideoDiscard(video);
  return status == 0;
}

void VideoDiscard(VideoWriter& video) {
  // An empty name means no folder is held, which makes a second call do nothing.
  if (video.folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(video.folder, ignored);
  video.folder.clear();
}

}  // namespace tesselo::record
