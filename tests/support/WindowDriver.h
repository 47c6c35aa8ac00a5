#pragma once
// The application as a user meets it: started by the README's run command
// on a fresh home, in a window on a virtual display of the test's own, and
// driven with real pointer and key events (XTest). What is on top is read
// from the screen's pixels (XGetImage), which the view tree alone cannot
// tell: native widgets (the page's web view) and other windows (alerts) are
// drawn by the X server, not by our views.
//
//   VirtualDisplay display;                 // Xvfb on a free display number
//   WindowRun run(display);                 // scripts/run.sh, fresh home
//   ASSERT_TRUE(run.waitForLine("start page loaded", 60s));
//   WindowDriver& user = run.driver();
//   user.tap(160, 264); user.type("demo"); user.key("Return");
//   EXPECT_TRUE(user.waitFor([&] { return user.pixel(10, 100).isNear(kGreen); }, 5s));
//
// Coordinates are the application window's points (its top-left is 0, 0;
// the window is 320 × 568 at scale 1).
#include "support/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// An Xvfb server of the test's own (1280 × 1024 × 24), so tests that run at
// the same time never share a pointer or a screen. Ends with the object.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool started() const { return !name_.empty(); }
  // ":<number>", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  int pid_ = -1;
  std::string name_;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  // Every channel within `tolerance` of the other's.
  bool isNear(Rgb other, int tolerance = 24) const;
  std::string hex() const;
  bool operator==(const Rgb&) const = default;
};

// A rectangle of the screen as it was grabbed, row by row.
struct Grab {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int px, int py) const { return pixels[static_cast<size_t>((py - y) * width + (px - x))]; }
  // The share of pixels (0…1) for which `test` holds.
  double share(const std::function<bool(Rgb)>& test) const;
  // The number of distinct colours (a plain fill has 1; a picture or text
  // many more).
  size_t distinctColours() const;
  bool savePng(const std::string& path) const;
};

// Real input and screen reads on one display. The window is found as the
// largest mapped top-level window; coordinates are relative to it.
class WindowDriver {
 public:
  explicit WindowDriver(const std::string& display);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Waits until the application's window is mapped (true) or the time-out.
  bool waitForWindow(std::chrono::milliseconds timeout);

  // Press, 80 ms, release.
  void tap(int x, int y);
  void press(int x, int y);
  void moveTo(int x, int y);
  void release();
  // A press at the first point, moved in `steps` steps to the second, then
  // released.
  void drag(int x1, int y1, int x2, int y2, int steps = 15);
  // A press held for `seconds` (hold-to-talk, long presses).
  void hold(int x, int y, double seconds);
  // Types a UTF-8 text into what has the focus, a key event per character
  // (characters without a key of the keyboard map get a spare key code, as
  // xdotool does).
  void type(const std::string& text, std::chrono::milliseconds perKey = std::chrono::milliseconds(30));
  // One key by its X keysym name: "Return", "Escape", "BackSpace", "Tab"…
  void key(const std::string& keysymName);

  Rgb pixel(int x, int y);
  Grab grab(int x, int y, int width, int height);
  // The whole window.
  Grab shot();
  // Polls `condition` every 100 ms until it holds or the time-out.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

 private:
  void sync();
  void keyCode(unsigned code, bool shift);
  void locate();

  void* display_ = nullptr;  // Display*
  int originX_ = 0, originY_ = 0;
  int windowWidth_ = 320, windowHeight_ = 568;
  unsigned spareKeyCode_ = 0;
};

// The README's run command (scripts/run.sh on the built tree) on a fresh home
// in a temporary folder, with its window on `display`. Stops the application,
// the broker and the back end when it goes, and removes its folders.
class WindowRun {
 public:
  struct Options {
    // Arguments the run command passes on to the application.
    std::vector<std::string> args;
    // Further environment of the run (LORVIST_USER, LORVIST_DEMO_DATA…).
    std::map<std::string, std::string> env;
    // A home kept from an earlier run (empty: a fresh one).
    std::string home;
  };
  explicit WindowRun(const VirtualDisplay& display) : WindowRun(display, Options{}) {}
  WindowRun(const VirtualDisplay& display, Options options);
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  bool started() const { return process_ && process_->started(); }
  std::optional<std::string> waitForLine(const std::string& needle, std::chrono::milliseconds timeout) {
    return process_->waitForLine(needle, timeout);
  }
  // Waits until `needle` has been printed on at least `count` lines.
  bool waitForLines(const std::string& needle, size_t count, std::chrono::milliseconds timeout);
  size_t countLines(const std::string& needle) const;
  std::string output() const { return process_->output(); }
  // Stops the run (SIGTERM of the run command) and waits for its end.
  int stop();

  // The app home, the run's folder, and a server's address as the back end
  // named it in its servers.txt ("im", "microblog", "web"…).
  const std::string& home() const { return home_; }
  const std::string& runDir() const { return runDir_; }
  std::string server(const std::string& name) const;

  WindowDriver& driver() { return *driver_; }

 private:
  std::string root_, home_, runDir_;
  bool ownHome_ = true;
  std::unique_ptr<ChildProcess> process_;
  std::unique_ptr<WindowDriver> driver_;
};

}  // namespace testsupport
