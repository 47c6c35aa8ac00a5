/*
 * Works an application on a private X display as a user would: pointer and key events go in
 * through XTest, and pixels are read back from the root window. WindowRun starts the run script on
 * a VirtualDisplay and pairs the child process with a WindowDriver. waitForWindow comes first,
 * since it records the origin that gestures and grabs add to their window coordinates. The
 * gestures build on press, moveTo and release, with real sleeps between them that leave the
 * application time to react.
 */
#include "support/WindowDriver.h"

#include "support/RunLoopDriving.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The connection is held as a void pointer; this gives it back its Xlib type.
Display* dpy(void* d) { return static_cast<Display*>(d); }

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// The code points of a UTF-8 text (a broken sequence is skipped).
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xE4 shifted right by 4 is 14, so three bytes. 0 stands for
    // a byte that cannot start a sequence; it is passed over alone, as is the lead byte of a
    // sequence cut short by the end.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload, and the loop adds six bits a byte: E4 BD A0 goes
    // from 0x4 to 0x13D to 0x4F60.
    char32_t cp = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    out.push_back(cp);
    i += length;
  }
  return out;
}

}  // namespace

// --- VirtualDisplay ---------------------------------------------------------

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string fd = std::to_string(fds[1]);
  // No reset when the last client goes: a test that ends one run and starts
  // another on the same display would otherwise find it closed while it
  // starts over, for long on a busy processor.
  std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gives up the read end and keeps the write end, whose number it gets after
  // -displayfd.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // With pid at -1 the read loop below is skipped and the destructor has nothing to kill.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // This copy of the write end has to go, or the read below would wait for good if Xvfb died
  // without writing its number.
  close(fds[1]);
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  char c;
  while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  pid_ = pid;
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // The blocking wait reaps Xvfb, so it is gone when the destructor returns.
  waitpid(pid_, nullptr, 0);
}

// --- Pixels -------------------------------------------------------------------

bool Rgb::isNear(Rgb other, int tolerance) const {
  // The tolerance holds for each channel by itself: with 8, being off by 8 in all three passes and
  // by 9 in one fails.
  return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance && std::abs(b - other.b) <= tolerance;
}

std::string Rgb::hex() const {
  // Room for seven characters and the closing zero: 255, 128, 0 becomes #ff8000.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  return text;
}

double Grab::share(const std::function<bool(Rgb)>& test) const {
  // An empty grab has a share of 0, which also avoids a division by zero.
  if (pixels.empty()) return 0;
  size_t hits = 0;
  for (auto& p : pixels) hits += test(p) ? 1 : 0;
  return static_cast<double>(hits) / static_cast<double>(pixels.size());
}

size_t Grab::distinctColours() const {
  std::set<int> colours;
  // The three channels are packed into one number as the set's key: 1, 2, 3 becomes 0x010203.
  for (auto& p : pixels) colours.insert(p.r << 16 | p.g << 8 | p.b);
  return colours.size();
}

bool Grab::savePng(const std::string& path) const {
  if (width <= 0 || height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are addressed by cairo's stride, in bytes, as it may be wider than the pixels of a row.
  int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < height; ++row) {
    auto* line = reinterpret_cast<uint32_t*>(data + row * stride);
    for (int col = 0; col < width; ++col) {
      auto& p = pixels[static_cast<size_t>(row * width + col)];
      line[col] = static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | static_cast<uint32_t>(p.b);
    }
  }
  // cairo must be told that its memory was written directly before it uses the surface again.
  cairo_surface_mark_dirty(surface);
  fs::create_directories(fs::path(path).parent_path());
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// --- WindowDriver -------------------------------------------------------------

WindowDriver::WindowDriver(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  if (!display_) return;
  int event, error, major, minor;
  // Without the XTest extension no input can be sent, so this ends like a display that could not
  // be opened: display_ is null and waitForWindow answers false.
  if (!XTestQueryExtension(dpy(display_), &event, &error, &major, &minor)) {
    XCloseDisplay(dpy(display_));
    display_ = nullptr;
    return;
  }
  // A key code without keysyms, remapped for characters the map lacks.
  int minCode, maxCode, perCode;
  XDisplayKeycodes(dpy(display_), &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(dpy(display_), static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  // Searches from the highest code down. The table is flat, with perCode keysyms to a code: if
  // codes start at 8 with 7 keysyms each, those of code 10 start at index 14.
  for (int code = maxCode; code >= minCode && map; --code) {
    bool empty = true;
    for (int k = 0; k < perCode; ++k) empty = empty && map[(code - minCode) * perCode + k] == NoSymbol;
    if (empty) {
      spareKeyCode_ = static_cast<unsigned>(code);
      break;
    }
  }
  if (map) XFree(map);
}

WindowDriver::~WindowDriver() {
  if (display_) XCloseDisplay(dpy(display_));
}

// XSync returns once the server has handled the requests, so a pause after it is not used up while
// an event still sits in Xlib's buffer.
void WindowDriver::sync() { XSync(dpy(display_), False); }

void WindowDriver::locate() {
  Display* d = dpy(display_);
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return;
  long best = 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Skips windows that are not shown, and those that bypass the window manager, as menus and
    // tooltips do.
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.override_redirect) continue;
    long area = static_cast<long>(a.width) * a.height;
    // The largest remaining window wins. One as wide as the virtual screen's 1280 pixels does not
    // count. When none fits, the fields keep their old values.
    if (area > best && a.width < 1280) {
      best = area;
      originX_ = a.x;
      originY_ = a.y;
      windowWidth_ = a.width;
      windowHeight_ = a.height;
    }
  }
  if (children) XFree(children);
}

bool WindowDriver::waitForWindow(std::chrono::milliseconds timeout) {
  if (!display_) return false;
  return waitFor(
      [&] {
        // locate leaves the old size when it finds nothing; the zero keeps an earlier window from
        // passing the test. A window narrower than 320 keeps the wait going.
        windowWidth_ = 0;
        locate();
        return windowWidth_ >= 320;
      },
      timeout);
}

void WindowDriver::moveTo(int x, int y) {
  // Turns window coordinates into screen ones: with the origin at 480, 228 the point 10, 20
  // becomes 490, 248. The -1 stands for the screen the pointer is on.
  XTestFakeMotionEvent(dpy(display_), -1, originX_ + x, originY_ + y, CurrentTime);
  sync();
}

void WindowDriver::press(int x, int y) {
  moveTo(x, y);
  // Lets the application see the pointer arrive before the button goes down.
  pause(50ms);
  XTestFakeButtonEvent(dpy(display_), 1, True, CurrentTime);
  sync();
}

void WindowDriver::release() {
  XTestFakeButtonEvent(dpy(display_), 1, False, CurrentTime);
  sync();
}

void WindowDriver::tap(int x, int y) {
  press(x, y);
  pause(80ms);
  release();
  pause(50ms);
}

void WindowDriver::drag(int x1, int y1, int x2, int y2, int steps) {
  press(x1, y1);
  pause(100ms);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the steps even and ends exactly on the target: from 100 to
    // 200 in 8 steps, the first is 112 and the last 200. With steps below 1 the pointer stays at
    // the start.
    moveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    pause(15ms);
  }
  pause(100ms);
  release();
  pause(50ms);
}

void WindowDriver::hold(int x, int y, double seconds) {
  press(x, y);
  pause(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  release();
  pause(50ms);
}

void WindowDriver::keyCode(unsigned code, bool shift) {
  Display* d = dpy(display_);
  KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  // Shift goes down before the key and comes up after it; left down, it would change the keys that
  // follow.
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
  sync();
}

void WindowDriver::key(const std::string& keysymName) {
  KeySym sym = XStringToKeysym(keysymName.c_str());
  // 0 is no valid key code, so an unknown name, or a keysym missing from the map, sends nothing.
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy(display_), sym);
  if (code) keyCode(code, false);
  pause(30ms);
}

void WindowDriver::type(const std::string& text, std::chrono::milliseconds perKey) {
  Display* d = dpy(display_);
  for (char32_t cp : codePoints(text)) {
    // Latin-1 characters are their own keysyms; others are the code point with 0x01000000 added,
    // so U+4F60 becomes 0x01004F60. A line feed becomes the Return key.
    KeySym sym = cp == '\n' ? XK_Return : cp < 0x100 ? static_cast<KeySym>(cp) : 0x01000000 | cp;
    KeyCode code = XKeysymToKeycode(d, sym);
    if (code) {
      // A keysym that differs from the key's plain level needs Shift: the key for A has a at level
      // 0.
      keyCode(code, XkbKeycodeToKeysym(d, code, 0, 0) != sym);
    } else if (spareKeyCode_) {
      // The spare code is mapped anew for a character the map lacks, with the same keysym on both
      // levels, so Shift makes no difference. Without a spare code the character is left out.
      KeySym both[2] = {sym, sym};
      XChangeKeyboardMapping(d, static_cast<int>(spareKeyCode_), 2, both, 1);
      sync();
      // Clients pick the new map up from the MappingNotify first.
      pause(20ms);
      keyCode(spareKeyCode_, false);
    }
    pause(perKey);
  }
}

// at throws when the grab came back without pixels.
Rgb WindowDriver::pixel(int x, int y) { return grab(x, y, 1, 1).pixels.at(0); }

Grab WindowDriver::grab(int x, int y, int width, int height) {
  Grab out{x, y, width, height, {}};
  Display* d = dpy(display_);
  // Reading the root window gets what is on the screen there, including other windows that overlap
  // the application's.
  XImage* image =
      XGetImage(d, DefaultRootWindow(d), originX_ + x, originY_ + y, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  auto channel = [](unsigned long pixel, unsigned long mask) {
    // A zero mask would keep the loop below from ending.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    // mask is now the channel's largest value, so this scales to 0 to 255: with five bits, 31
    // gives 255 and 16 gives 131.
    return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
  };
  out.pixels.reserve(static_cast<size_t>(width * height));
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      unsigned long p = XGetPixel(image, col, row);
      out.pixels.push_back({channel(p, image->red_mask), channel(p, image->green_mask), channel(p, image->blue_mask)});
    }
  XDestroyImage(image);
  return out;
}

// Before a window has been found, a default size of 320 by 568 is used.
Grab WindowDriver::shot() { return grab(0, 0, windowWidth_ > 0 ? windowWidth_ : 320, windowHeight_ > 0 ? windowHeight_ : 568); }

bool WindowDriver::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + platform::testing::scaledWait(timeout);
  while (true) {
    // Tested before the clock, so the condition runs at least once, even with a timeout of zero.
    // The main loop is not run while waiting.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    pause(100ms);
  }
}

// --- WindowRun ------------------------------------------------------------------

WindowRun::WindowRun(const VirtualDisplay& display, Options options) {
  char folder[] = "/tmp/lorvist-window-XXXXXX";
  // Without the folder there is neither a process nor a driver, and stop answers -1.
  if (!mkdtemp(folder)) return;
  root_ = folder;
  // A home of the run's own lies under root_ and is removed with it.
  ownHome_ = options.home.empty();
  home_ = ownHome_ ? root_ + "/home" : options.home;
  runDir_ = root_ + "/run";
  const char* build = std::getenv("PROJECT_BINARY_DIR");
  // The environment of the run command: the test's display, the built tree
  // as it is, nothing of the developer's own runs.
  std::map<std::string, std::optional<std::string>> env{
      {"DISPLAY", display.name()},
      {"LORVIST_NO_BUILD", "1"},
      {"LORVIST_RUN_DIR", runDir_},
      {"BUILD_DIR", build ? std::string(build) : std::string(TEST_BINARY_DIR)},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"LORVIST_UNDER_XVFB", std::nullopt},
      {"LORVIST_PORTS", std::nullopt},
      {"LORVIST_HOME", std::nullopt},
      {"LORVIST_RUN_HOME", std::nullopt},
  };
  // The caller's entries come last and replace those above; nullopt unsets a variable.
  for (auto& [name, value] : options.env) env[name] = value;
  std::map<std::string, std::optional<std::string>> previous;
  // The variables are set in this process around the making of ChildProcess and put back right
  // after. Other threads must not use the environment meanwhile.
  for (auto& [name, value] : env) {
    const char* was = std::getenv(name.c_str());
    previous[name] = was ? std::optional<std::string>(was) : std::nullopt;
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::vector<std::string> args{"/bin/bash", std::string(TEST_SOURCE_DIR) + "/scripts/run.sh", "--home", home_};
  args.insert(args.end(), options.args.begin(), options.args.end());
  process_ = std::make_unique<ChildProcess>(args);
  for (auto& [name, value] : previous) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  driver_ = std::make_unique<WindowDriver>(display.name());
}

WindowRun::~WindowRun() {
  // The application must have stopped before its folders are removed.
  stop();
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

int WindowRun::stop() {
  if (!process_) return -1;
  // process_ is kept after the stop, so its output can still be searched.
  process_->stop();
  return process_->waitForExit(10s);
}

size_t WindowRun::countLines(const std::string& needle) const {
  std::istringstream lines(process_->output());
  size_t count = 0;
  // Counts lines, not matches: a line with the needle twice adds one.
  for (std::string line; std::getline(lines, line);) count += line.find(needle) != std::string::npos ? 1 : 0;
  return count;
}

bool WindowRun::waitForLines(const std::string& needle, size_t count, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + platform::testing::scaledWait(timeout);
  // count is a total since the start of the output; to wait for one more line, pass the present
  // count plus one.
  while (countLines(needle) < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pause(100ms);
  }
  return true;
}

std::string WindowRun::server(const std::string& name) const {
  std::ifstream in(runDir_ + "/backend/servers.txt");
  for (std::string key, address; in >> key;) {
    // The first word is the key and the rest of the line its address, less the leading spaces. A
    // missing file or name gives an empty string.
    std::getline(in, address);
    if (key == name) return address.substr(address.find_first_not_of(' '));
  }
  return {};
}

}  // namespace testsupport
