#pragma once
// Where the screens report usage events. There is no analytics back end:
// every call marks a place where an event happens and does nothing more.
#include "platform/core/Value.h"

#include <optional>
#include <string>

class QZEventAnalysis {
 public:
  static void setupAnalysis() {}
  static void event(const std::string&) {}
  static void eventAttributes(const std::string& name, const std::optional<platform::Value>& attributes) {
    if (!attributes) event(name);
  }
  static void beginLogPageView(const std::string&) {}
  static void endLogPageView(const std::string&) {}
};
