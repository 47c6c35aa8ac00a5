#pragma once
// The search, topic and vote screens on the demo company against the fake
// microblog server, signed in as the demo user, in a navigation controller
// of a window.
#include "TimelineFixture.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace search_votes {

using feed_rows::runFor;
using feed_rows::runUntil;
using mbnet::FakeServer;
using mbnet::Value;

class SearchVotesTest : public feed_rows::TimelineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Pushed without animation, laid out, appeared.
  void push(const std::shared_ptr<platform::ui::ViewController>& screen);
  // The query value of a request, "<none>" without it.
  static std::string queryOf(const FakeServer::Request& r, const std::string& key);
  // A page of n statuses of the demo user holding `word`.
  static Value statusesPage(int n, const std::string& word);
  // The alert on screen, or nothing.
  static std::shared_ptr<platform::ui::AlertView> topAlert();
  static void dismissAlerts();
  // The demo company's persons in the IM store, for the local person search.
  void loadDemoPersons();
};

}  // namespace search_votes
