#pragma once
// System sounds and the vibration. There is no speaker here: every play is
// recorded as an intent ("sound" with the file, or "vibrate"), so callers and
// tests can see what would have sounded.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::device {

using SystemSoundID = uint32_t;
// The phone's vibrate sound.
constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

class SystemSound {
 public:
  // A sound for the file at `path`; 0 when there is no such file.
  static SystemSoundID createSystemSoundID(const std::string& path);
  static void disposeSystemSoundID(SystemSoundID sound);
  // Plays a made sound or a built-in one (such as 1004); any thread.
  static void play(SystemSoundID sound);
  static void vibrate() { play(kSystemSoundID_Vibrate); }
  // The file of a made sound, "" for built-in ones.
  static std::string pathOf(SystemSoundID sound);
};

}  // namespace platform::device
