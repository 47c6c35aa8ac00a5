#pragma once
// What the benches over one chat screen share: p01 signed in to the fake IM
// server with a group chat of stored texts (FakeImBenchSignIn.h), a shown
// window with a navigation controller, the chat pushed with a number of
// messages read in by paging up as a user does, and a message deleted as
// its bubble's menu deletes it.
#include "FakeImBenchSignIn.h"
#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <map>
#include <memory>
#include <string>

struct ChatBenchWorld {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::shared_ptr<GroupDataModel> group;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  // The chat open at each size (one at a time on screen).
  std::map<int, std::shared_ptr<JXChatViewController>> chats;
  std::string home;
  bool ready = false;

  ChatBenchWorld(const std::string& name, const std::string& groupId, int stored, const std::string& text) {
    group = fakeImBenchGroupChat(name, groupId, stored, text, home, im);
    if (!group) return;
    nav = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    ready = true;
  }
  ~ChatBenchWorld() {
    if (window) window->setRootViewController(nullptr);
    chats.clear();
    nav.reset();
    window.reset();
    if (im) im->stop();
  }
  ChatBenchWorld(const ChatBenchWorld&) = delete;
  ChatBenchWorld& operator=(const ChatBenchWorld&) = delete;

  // The chat on screen with `rows` messages read, pages of ten from the
  // newest. `alone`: the chats of other sizes are closed first (each would
  // answer a poll too).
  std::shared_ptr<JXChatViewController> chatShowing(int rows, bool alone = false) {
    if (alone && !chats.count(rows)) {
      nav->popToRootViewControllerAnimated(false);
      chats.clear();
    }
    auto& chat = chats[rows];
    if (!chat) {
      chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
      nav->pushViewControllerAnimated(chat, false);
      if (!platform::testing::runUntil([&] { return chat->pendingWork() == 0 && !chat->bubbleArray().empty(); }, 10))
        return nullptr;
      while (chat->recordsList().size() < static_cast<size_t>(rows)) {
        const size_t before = chat->recordsList().size();
        chat->startLoading();
        if (!platform::testing::runUntil([&] { return chat->pendingWork() == 0; }, 30) ||
            chat->recordsList().size() == before)
          return nullptr;
      }
    } else if (nav->topViewController() != chat) {
      nav->popToRootViewControllerAnimated(false);
      nav->pushViewControllerAnimated(chat, false);
    }
    window->layoutIfNeeded();
    return chat;
  }
};

// A message deleted as its bubble's menu deletes it: the store's row, then
// the chat's (a bubble of the message tells the chat which).
inline bool chatBenchDeleteMessage(JXChatViewController& chat, const std::shared_ptr<RecordDataModel>& record) {
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteRecordWithMsgId(record->msgId())) return false;
  auto bubble = BubbleImageView::initWithFrame({});
  bubble->setRecord(record);
  chat.bubbleDidDeleteMsgCell(*bubble, nullptr);
  return true;
}
