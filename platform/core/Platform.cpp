/*
 * Sets up process-wide state and keeps named hooks for the end. init() marks the main thread
 * before attaching the main run loop, then applies the options, where an empty locale falls back
 * to zh_CN. Hooks given to registerShutdownHook() wait in one shared table until shutdown() runs
 * them.
 */
#include "platform/core/Platform.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/NamedHooks.h"
#include "platform/core/RunLoop.h"

#include <signal.h>


namespace platform {
namespace {

detail::NamedHooks& shutdownHooks() {
  // Made on first use and never deleted, so hooks can still be registered or run while static
  // objects are being destroyed.
  static auto* hooks = new detail::NamedHooks;
  return *hooks;
}

}  // namespace

void init(const InitOptions& options) {
  dispatch::setMainThread();
  // A peer closing a socket must not end the process.
  signal(SIGPIPE, SIG_IGN);
  Clock::install(options.clock);
  RunLoop::main().attach();

  if (!options.bundleIdentifier.empty()) AppHome::setBundleIdentifier(options.bundleIdentifier);
  if (!options.appHome.empty()) AppHome::setRoot(options.appHome);
  if (!options.resourcesPath.empty()) Bundle::setResourcesPath(options.resourcesPath);

  Locale::setCurrent(Locale(options.locale.empty() ? "zh_CN" : options.locale));
  if (!options.timeZone.empty()) {
    if (auto zone = TimeZone::timeZoneWithName(options.timeZone))
      TimeZone::setCurrent(*zone);
    else
      log::error("platform", "unknown time zone " + options.timeZone + "; the host's stays");
  }
}

void shutdown() { shutdownHooks().runAll(true); }

void registerShutdownHook(const std::string& name, std::function<void()> hook) {
  shutdownHooks().set(name, std::move(hook));
}

}  // namespace platform
