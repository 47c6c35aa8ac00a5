#pragma once
// The user timeline against the fake microblog server on the demo
// company, signed in as the demo user, its database open, the screen in a
// navigation controller of a window.
#include "StatusesFixture.h"

#include "feed/screens/BlogViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>

namespace feed_rows {

using mbnet::runFor;
using mbnet::runUntil;

class TimelineTest : public mbstatuses::StatusesTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::optional<mbnet::Value> microblogDataSet() const override;

  // A timeline of that person, pushed and asked for its first page.
  std::shared_ptr<BlogViewController> openTimeline(const std::string& personId);
  // Runs until the screen's list has that many statuses and nothing loads.
  bool runUntilCount(const std::shared_ptr<BlogViewController>& screen, unsigned count);
  bool runUntilSettled(const std::shared_ptr<BlogViewController>& screen);
  // The requests the fake received for an action of the demo company.
  std::vector<mbnet::FakeServer::Request> demoRequestsTo(const std::string& action) const;
  size_t timelineRequests() const { return demoRequestsTo(kTimelinePath).size(); }

  static constexpr const char* kTimelinePath = "statuses/user_timeline/cursor.json";
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

}  // namespace feed_rows
