/*
 * Runs PulseAudio in a temporary folder and records with parec what clients play into its null
 * sink. The constructor makes the folder, starts the server with its socket there and polls it
 * with pactl, leaving either ok_ set or a reason in why_. Pactl and Record reach this server
 * through the variables of ClientEnv. A Recording owns its parec child, and Stop ends that child
 * before ReadWav looks at the file.
 */
#include "sound_server.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

constexpr const char* kSink = "tesselo";

// Looks in /usr/bin alone, because the children are started by those full paths.
bool Installed(const std::string& program) {
  return access(("/usr/bin/" + program).c_str(), X_OK) == 0;
}

std::string MakeFolder() {
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
  char pattern[] = "/tmp/tesselo-sound-XXXXXX";
  return mkdtemp(pattern) ? pattern : "";
}

}  // namespace

bool PulseAudioInstalled() {
  return Installed("pulseaudio") && Installed("parec") && Installed("pactl");
}

SoundServer::SoundServer() {
  if (!PulseAudioInstalled()) {
    why_ = "pulseaudio, parec or pactl is not installed (Debian: pulseaudio pulseaudio-utils)";
    return;
  }
  folder_ = MakeFolder();
  if (folder_.empty()) {
    why_ = "cannot make a folder for the sound server";
    return;
  }
  std::filesystem::create_directories(folder_ + "/run");
  // No configuration of the machine's: only the modules named here, no
  // idle exit, no suspend of an idle sink.
  server_ = std::make_unique<Child>(
      std::vector<std::string>{"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                               "--use-pid-file=no", "--disallow-exit", "-F", "/dev/null",
                               "--log-target=stderr", "--log-level=error",
                               "-L", "module-native-protocol-unix socket=" + folder_ + "/native auth-anonymous=1",
                               "-L", std::string("module-null-sink sink_name=") + kSink +
                                         " rate=48000 channels=2 format=s16le"},
      std::vector<std::string>{"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_ + "/run",
                               "XDG_CONFIG_HOME=" + folder_ + "/config"});
  // A server that has ended cannot answer any more, so that is looked at first. A failing pactl
  // only means another turn, as the socket may not be there yet.
  for (long long end = NowMs() + 10000; NowMs() < end; SleepMs(50)) {
    if (server_->Wait(0)) break;
    if (Pactl({"info"})) {
      ok_ = Pactl({"set-default-sink", kSink});
      if (!ok_) why_ = "the sound server has no null sink";
      return;
    }
  }
  why_ = "the sound server did not start: " + server_->Stderr();
}

SoundServer::~SoundServer() {
  // The child goes first, as its socket and home lie in the folder removed next.
  server_.reset();
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

std::vector<std::string> SoundServer::ClientEnv() const {
  return {"PULSE_SERVER=unix:" + folder_ + "/native", "HOME=" + folder_,
          "PULSE_RUNTIME_PATH=" + folder_ + "/run"};
}

bool SoundServer::Pactl(const std::vector<std::string>& args, std::string* out) {
  // The shell is there for the redirection, and exec puts pactl in its place, so the status waited
  // for is pactl's own. Arguments are quoted but not escaped, so they must hold no single quote:
  // {"info"} runs pactl 'info'.
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec /usr/bin/pactl"};
  for (const std::string& a : args) argv[2] += " '" + a + "'";
  const std::string file = folder_ + "/pactl.out";
  argv[2] += " >'" + file + "'";
  Child pactl(argv, ClientEnv());
  const bool done = pactl.Wait(10000) == 0;
  if (out) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
  }
  return done;
}

int SoundServer::Clients() {
  std::string out;
  if (!Pactl({"list", "short", "clients"}, &out)) return -1;
  int clients = 0;
  std::istringstream lines(out);
  std::string line;
  // The pactl that asks is a client too and appears in its own list.
  while (std::getline(lines, line))
    if (!line.empty() && line.find("pactl") == std::string::npos) ++clients;
  return clients;
}

void SoundServer::Kill() {
  if (server_) server_->Kill();
}

std::unique_ptr<SoundServer::Recording> SoundServer::Record() {
  auto r = std::unique_ptr<Recording>(new Recording);
  // The counter gives heard-1.wav, then heard-2.wav, so a later recording leaves earlier ones
  // alone.
  r->file_ = folder_ + "/heard-" + std::to_string(++recordings_) + ".wav";
  r->parec_ = std::make_unique<Child>(
      std::vector<std::string>{"/usr/bin/parec", "--file-format=wav", "--format=s16le",
                               "--rate=48000", "--channels=2", "--latency-msec=5",
                               std::string("--device=") + kSink + ".monitor", r->file_},
      ClientEnv());
  // It records once its stream runs: the file then has more than its header.
  for (long long end = NowMs() + 10000; NowMs() < end; SleepMs(20)) {
    if (r->parec_->Wait(0)) return nullptr;
    std::error_code e;
    // On an error file_size returns the largest value, which also passes the comparison, so the
    // error code must be looked at as well.
    if (std::filesystem::file_size(r->file_, e) > 44 && !e) return r;
  }
  return nullptr;
}

bool SoundServer::Recording::Stop(WavFile& heard, std::string& why) {
  if (!parec_) {
    why = "not recording";
    return false;
  }
  kill(parec_->pid(), SIGTERM);
  // The file is read only after parec has ended, since ReadWav compares the sizes in the header
  // with the file's length.
  if (parec_->Wait(10000) != 0) {
    why = "parec did not end well: " + parec_->Stderr();
    return false;
  }
  // Without the child, a second Stop answers "not recording".
  parec_.reset();
  return ReadWav(file_, heard, why);
}

SoundServer::Recording::~Recording() = default;

}  // namespace test_support
