// A private sound server for a test run: PulseAudio with one null sink,
// whose monitor the tests record (parec) to hear what programs played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "sound_analysis.h"

namespace test_support {

class SoundServer {
 public:
  // Starts the server in a folder of its own and waits (bounded) until it
  // answers; ok() says whether it does, why() why not.
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  // PULSE_SERVER and the folders a client of this server needs.
  std::vector<std::string> ClientEnv() const;
  // The server's folder (its socket, its recordings).
  const std::string& folder() const { return folder_; }

  // Records the null sink's monitor: 48000 Hz stereo, from about now on.
  class Recording {
   public:
    // Stops recording and reads what was heard; false with a reason.
    bool Stop(WavFile& heard, std::string& why);
    ~Recording();

   private:
    friend class SoundServer;
    std::unique_ptr<Child> parec_;
    std::string file_;
  };
  // Null when parec does not start.
  std::unique_ptr<Recording> Record();

  // Clients connected to the server, less pactl itself; -1 when pactl fails.
  int Clients();
  // Ends the server at once (SIGKILL), as if it crashed.
  void Kill();

 private:
  bool Pactl(const std::vector<std::string>& args, std::string* out = nullptr);
  std::string folder_;
  std::unique_ptr<Child> server_;
  bool ok_ = false;
  std::string why_;
  int recordings_ = 0;
};

// Whether the PulseAudio server and its tools are installed.
bool PulseAudioInstalled();

}  // namespace test_support
