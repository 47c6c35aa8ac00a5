// The chat on a store that refuses writes (a full disk, a read-only file;
// here the store's own connection made query-only): a message the store
// cannot take is not sent and keeps its text, an answer it cannot take
// leaves one row once it takes writes again, and received messages it
// cannot take are told once and fetched again.
#include "ChatFixture.h"

#include "platform/core/Testing.h"
#include "platform/db/Database.h"
#include "platform/ui/ProgressHud.h"

namespace chat {
namespace {

constexpr const char* kNotStored = "消息保存失败";

class ChatRefusedStoreTest : public ChatTest {
 protected:
  void refuseWrites(bool refuse) {
    ASSERT_TRUE(dao()->databaseQueue()->inDatabase([&](platform::db::Database& db) {
      ASSERT_TRUE(db.executeUpdate(std::string("PRAGMA query_only = ") + (refuse ? "ON" : "OFF")));
    }));
  }
  bool told() const {
    for (const auto& hud : platform::ui::ProgressHud::allHudsForView(chat->view()))
      if (hud->isShown() && hud->labelText() == kNotStored) return true;
    return false;
  }
  size_t rowsOf(const std::string& text) const {
    size_t n = 0;
    for (const auto& row : chat->bubbleArray()) n += row->record && row->record->content() == text;
    return n;
  }
  size_t storedOf(const std::string& text) {
    size_t n = 0;
    for (const auto& r : dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 1000))
      n += r->content() == text;
    return n;
  }
};

TEST_F(ChatRefusedStoreTest, WhatTheStoreCannotTakeIsNeitherLostNorDoubled) {
  auto g = storedGroupOfThree();
  open(g);

  // The echo refused while the server fails, by the send button or the
  // return key: nothing is sent, the text stays in the input and the user
  // is told.
  answerRaw("rxLite/convers/send.action", [] { return FakeServer::text("{}", 500, "application/json"); });
  refuseWrites(true);
  for (bool returnKey : {false, true}) {
    SCOPED_TRACE(returnKey ? "return key" : "send button");
    chat->contentView()->setText("存不下的消息");
    if (returnKey) EXPECT_FALSE(chat->textViewShouldChangeTextInRangeReplacementText(*chat->contentView(), {18, 0}, "\n"));
    else chat->sendBtnClick();
    EXPECT_EQ(chat->contentView()->text(), "存不下的消息");
    EXPECT_TRUE(told());
    EXPECT_EQ(rowsOf("存不下的消息"), 0u);
    platform::testing::runFor(2);
    EXPECT_FALSE(told());
  }
  EXPECT_TRUE(bodiesAt("/rxLite/convers/send.action").empty());
  refuseWrites(false);
  startServer(im->dataSet());

  // The answer refused: the row stays sending under the client id, and the
  // next start shows the server's copy in its place, once.
  chat->contentView()->setText("应答存不下");
  chat->sendBtnClick();
  auto record = chat->recordsList().back();
  ASSERT_EQ(record->content(), "应答存不下");
  refuseWrites(true);
  ASSERT_TRUE(runUntil([&] { return record->msgRequestState() != RecordDataModel::kRequestInProgress; }, 40));
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  refuseWrites(false);
  window->setRootViewController(nullptr);
  chat.reset();
  platform::testing::resetSingletons();
  startServer(im->dataSet());
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, JXChatViewController::kGuideKey);
  open(g);
  EXPECT_EQ(rowsOf("应答存不下"), 1u);
  EXPECT_EQ(storedOf("应答存不下"), 1u);

  // Received messages refused: told once however often they come, then
  // fetched again by themselves once the store takes them.
  refuseWrites(true);
  ASSERT_TRUE(im->say("g1", "p02", "存不下的来信"));
  chat->recordTimeline();
  settle();
  EXPECT_TRUE(told());
  EXPECT_EQ(rowsOf("存不下的来信"), 0u);
  platform::testing::runFor(2);
  ASSERT_FALSE(told());
  chat->recordTimeline();
  settle();
  EXPECT_FALSE(told()) << "told again";
  refuseWrites(false);
  EXPECT_TRUE(runUntil([&] { return rowsOf("存不下的来信") == 1; }, 15));
  EXPECT_EQ(storedOf("存不下的来信"), 1u);
}

}  // namespace
}  // namespace chat
