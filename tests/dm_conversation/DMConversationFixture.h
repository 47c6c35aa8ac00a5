#pragma once
// A direct-message conversation against the fake microblog server on the
// demo company, signed in as the demo user (p01, 林晓明) with the store
// open, the screen pushed in a navigation controller of a window. The
// demo company's thread t101 holds 30 messages with 张伟 (p06).
#include "StatusesFixture.h"

#include "feed/dm/QZDMConversationViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

class QZDMMessage;
class QZUser;

namespace dmconv {

using mbnet::runFor;
using mbnet::runUntil;
using mbnet::Value;
using Screen = QZDMConversationViewController;

class DMConversationTest : public mbstatuses::StatusesTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::optional<Value> microblogDataSet() const override;

  std::shared_ptr<QZUser> user(const std::string& id, const std::string& name) const;
  std::shared_ptr<QZUser> me() const { return user("p01", "林晓明"); }
  // Pushes a conversation and lets it appear.
  std::shared_ptr<Screen> push(const std::shared_ptr<Screen>& screen);
  std::shared_ptr<Screen> openWith(const std::string& id, const std::string& name) {
    return push(Screen::initWithParticipants({me(), user(id, name)}));
  }
  std::shared_ptr<Screen> openThread(const std::string& threadId) { return push(Screen::initWithDMThreadID(threadId)); }
  // Runs until the screen holds `count` messages and nothing is asked.
  bool runUntilCount(const std::shared_ptr<Screen>& screen, size_t count);
  // The requests the fake received for an action path of the demo company.
  std::vector<mbnet::FakeServer::Request> demoRequestsTo(const std::string& action) const;
  size_t pageRequests(const std::string& threadId) const {
    return demoRequestsTo("direct_messages/thread/" + threadId + "/messages.json").size();
  }
  // Stores threads and messages as the store would hold them.
  void storeThread(const std::string& id, const std::string& subject, const std::string& ids, bool pinned,
                   unsigned count = 2, double updatedAt = 100);
  void storeMessages(const std::string& threadId, const std::vector<std::shared_ptr<QZDMMessage>>& messages);
  void storeUnsent(const std::shared_ptr<QZDMMessage>& message);
  std::vector<std::shared_ptr<QZDMMessage>> unsentIn(const std::string& threadId);
  static std::shared_ptr<QZDMMessage> message(const std::string& id, double createdAt, const std::string& senderId,
                                              const std::string& text = "好的");
  // The ids of the screen's messages, in order.
  static std::vector<std::string> ids(const std::shared_ptr<Screen>& screen);
  // What the fake holds of a thread.
  Value fakeThread(const std::string& id) const;
  // The error box text shown over the window, or "".
  std::string errorBoxText() const;

  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

}  // namespace dmconv
