/*
 * Maps made sound ids to file paths in a locked registry and records an intent for a play. Ids
 * from 100000 up must be in the registry to sound; lower ones are taken as built-in and need no
 * entry.
 */
#include "platform/device/SystemSound.h"

#include "platform/core/Intents.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace platform::device {
namespace {

// Ids of made sounds stay clear of the built-in ones (1000 to 4095).
constexpr SystemSoundID kFirstMadeSound = 100000;

struct SystemSoundRegistry {
  std::mutex mutex;
  std::map<SystemSoundID, std::string> files;
  SystemSoundID next = kFirstMadeSound;

  SystemSoundRegistry() {
    platform::testing::registerSingletonReset("platform.device.systemsound", [this] {
      std::lock_guard lock(mutex);
      // The counter is left alone, so an id from before the reset stays unknown and cannot name a
      // later sound.
      files.clear();
    });
  }
};

SystemSoundRegistry& registry() {
  static SystemSoundRegistry* r = new SystemSoundRegistry();
  return *r;
}

}  // namespace

SystemSoundID SystemSound::createSystemSoundID(const std::string& path) {
  std::error_code ec;
  // The error_code form returns false on a failed lookup instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    log::info("SystemSound", "no sound file at " + path);
    return 0;
  }
  SystemSoundRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  // Ids are not reused after disposal, so a stale one stays silent.
  SystemSoundID id = r.next++;
  r.files[id] = path;
  return id;
}

void SystemSound::disposeSystemSoundID(SystemSoundID sound) {
  SystemSoundRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  r.files.erase(sound);
}

void SystemSound::play(SystemSoundID sound) {
  if (sound == 0) return;
  SystemSoundRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.files.find(sound);
  if (sound >= kFirstMadeSound && it == r.files.end()) return;  // disposed or never made
  // A built-in sound such as 1004 gets here without an entry and is recorded with an empty file.
  std::string file = it == r.files.end() ? std::string() : it->second;
  if (sound == kSystemSoundID_Vibrate) recordIntent("vibrate");
  else recordIntent("sound", file, Value{{"sound", sound}});
}

std::string SystemSound::pathOf(SystemSoundID sound) {
  SystemSoundRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.files.find(sound);
  return it == r.files.end() ? std::string() : it->second;
}

}  // namespace platform::device
