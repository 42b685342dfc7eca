/*
 * Runs a headless sway in a private folder and lets tests run commands in it, find windows and
 * take screenshots. The constructor writes the configuration, starts sway, waits for its two
 * sockets and then for a seat with an input device. An empty socket_ marks a start that failed.
 * WaitForWindow and Screenshot go through Run, which hands the shell the same variables that a
 * Client gets, so both talk to this sway.
 */
#include "compositor.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child.h"

namespace wayland_test {
namespace {

constexpr int kStartMs = 10000;
// The longest a command of a test may take.
constexpr int kCommandMs = 60000;

using test_support::Launch;
using test_support::SleepMs;
using test_support::Spawn;

// A file in the folder whose name starts with `prefix` and does not end in
// `.lock`, or "".
std::string FindEntry(const std::string& dir, const std::string& prefix) {
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // The socket wayland-1 has a wayland-1.lock beside it, which no client can connect to.
      if (name.starts_with(prefix) && !name.ends_with(".lock")) found = name;
    }
    closedir(d);
  }
  return found;
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  // A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

Compositor::Compositor(const OutputOptions& output) {
  char dir[] = "/tmp/tesselo-wayland-XXXXXX";
  if (!mkdtemp(dir)) return;
  dir_ = dir;
  std::string config = dir_ + "/config";
  {
    std::ofstream out(config);
    out << "output HEADLESS-1 resolution " << output.resolution << " position 0 0 scale "
        << output.scale
        << "\n"
           "default_border normal 2\n"
           "focus_follows_mouse no\n";
  }
  uid_t uid = geteuid();
  gid_t gid = getegid();
  // Under root, sway is started as nobody, who must own the folder to make sockets in it and the
  // configuration to go with it.
  if (uid == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    if (chown(dir, uid, gid) != 0 || chown(config.c_str(), uid, gid) != 0) return;
  }
  chmod(dir, 0700);
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_,
                                  "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                  "WLR_LIBINPUT_NO_DEVICES=1", "PATH=/usr/bin:/bin"};
  Launch launch{.argv = {"/usr/bin/sway", "-c", config}, .env = env};
  if (geteuid() == 0) launch.user = {{uid, gid}};
  pid_ = Spawn(launch);
  long long deadline = NowMs() + kStartMs;
  while (pid_ > 0 && NowMs() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // The process is reaped, and its number may be given to another, so Kill, Pause and Resume
      // must no longer signal it.
      pid_ = -1;
      return;
    }
    std::string socket = FindEntry(dir_, "wayland-");
    std::string ipc = FindEntry(dir_, "sway-ipc.");
    // Both are needed: programs connect through the first, swaymsg through the second.
    // WAYLAND_DISPLAY is looked up inside XDG_RUNTIME_DIR, so the bare name will do, while
    // SWAYSOCK takes a full path.
    if (!socket.empty() && !ipc.empty()) {
      socket_ = socket;
      ipc_ = dir_ + "/" + ipc;
      break;
    }
    SleepMs(20);
  }
  if (socket_.empty()) return;
  // The headless backend has no devices, so wtype lends the seat a virtual keyboard while it
  // sleeps, here for 3600000 ms, an hour. It can start only now, because its environment is made
  // from socket_ and ipc_.
  keyboard_ = std::make_unique<Client>(std::vector<std::string>{"/usr/bin/wtype", "-s", "3600000"},
                                       *this);
  // With -e, jq exits with 1 when the answer is false, so the status of Run alone tells whether
  // the seat has a device.
  const std::string hasKeyboard = "swaymsg -t get_seats | jq -e '.[0].capabilities != 0'";
  while (Run(hasKeyboard) != 0) {
    // The same deadline covers the sockets and the keyboard.
    if (NowMs() > deadline) {
      socket_.clear();  // not ok
      return;
    }
    SleepMs(20);
  }
}

Compositor::~Compositor() {
  // The keyboard is a client of sway, so it goes before sway does, and the folder with the sockets
  // goes last.
  keyboard_.reset();
  test_support::EndChild(pid_, 3000);
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

void Compositor::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void Compositor::Pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void Compositor::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

std::vector<std::string> Compositor::ClientEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + dir_, "WAYLAND_DISPLAY=" + socket_, "SWAYSOCK=" + ipc_};
}

int Compositor::Run(const std::string& command, std::string* out) const {
  return test_support::RunShell(command, ClientEnvironment(), kCommandMs, out);
}

std::optional<Placement> Compositor::WaitForWindow(const std::string& title, bool focused,
                                                  int timeoutMs) const {
  // A line a window: content x, y, width, height, floating or not, focused
  // or not, title.
  const std::string query =
      "swaymsg -t get_tree | jq -r '.. | objects | select(.app_id? == \"tesselo\") | "
      "\"\\(.rect.x + .window_rect.x) \\(.rect.y + .window_rect.y) \\(.window_rect.width) "
      "\\(.window_rect.height) \\(.type) \\(.focused) \\(.name)\"'";
  long long deadline = NowMs() + timeoutMs;
  // The tree is read at least once, even with a timeout of 0.
  do {
    std::string out;
    if (Run(query, &out) == 0) {
      std::istringstream lines(out);
      for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        Placement p;
        std::string type, focus;
        in >> p.x >> p.y >> p.width >> p.height >> type >> focus;
        // The title comes last and takes the rest of the line, as it may hold spaces: "10 20 300
        // 200 floating_con true my window" gives "my window".
        std::getline(in >> std::ws, p.title);
        p.floating = type == "floating_con";
        p.focused = focus == "true";
        // A line with missing fields fails to parse and is passed over, as is a window that has no
        // width yet. Focus counts only when the caller asked for it.
        if (!in.fail() && p.title == title && p.width > 0 && (p.focused || !focused)) return p;
      }
    }
    SleepMs(50);
  } while (NowMs() < deadline);
  return std::nullopt;
}

Picture Compositor::Screenshot(const Placement& where) const {
  std::string out;
  // A placement at 10, 20 of 300 by 200 becomes "10,20 300x200", whose space is why it is quoted
  // below.
  std::string geometry = std::to_string(where.x) + "," + std::to_string(where.y) + " " +
                         std::to_string(where.width) + "x" + std::to_string(where.height);
  if (Run("grim -t ppm -g " + Quoted(geometry) + " -", &out) != 0) return {};
  return test_support::PpmOf(std::move(out));
}

namespace {

std::vector<std::string> WithCompositor(const Compositor& compositor,
                                        const std::vector<std::string>& extra) {
  std::vector<std::string> env = compositor.ClientEnvironment();
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace

Client::Client(const std::vector<std::string>& argv, const Compositor& compositor,
               const std::vector<std::string>& extraEnvironment)
    : test_support::Child(argv, WithCompositor(compositor, extraEnvironment)) {}

}  // namespace wayland_test
