// The return key in a chat showing 50 (and 5,000) messages, through the
// server's answer: the record made, stored, handed to the sender, its row
// added and laid out, the send's round trip to the fake IM server, the echo
// swapped for the server's id in the store and its row shown as sent.
// Beside it, on the same file and server in the same run, the bare SQLite
// insert of the same row plus pango measuring the visible texts at the
// bubble's width, a bare libcurl POST of the same send with an nlohmann-json
// read of its answer, and the bare SQLite update of the row to the server's
// id. The echo is deleted again outside the timing, so every send finds the
// chat at its size.
#include "BareImPost.h"
#include "FakeImBenchSignIn.h"
#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/core/Json.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

constexpr int kSendBenchStored = 5000;
constexpr const char* kSendBenchGroup = "g-send-bench";
constexpr const char* kSendBenchText = "好的，明天上午十点在三楼会议室见，我会带上新版本的发布计划。";

struct ChatSendBenchWorld {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::shared_ptr<GroupDataModel> group;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  // The chat open at each size (one at a time on screen).
  std::map<int, std::shared_ptr<JXChatViewController>> chats;
  std::string home;
  bool ready = false;

  ChatSendBenchWorld() {
    group = fakeImBenchGroupChat("chat-send-bench", kSendBenchGroup, kSendBenchStored,
                                 std::string("：") + kSendBenchText, home, im);
    if (!group) return;
    nav = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    ready = true;
  }
  ~ChatSendBenchWorld() {
    if (window) window->setRootViewController(nullptr);
    chats.clear();
    nav.reset();
    window.reset();
    if (im) im->stop();
  }

  // The chat on screen with `rows` messages read, pages of ten from the newest.
  std::shared_ptr<JXChatViewController> chatShowing(int rows) {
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

ChatSendBenchWorld& chatSendBenchWorld() {
  static ChatSendBenchWorld w;
  return w;
}

// The echo deleted as its bubble's menu deletes it: the store's row, then
// the chat's (a bubble of the echo tells the chat which).
bool chatSendBenchDeleteEcho(JXChatViewController& chat, const std::shared_ptr<RecordDataModel>& echo) {
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteRecordWithMsgId(echo->msgId())) return false;
  auto bubble = BubbleImageView::initWithFrame({});
  bubble->setRecord(echo);
  chat.bubbleDidDeleteMsgCell(*bubble, nullptr);
  return true;
}

void BM_ReturnKeyThroughAnswer(benchmark::State& state) {
  ChatSendBenchWorld& w = chatSendBenchWorld();
  const int rows = static_cast<int>(state.range(0));
  auto chat = w.ready ? w.chatShowing(rows) : nullptr;
  if (!chat) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const size_t shown = chat->bubbleArray().size();
  for (auto _ : state) {
    chat->contentView()->setText(kSendBenchText);
    chat->contentView()->insertText("\n");
    w.window->layoutIfNeeded();
    auto echo = chat->recordsList().back();
    if (!platform::testing::runUntil([&] { return echo->msgRequestState() != RecordDataModel::kRequestInProgress; }, 10) ||
        echo->msgRequestState() != RecordDataModel::kRequestDone) {
      state.SkipWithError("the send was not answered");
      return;
    }
    platform::testing::drainMainQueue();
    w.window->layoutIfNeeded();
    benchmark::DoNotOptimize(chat->bubbleArray().size());
    state.PauseTiming();
    if (!chatSendBenchDeleteEcho(*chat, echo) || chat->bubbleArray().size() != shown) {
      state.SkipWithError("the echo could not be deleted");
      return;
    }
    w.window->layoutIfNeeded();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(chat->bubbleArray().size());
}

void BM_BareInsertPangoPostAndSwap(benchmark::State& state) {
  ChatSendBenchWorld& w = chatSendBenchWorld();
  auto path = JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0))) : nullptr;
  if (!chat || !path) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const size_t visible = chat->bubbleTable()->visibleCells().size();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 15px");
  const char* insert =
      "INSERT OR REPLACE INTO message_e1 (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,"
      "toUserId,requestType,fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) "
      "VALUES (?,'p01','2026-12-17 10:00:00',2,30,?,1,1,?,'',1,'我','',0,NULL,NULL,'')";
  const char* swap = "UPDATE message_e1 SET msgId = ?, sendTime = ?, requestType = 0 WHERE msgId = ?";
  // The send as the client posts it, to the same server and conversation.
  BareImPost bare(*w.im, "/rxLite/convers/send.action");
  long n = 0;
  for (auto _ : state) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &s, nullptr);
    const std::string id = "bare-" + std::to_string(n++);
    sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, kSendBenchText, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, "g-bare", -1, SQLITE_STATIC);
    sqlite3_step(s);
    sqlite3_finalize(s);
    const std::string body = *platform::json::write(
        platform::Value{{"ua", PUXConnect::userAgent()}, {"groupId", kSendBenchGroup}, {"toUserId", ""}, {"msgType", 2},
                        {"content", kSendBenchText}, {"msgLen", 30}, {"clientMsgId", id}});
    const auto parsed = bare.post(body);
    if (parsed.is_discarded()) {
      state.SkipWithError("the bare send failed");
      break;
    }
    const auto* data = parsed.is_object() && parsed.contains("data") ? &parsed["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("msgId")) {
      state.SkipWithError("the bare send was not answered");
      break;
    }
    sqlite3_prepare_v2(db, swap, -1, &s, nullptr);
    const std::string serverId = (*data)["msgId"].is_string() ? (*data)["msgId"].get<std::string>() : id + "-s";
    const std::string sent = data->contains("sendTime") && (*data)["sendTime"].is_string()
                                 ? (*data)["sendTime"].get<std::string>()
                                 : std::string("2026-12-17 10:00:01");
    sqlite3_bind_text(s, 1, serverId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, sent.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
    for (size_t i = 0; i < visible; ++i) {
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_font_description(layout, font);
      pango_layout_set_width(layout, 200 * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_text(layout, kSendBenchText, -1);
      int width = 0, height = 0;
      pango_layout_get_pixel_size(layout, &width, &height);
      benchmark::DoNotOptimize(width + height);
      g_object_unref(layout);
    }
  }
  state.counters["texts"] = static_cast<double>(visible);
  // The bare rows go again: the next size finds the file as it was.
  sqlite3_exec(db, "DELETE FROM message_e1 WHERE groupId = 'g-bare'", nullptr, nullptr, nullptr);
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
  sqlite3_close(db);
}

}  // namespace

// Each size's pair side by side.
BENCHMARK(BM_ReturnKeyThroughAnswer)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsertPangoPostAndSwap)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReturnKeyThroughAnswer)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsertPangoPostAndSwap)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
