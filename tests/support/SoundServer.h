#pragma once
// A real sound server for the tests: pulseaudio as a child with its own
// runtime folder, a null sink (default) and a sine source (default source),
// speaking the native protocol on a socket in a temporary folder. While it
// runs, PULSE_SERVER points this process at it; the sink's monitor can be
// recorded to hear what was played.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testsupport {

class SoundServer {
 public:
  static constexpr int kMonitorRate = 8000;

  explicit SoundServer(double sineFrequency = 440);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Starts pulseaudio and waits (5 s) until it answers; false, with the
  // reason on stderr, when it does not.
  bool start();
  // Stops it by its pid and clears PULSE_SERVER.
  void stop();
  bool isRunning() const { return pid_ > 0; }
  const std::string& serverName() const { return server_; }
  double sineFrequency() const { return frequency_; }

  // Records the sink's monitor (mono, kMonitorRate) on a thread until
  // stopMonitor, which answers what was heard.
  bool startMonitor();
  std::vector<int16_t> stopMonitor();

  // The seconds between the first and the last sample above `threshold`.
  static double audibleSeconds(const std::vector<int16_t>& samples, int rate, int threshold = 300);
  // The frequency of a tone from its zero crossings.
  static double dominantFrequency(const std::vector<int16_t>& samples, int rate);

 private:
  double frequency_;
  std::string dir_;
  std::string server_;
  pid_t pid_ = -1;
  bool startListeners();
  void stopListeners();
  // Two low-latency readers stay connected while the server runs, so the sink
  // and the source work in small blocks (from the start they work in 2 s
  // blocks until a stream asks for less).
  std::thread monitor_;
  std::thread sineReader_;
  std::atomic<bool> running_{false};
  std::atomic<bool> monitoring_{false};
  std::atomic<int> monitorChunks_{0};
  std::atomic<int> sineChunks_{0};
  std::mutex mutex_;
  std::vector<int16_t> heard_;
};

// A sound server as a user starts it: `pulseaudio --start` with its own
// configuration (on a machine without sound hardware: a null sink as the
// default sink, its monitor as the default source, idle devices suspended),
// in a runtime folder of its own. While it runs this process finds it the
// way libpulse looks by default (XDG_RUNTIME_DIR, the user's cookie), with
// no PULSE_SERVER; both are put back by stop.
class UserSoundServer {
 public:
  UserSoundServer() = default;
  ~UserSoundServer();
  UserSoundServer(const UserSoundServer&) = delete;
  UserSoundServer& operator=(const UserSoundServer&) = delete;

  // false, with the reason on stderr, when it does not start.
  bool start();
  void stop();

  // Plays a tone of `frequency(seconds since play)` Hz into the default sink,
  // in small blocks at a short latency, on a thread until stopTone.
  bool playTone(std::function<double(double)> frequency);
  void stopTone();

 private:
  std::string dir_;
  pid_t pid_ = -1;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::thread tone_;
  std::atomic<bool> toning_{false};
};

}  // namespace testsupport
