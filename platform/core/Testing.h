#pragma once
// Hooks for tests: every module registers how to re-create its singletons,
// so a test can start from a fresh state for the current app home.
#include <functional>
#include <string>

namespace platform::testing {

// Registers (or replaces, by name) a reset hook. Safe to call from static
// initialisers and from any thread.
void registerSingletonReset(const std::string& name, std::function<void()> reset);

// Runs every registered hook, in registration order.
void resetSingletons();

}  // namespace platform::testing
