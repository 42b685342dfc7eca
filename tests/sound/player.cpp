// A program for the sound tests: it plays what TESSELO_TEST_SOUND says, a
// command after another, separated by ';':
//   tone FREQUENCY MS VOLUME   load PATH   play VOLUME (the sound loaded last)
//   wait MS   stop   volume V   libraries (says on standard error whether the
//   sound libraries are loaded)   close (RequestClose)   exit CODE (std::exit)
// and then asks the window to close.
#include <tesselo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool Loaded(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(library) != std::string::npos) return true;
  return false;
}

}  // namespace

void RunDemo(void) {
  const char* script = std::getenv("TESSELO_TEST_SOUND");
  std::istringstream commands(script ? script : "");
  std::string command;
  TesseloSound* sound = nullptr;
  while (std::getline(commands, command, ';')) {
    std::istringstream words(command);
    std::string verb;
    words >> verb;
    if (verb == "tone") {
      double frequency = 0;
      int ms = 0, volume = 0;
      words >> frequency >> ms >> volume;
      PlayTone(frequency, ms, volume);
    } else if (verb == "load") {
      std::string path;
      words >> path;
      sound = LoadSound(path.c_str());
    } else if (verb == "play") {
      int volume = 0;
      words >> volume;
      StartSound(sound, volume);
    } else if (verb == "wait") {
      int ms = 0;
      words >> ms;
      Delay(ms);
    } else if (verb == "stop") {
      StopAllSounds();
    } else if (verb == "volume") {
      int volume = 0;
      words >> volume;
      SetMasterVolume(volume);
    } else if (verb == "libraries") {
      std::fprintf(stderr, "libpulse %s, libasound %s\n", Loaded("libpulse") ? "loaded" : "not loaded",
                   Loaded("libasound") ? "loaded" : "not loaded");
    } else if (verb == "close") {
      RequestClose();
    } else if (verb == "exit") {
      int code = 0;
      words >> code;
      std::exit(code);
    }
  }
  FreeSound(sound);
  RequestClose();
}
