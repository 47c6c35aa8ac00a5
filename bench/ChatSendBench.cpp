// The return key in a chat showing 50 messages, to the echo row laid out:
// the record made, stored, handed to the sender, the rows rebuilt and the
// table laid out. Beside it, on the same file in the same run, the bare
// SQLite insert of the same row plus pango measuring the visible texts at
// the bubble's width. The server's answer is waited for outside the timing.
#include "FakeImBenchSignIn.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kSendBenchShown = 50;
constexpr const char* kSendBenchGroup = "g-send-bench";
constexpr const char* kSendBenchText = "好的，明天上午十点在三楼会议室见，我会带上新版本的发布计划。";

struct ChatSendBenchWorld {
  std::unique_ptr<platform::testing::FakeImServer> im;
  std::shared_ptr<GroupDataModel> group;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<JXChatViewController> chat;
  std::string home;
  bool ready = false;

  ChatSendBenchWorld() {
    group = fakeImBenchGroupChat("chat-send-bench", kSendBenchGroup, kSendBenchShown,
                                 std::string("：") + kSendBenchText, home, im);
    if (!group) return;
    auto root = platform::ui::ViewController::init();
    nav = platform::ui::NavigationController::initWithRootViewController(root);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
    nav->pushViewControllerAnimated(chat, false);
    if (!platform::testing::runUntil([&] { return chat->pendingWork() == 0 && !chat->bubbleArray().empty(); }, 10)) return;
    // Four more pages: the chat shows 50 messages.
    for (int page = 0; page < 4; ++page) {
      chat->startLoading();
      if (!platform::testing::runUntil([&] { return chat->pendingWork() == 0; }, 10)) return;
    }
    window->layoutIfNeeded();
    ready = chat->recordsList().size() >= static_cast<size_t>(kSendBenchShown);
  }
  ~ChatSendBenchWorld() {
    if (window) window->setRootViewController(nullptr);
    chat.reset();
    nav.reset();
    window.reset();
    if (im) im->stop();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

ChatSendBenchWorld& chatSendBenchWorld() {
  static ChatSendBenchWorld w;
  return w;
}

void BM_ReturnKeyToEchoRow(benchmark::State& state) {
  ChatSendBenchWorld& w = chatSendBenchWorld();
  if (!w.ready) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  for (auto _ : state) {
    w.chat->contentView()->setText(kSendBenchText);
    w.chat->contentView()->insertText("\n");
    w.window->layoutIfNeeded();
    benchmark::DoNotOptimize(w.chat->bubbleArray().size());
    state.PauseTiming();
    auto echo = w.chat->recordsList().back();
    (void)platform::testing::runUntil([&] { return echo->msgRequestState() != RecordDataModel::kRequestInProgress; }, 10);
    platform::testing::drainMainQueue();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(w.chat->bubbleArray().size());
}

void BM_BareInsertAndPango(benchmark::State& state) {
  ChatSendBenchWorld& w = chatSendBenchWorld();
  auto path = JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath();
  if (!w.ready || !path) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const size_t visible = w.chat->bubbleTable()->visibleCells().size();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 15px");
  const char* insert =
      "INSERT OR REPLACE INTO message_e1 (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,"
      "toUserId,requestType,fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) "
      "VALUES (?,'p01','2026-12-17 10:00:00',2,30,?,1,1,?,'',1,'我','',0,NULL,NULL,'')";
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
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_ReturnKeyToEchoRow)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsertAndPango)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
