// The process entry: the app's folders, GTK, the shell's launch and the
// phone-sized desktop window. Without a display it starts itself again under
// a virtual one (Xvfb) and writes a PNG of the screen once the start page has
// loaded.
#include "app/AppOptions.h"
#include "app/StartPage.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/media/AudioInput.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui_gtk/Display.h"
#include "shell/MyAppDelegate.h"
#include "media/PixvaneImageSource.h"
#include "media/UIImagePickerController_Addition.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ui::ApplicationDelegate;

constexpr const char* kDelegateClass = "MyAppDelegate";
// Set in the environment of a copy that runs on a virtual display already
// (the one restarted here, run.sh's, a test's).
constexpr const char* kUnderXvfb = "LORVIST_UNDER_XVFB";

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

std::string executablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// The same command again under `xvfb-run -a`, in headless mode.
int restartUnderXvfb(int argc, char** argv) {
  std::string self = executablePath();
  if (self.empty() || std::getenv(kUnderXvfb)) {
    std::fprintf(stderr, "lorvist: no display to open\n");
    return 1;
  }
  setenv(kUnderXvfb, "1", 1);
  std::vector<std::string> args{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", self};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  args.emplace_back("--headless");
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  execvp(raw[0], raw.data());
  std::fprintf(stderr, "lorvist: no display, and xvfb-run cannot be started (package xvfb)\n");
  return 1;
}

std::string resourcesFolder(const lorvist::AppOptions& o) {
  if (!o.resources.empty()) return fs::absolute(o.resources).string();
  if (const char* env = std::getenv("PLATFORM_RESOURCES_PATH"); env && *env) return env;
  return (fs::path(executablePath()).parent_path() / "resources").string();
}

// Empty when a file can be made in the app home, else why not. Checked
// before anything else runs, so that a home that cannot be written stops the
// start with one line instead of a failure in every store.
std::string lorvistHomeWriteError(const std::string& home) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (ec) return ec.message();
  const std::string probe = home + "/.write-probe-" + std::to_string(getpid());
  int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return {};
}

// SIGTERM and SIGINT end the main loop, so the application shuts down as
// when its window closes.
gboolean lorvistQuitOnSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

// The shell's launch: the platform's application main with the shell's
// application delegate class.
int launchShell(const lorvist::AppOptions& o, const char* program) {
  platform::ClassRegistry<ApplicationDelegate>::shared().registerClass<MyAppDelegate>(kDelegateClass);
  std::vector<std::string> args{program};
  args.insert(args.end(), o.launchArguments.begin(), o.launchArguments.end());
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  return platform::ui::applicationMain(static_cast<int>(args.size()), raw.data(), kDelegateClass);
}

}  // namespace

// The run's camera and microphone: the pictures of $LORVIST_CAMERA_FRAMES
// (a folder, by name) shown as the camera, and $LORVIST_MICROPHONE (a WAV
// file) heard as the microphone.
void lorvistConfigureCaptureSources() {
  if (const char* folder = std::getenv("LORVIST_CAMERA_FRAMES"); folder && *folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    std::vector<std::shared_ptr<platform::ui::Image>> frames;
    for (const auto& n : names)
      if (auto image = platform::ui::Image::imageWithContentsOfFile(n)) frames.push_back(image);
    if (!frames.empty()) platform::media::CameraSource::setFrames(std::move(frames), 15);
  }
  if (const char* wav = std::getenv("LORVIST_MICROPHONE"); wav && *wav) {
    if (!platform::media::AudioInput::setSource(wav)) platform::log::warning("app", std::string("no microphone from ") + wav);
  }
}

int main(int argc, char** argv) {
  lorvist::AppOptions options = lorvist::parseOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "lorvist: %s\n%s", options.error.c_str(), lorvist::usage().c_str());
    return 2;
  }
  // Headless runs never show a window on a real display.
  if (!hasDisplay() || (options.headless && !std::getenv(kUnderXvfb))) return restartUnderXvfb(argc, argv);
  // WebKit paints in software, into the window itself: where the display
  // keeps a covered page's picture and the screenshot reads it. Composited
  // on a display without a GPU (the virtual one of the run command), a
  // start page's first frame, drawn at the size the view had before it was
  // placed, could stay stretched over the whole window.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  if (options.headless) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

  platform::InitOptions init;
  init.resourcesPath = resourcesFolder(options);
  init.appHome = options.home.empty() ? std::string() : fs::absolute(options.home).string();
  init.bundleIdentifier = platform::Bundle::bundleWithPath(init.resourcesPath)->bundleIdentifier();
  platform::init(init);
  if (std::string why = lorvistHomeWriteError(platform::AppHome::root()); !why.empty()) {
    std::fprintf(stderr, "lorvist: the app home %s cannot be written (%s); choose another with --home DIR\n",
                 platform::AppHome::root().c_str(), why.c_str());
    return 1;
  }

  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "lorvist: cannot open the display\n");
    return 1;
  }
  platform::ui::Display::install();
  // On a desktop of one's own, mail and texts go to the desktop's programs;
  // a headless run only records them.
  platform::device::setDesktopHandOff(!options.headless);
  lorvistConfigureCaptureSources();
  installImagePickerStatusBarBehaviour();
  installPhotoBrowserLoader();
  platform::log::info("app", "starting: home " + platform::AppHome::root() + ", resources " + init.resourcesPath);
  g_unix_signal_add(SIGTERM, lorvistQuitOnSignal, nullptr);
  g_unix_signal_add(SIGINT, lorvistQuitOnSignal, nullptr);

  lorvist::StartPageOptions watch;
  watch.headless = options.headless;
  watch.keepRunning = options.keepRunning;
  watch.script = options.script;
  watch.screenshotDelay = options.screenshotDelay;
  watch.screenshot = options.screenshot.empty() ? platform::AppHome::tmp() + "/start-page.png"
                                                 : fs::absolute(options.screenshot).string();
  lorvist::watchStartPage(watch);

  int rc = launchShell(options, argv[0]);
  platform::shutdown();
  if (rc == 0 && lorvist::startPageFailed()) rc = 3;
  return rc;
}
