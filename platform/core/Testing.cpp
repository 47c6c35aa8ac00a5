#include "platform/core/Testing.h"

#include "platform/core/NamedHooks.h"

namespace platform::testing {
namespace {

detail::NamedHooks& resets() {
  static auto* hooks = new detail::NamedHooks;
  return *hooks;
}

}  // namespace

void registerSingletonReset(const std::string& name, std::function<void()> reset) {
  resets().set(name, std::move(reset));
}

void resetSingletons() { resets().runAll(); }

}  // namespace platform::testing
