/*
 * Runs pulseaudio for tests in two ways: as a direct child with a scripted sink and source, and
 * through --start, as a daemon that this process then finds by its environment. The first kind is
 * spawned, polled on its socket and joined by two reader threads; PULSE_SERVER is published once
 * blocks flow. Test thread and readers share atomic flags and counters, and a mutex guards the
 * recorded samples. A take lies between startMonitor and stopMonitor, and its samples can go to
 * the two static measuring functions. The second kind can also play a tone on a thread, which must
 * end before the server does.
 */
#include "support/SoundServer.h"

#include "support/RunLoopDriving.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

extern char** environ;

namespace testsupport {
namespace {

using SoundServerClock = std::chrono::steady_clock;

// A client round trip: the server is up once a playback stream opens.
bool soundServerAnswers(const std::string& server) {
  pa_sample_spec spec{PA_SAMPLE_S16LE, 8000, 1};
  int error = 0;
  pa_simple* s = pa_simple_new(server.c_str(), "probe", PA_STREAM_PLAYBACK, nullptr, "probe", &spec, nullptr,
                               nullptr, &error);
  if (!s) return false;
  pa_simple_free(s);
  return true;
}

void soundServerRemoveFolder(const std::string& dir) {
  // An empty path means that no folder was made. The error_code form keeps a failed removal from
  // throwing out of a destructor.
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The server's timers must not inherit a blocked or ignored signal from
// the test process (SIGPIPE is ignored there).
void soundServerCleanSignals(posix_spawnattr_t& attr) {
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // The mask and the default set take effect through these flags alone. The caller destroys the
  // attributes after the spawn.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

SoundServer::SoundServer(double sineFrequency) : frequency_(sineFrequency) {}

SoundServer::~SoundServer() {
  // The server goes first, as it keeps its log and state in the folder.
  stop();
  soundServerRemoveFolder(dir_);
}

bool SoundServer::start() {
  if (isRunning()) return true;
  std::string pattern = (std::filesystem::temp_directory_path() / "soundserver-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, hence the mutable string.
  if (!::mkdtemp(pattern.data())) {
    std::cerr << "sound server: no temporary folder\n";
    return false;
  }
  dir_ = pattern;
  std::filesystem::create_directories(dir_ + "/run");
  ::chmod((dir_ + "/run").c_str(), 0700);
  std::string socket = dir_ + "/native";
  {
    // The inner block closes the script, and so flushes it, before the server is spawned to read
    // it.
    std::ofstream script(dir_ + "/server.pa");
    // Sink and source run at the rate the readers ask for. The sine's frequency is cut to whole
    // hertz: 440.9 is written as 440.
    script << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n"
           << "load-module module-null-sink sink_name=test_sink rate=" << kMonitorRate << " channels=1\n"
           << "load-module module-sine-source source_name=test_sine rate=" << kMonitorRate
           << " frequency=" << static_cast<int>(frequency_) << "\n"
           << "set-default-sink test_sink\n"
           << "set-default-source test_sine\n";
  }
  // Going through env gives the folder variables to the server without changing this process. With
  // -n the default script is left out, so the modules are those of server.pa; the negative idle
  // time keeps the server up while no client is connected.
  std::vector<std::string> args{"env",
                                "HOME=" + dir_,
                                "XDG_RUNTIME_DIR=" + dir_ + "/run",
                                "PULSE_RUNTIME_PATH=" + dir_ + "/run",
                                "PULSE_STATE_PATH=" + dir_ + "/state",
                                "pulseaudio",
                                "-n",
                                "-F",
                                dir_ + "/server.pa",
                                "--daemonize=no",
                                "--exit-idle-time=-1",
                                "--use-pid-file=no",
                                "--realtime=no",
                                "--high-priority=no",
                                "--disable-shm=yes",
                                "--log-target=stderr"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string outPath = dir_ + "/pulseaudio.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // This must follow the open: descriptor 2 copies descriptor 1, so the log on stderr lands in the
  // file that is printed on failure.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  soundServerCleanSignals(attr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "env", &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // This covers a failure to run env itself. When env cannot find pulseaudio it exits, and waitpid
  // in the loop below notices.
  if (rc != 0) {
    std::cerr << "sound server: cannot run pulseaudio: " << std::strerror(rc) << "\n";
    return false;
  }
  // env replaces itself with pulseaudio, so this pid is the server's own and stop can signal it
  // directly.
  pid_ = pid;
  server_ = "unix:" + socket;
  auto deadline = SoundServerClock::now() + platform::testing::scaledWait(std::chrono::seconds(5));
  while (SoundServerClock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has reaped the child; forgetting the pid keeps stop from signalling a number the
      // system may have given to another process.
      pid_ = -1;
      break;
    }
    std::error_code ec;
    // The socket file can be there before the server takes clients, so it merely gates the probe.
    // A failed probe leads to another round 20 ms later.
    if (std::filesystem::exists(socket, ec) && soundServerAnswers(server_)) {
      if (!startListeners()) break;
      // Settled once both readers get small blocks in a row.
      int monitorFrom = monitorChunks_, sineFrom = sineChunks_;
      while (SoundServerClock::now() < deadline) {
        // The counters run on across restarts, so the difference counts: if the monitor stood at
        // 40, block 46 is enough and 45 is not. The sine reader has to get as far before the
        // variable is set.
        if (monitorChunks_ > monitorFrom + 5 && sineChunks_ > sineFrom + 5) {
          ::setenv("PULSE_SERVER", server_.c_str(), 1);
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // stop leaves the folder in place, so the log can still be read below.
  stop();
  std::ifstream out(outPath);
  std::cerr << "sound server: pulseaudio did not start:\n" << out.rdbuf() << "\n";
  return false;
}

void SoundServer::stop() {
  // A PULSE_SERVER that names another server is left alone.
  if (const char* s = std::getenv("PULSE_SERVER"); s && s == server_) ::unsetenv("PULSE_SERVER");
  // The readers end while the server still delivers blocks: a pending read returns, and the thread
  // then sees running_ turned off.
  stopListeners();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  auto deadline = SoundServerClock::now() + std::chrono::seconds(3);
  int status = 0;
  // waitpid gives 0 while the child lives. After three seconds SIGKILL follows, with a blocking
  // wait that reaps the child.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (SoundServerClock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

namespace {
pa_simple* soundServerReader(const std::string& server, const char* device) {
  pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(SoundServer::kMonitorRate), 1};
  pa_buffer_attr attr{};
  // The largest uint32_t leaves a value to the server. The three fields on the next line concern
  // playback and have no effect on a recording.
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
  // 8000 / 50 is 160 samples; at two bytes each, a fragment is 320 bytes or 20 ms, the size of the
  // chunks the threads read.
  attr.fragsize = SoundServer::kMonitorRate / 50 * 2;
  int error = 0;
  pa_simple* s =
      pa_simple_new(server.c_str(), "listener", PA_STREAM_RECORD, device, "listener", &spec, nullptr, &attr, &error);
  if (!s) std::cerr << "sound server: cannot read " << device << ": " << pa_strerror(error) << "\n";
  return s;
}
}  // namespace

bool SoundServer::startListeners() {
  pa_simple* monitor = soundServerReader(server_, "test_sink.monitor");
  pa_simple* sine = soundServerReader(server_, "test_sine");
  // Both streams are open before a thread starts, so a failure leaves at most one stream to free.
  // Later each thread frees its own.
  if (!monitor || !sine) {
    if (monitor) pa_simple_free(monitor);
    if (sine) pa_simple_free(sine);
    return false;
  }
  // Set before the threads start, or they could find it false and leave at once.
  running_ = true;
  monitor_ = std::thread([this, monitor] {
    std::vector<int16_t> chunk(kMonitorRate / 50);
    while (running_) {
      int err = 0;
      if (pa_simple_read(monitor, chunk.data(), chunk.size() * sizeof(int16_t), &err) < 0) break;
      ++monitorChunks_;
      // Reading goes on between takes and the samples are dropped, so old sound does not pile up
      // in the stream and get into the next take.
      if (!monitoring_) continue;
      std::lock_guard lock(mutex_);
      heard_.insert(heard_.end(), chunk.begin(), chunk.end());
    }
    pa_simple_free(monitor);
  });
  sineReader_ = std::thread([this, sine] {
    std::vector<int16_t> chunk(kMonitorRate / 50);
    while (running_) {
      int err = 0;
      if (pa_simple_read(sine, chunk.data(), chunk.size() * sizeof(int16_t), &err) < 0) break;
      ++sineChunks_;
    }
    pa_simple_free(sine);
  });
  return true;
}

void SoundServer::stopListeners() {
  // Without started threads this does nothing more than clear the flag, so stop may call it at any
  // time.
  running_ = false;
  if (monitor_.joinable()) monitor_.join();
  if (sineReader_.joinable()) sineReader_.join();
}

bool SoundServer::startMonitor() {
  if (!isRunning() || monitoring_) return false;
  std::lock_guard lock(mutex_);
  // A block the reader was still appending when the last take was stopped is dropped here, before
  // the flag goes up.
  heard_.clear();
  monitoring_ = true;
  return true;
}

std::vector<int16_t> SoundServer::stopMonitor() {
  monitoring_ = false;
  std::lock_guard lock(mutex_);
  // The move leaves heard_ in an unspecified state until startMonitor clears it.
  return std::move(heard_);
}

double SoundServer::audibleSeconds(const std::vector<int16_t>& samples, int rate, int threshold) {
  // first equal to the size means that nothing loud was found. Loud samples at 800 and 8799 span
  // 8000 samples, one second at a rate of 8000; silence between them counts too.
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(static_cast<int>(samples[i])) > threshold) {
      if (first == samples.size()) first = i;
      last = i;
    }
  }
  if (first == samples.size() || rate <= 0) return 0;
  return static_cast<double>(last - first + 1) / rate;
}

double SoundServer::dominantFrequency(const std::vector<int16_t>& samples, int rate) {
  // Over the audible span only: a take may start or end in silence.
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::abs(static_cast<int>(samples[i])) > 300) {
      if (first == samples.size()) first = i;
      last = i;
    }
  // Also covers a single loud sample, which spans no crossing.
  if (first >= last || rate <= 0) return 0;
  size_t crossings = 0;
  for (size_t i = first + 1; i <= last; ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  // A tone crosses zero twice a cycle: 880 crossings in 8000 samples at a rate of 8000 make 440
  // Hz.
  return crossings / 2.0 / (static_cast<double>(last - first + 1) / rate);
}

// ---- a server as a user starts it ----

UserSoundServer::~UserSoundServer() {
  stop();
  soundServerRemoveFolder(dir_);
}

bool UserSoundServer::start() {
  if (pid_ > 0) return true;
  std::string pattern = (std::filesystem::temp_directory_path() / "usersound-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  dir_ = pattern;
  const std::string home = dir_ + "/home", run = dir_ + "/run";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(run);
  ::chmod(run.c_str(), 0700);
  // PULSE_SERVER is dropped because pulseaudio --start does not start a daemon while a server is
  // configured.
  std::vector<std::string> args{"env", "-u", "PULSE_SERVER", "HOME=" + home, "XDG_RUNTIME_DIR=" + run,
                                "pulseaudio", "--start", "--log-target=file:" + dir_ + "/pulseaudio.log"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  soundServerCleanSignals(attr);
  pid_t starter = 0;
  int rc = posix_spawnp(&starter, "env", nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  int status = 0;
  // --start returns once the daemon it forked answers.
  if (rc != 0 || ::waitpid(starter, &status, 0) != starter || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream log(dir_ + "/pulseaudio.log");
    std::cerr << "sound server: pulseaudio --start failed:\n" << log.rdbuf() << "\n";
    return false;
  }
  std::ifstream pidFile(run + "/pulse/pid");
  // The starter has exited; the daemon's pid comes from its own file. A file that cannot be opened
  // leaves pid_ at -1 and one without a number makes it 0, so both fail below.
  pidFile >> pid_;
  if (pid_ <= 0) return false;
  for (const char* name : {"PULSE_SERVER", "XDG_RUNTIME_DIR", "PULSE_COOKIE"}) {
    const char* v = std::getenv(name);
    // nullopt marks a variable that was unset, so that stop unsets it again instead of leaving it
    // empty.
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  ::unsetenv("PULSE_SERVER");
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  // The user's cookie, where the client of that user would read it.
  ::setenv("PULSE_COOKIE", (home + "/.config/pulse/cookie").c_str(), 1);
  return true;
}

void UserSoundServer::stop() {
  // The tone ends while the server still takes its blocks, so a pending write can return.
  stopTone();
  for (const auto& [name, value] : saved_) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  saved_.clear();
  if (pid_ <= 0) return;
  // Not our child (--start forked it): gone once signal 0 fails.
  ::kill(pid_, SIGTERM);
  auto deadline = SoundServerClock::now() + std::chrono::seconds(3);
  while (::kill(pid_, 0) == 0 && SoundServerClock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (::kill(pid_, 0) == 0) ::kill(pid_, SIGKILL);
  pid_ = -1;
}

bool UserSoundServer::playTone(std::function<double(double)> frequency) {
  // One tone at a time: even after a write error has ended the thread, stopTone must come before
  // the next tone.
  if (pid_ <= 0 || toning_) return false;
  pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(SoundServer::kMonitorRate), 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(SoundServer::kMonitorRate / 25 * 2);  // 40 ms
  attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  // Without a server name libpulse looks in the environment, which start has pointed at this
  // server.
  pa_simple* s = pa_simple_new(nullptr, "tone", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr, &attr, &error);
  if (!s) {
    std::cerr << "sound server: cannot play: " << pa_strerror(error) << "\n";
    return false;
  }
  toning_ = true;
  tone_ = std::thread([this, s, frequency = std::move(frequency)] {
    // Each block is what sounds at the moment it is written (the short
    // latency aside): the tone's own clock is the wall clock.
    const auto from = SoundServerClock::now();
    std::vector<int16_t> block(SoundServer::kMonitorRate / 100);
    double phase = 0;
    while (toning_) {
      const double t = std::chrono::duration<double>(SoundServerClock::now() - from).count();
      for (size_t i = 0; i < block.size(); ++i) {
        // frequency runs on this thread, once a sample. Adding up the phase in cycles keeps the
        // wave unbroken when the frequency changes; at 400 Hz a sample adds 0.05, so 20 samples
        // make a cycle.
        phase += frequency(t) / SoundServer::kMonitorRate;
        block[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * phase));
      }
      int err = 0;
      // The write blocks while the server's buffer is full, which paces the loop.
      if (pa_simple_write(s, block.data(), block.size() * sizeof(int16_t), &err) < 0) break;
    }
    pa_simple_free(s);
  });
  return true;
}

void UserSoundServer::stopTone() {
  toning_ = false;
  if (tone_.joinable()) tone_.join();
}

}  // namespace testsupport
