#pragma once
// Where the screens report usage events. There is no analytics back end:
// every call marks a place where an event happens and does nothing more
// (a test may listen).
#include "platform/core/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace QZEventAnalysis_testing {
using Listener = std::function<void(const std::string& name, const std::optional<platform::Value>& attributes)>;
// Told of every event from now on; nothing stops listening.
inline Listener& listener() {
  static Listener l;
  return l;
}
inline void setListener(Listener l) { listener() = std::move(l); }
}  // namespace QZEventAnalysis_testing

class QZEventAnalysis {
 public:
  static void setupAnalysis() {}
  static void event(const std::string& name) {
    if (auto& l = QZEventAnalysis_testing::listener()) l(name, std::nullopt);
  }
  static void eventAttributes(const std::string& name, const std::optional<platform::Value>& attributes) {
    if (!attributes) {
      event(name);
      return;
    }
    if (auto& l = QZEventAnalysis_testing::listener()) l(name, attributes);
  }
  static void beginLogPageView(const std::string&) {}
  static void endLogPageView(const std::string&) {}
};
