// Paging a chat of 20,000 stored messages upwards: each page read as the
// pull at the top reads it, the table scrolled to its top and laid out, so
// that the page's rows get their cells. Reports the process's resident size
// and the heap in use after the first page (the anchor) and after 10, 100
// and 200 pages, and the cells the table keeps off screen, beside the time
// a page takes.
#include "FakeImBenchSignIn.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPagingBenchStored = 20000;
// The last sample is taken at page 200, so a smaller count here would leave the 200-page figures
// at zero. At ten messages a page, 200 pages read about 2,000 of the 20,000 stored, so the history
// does not run out.
constexpr int kPagingBenchPages = 200;

// The second number of statm is the resident size in memory pages: 25,600 pages of 4,096 bytes
// give 100 MB. A file that can't be opened or parsed gives 0.
double pagingBenchResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Counts the bytes malloc has handed out and not got back, so free memory the allocator still
// keeps shows in the resident size but not here.
double pagingBenchHeapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_PagingUpwards(benchmark::State& state) {
  std::string home;
  std::unique_ptr<platform::testing::FakeImServer> im;
  auto group = fakeImBenchGroupChat("chat-paging-bench", "g-paging-bench", kPagingBenchStored,
                                    "：好的，明天上午十点在三楼会议室见，我会带上新版本的发布计划。", home, im);
  if (!group) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  auto nav = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
  auto window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  auto chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
  nav->pushViewControllerAnimated(chat, false);
  // Idle alone is not enough: the first page must also have put rows in the chat, as the anchor is
  // measured from there. On a timeout `ok` skips the paging loop and the run is reported as failed
  // below.
  bool ok = platform::testing::runUntil([&] { return chat->pendingWork() == 0 && !chat->bubbleArray().empty(); }, 30);
  window->layoutIfNeeded();
  double anchorRss = 0, anchorHeap = 0, seconds = 0;
  double rss[3] = {}, heap[3] = {};
  size_t pooled = 0;
  for (auto _ : state) {
    anchorRss = pagingBenchResidentMB();
    anchorHeap = pagingBenchHeapMB();
    // Pages pile up in the same chat, and the first one that fails ends the loop.
    for (int page = 1; ok && page <= kPagingBenchPages; ++page) {
      const auto started = std::chrono::steady_clock::now();
      const size_t before = chat->recordsList().size();
      chat->startLoading();
      // Work that ends without a longer list counts as a failure too, which `before`, taken ahead
      // of the load, makes visible.
      ok = platform::testing::runUntil([&] { return chat->pendingWork() == 0; }, 30) && chat->recordsList().size() > before;
      chat->bubbleTable()->setContentOffset({0, 0});
      window->layoutIfNeeded();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      const int at = page == 10 ? 0 : page == 100 ? 1 : page == 200 ? 2 : -1;
      if (at >= 0) {
        // Hands free heap memory back to the system first, so that the resident size reflects what
        // is still held. The page's time is already added up, so `page_ms` leaves this out.
        malloc_trim(0);
        rss[at] = pagingBenchResidentMB();
        heap[at] = pagingBenchHeapMB();
      }
    }
    pooled = chat->bubbleTable()->pooledCellCount();
  }
  if (!ok) state.SkipWithError("a page did not load");
  state.counters["rows"] = static_cast<double>(chat->bubbleArray().size());
  // For example, 3 seconds over 200 pages give 15 ms.
  state.counters["page_ms"] = seconds * 1000.0 / kPagingBenchPages;
  state.counters["rss0_MB"] = anchorRss;
  state.counters["rss10_MB"] = rss[0];
  state.counters["rss100_MB"] = rss[1];
  state.counters["rss200_MB"] = rss[2];
  state.counters["heap0_MB"] = anchorHeap;
  state.counters["heap10_MB"] = heap[0];
  state.counters["heap100_MB"] = heap[1];
  state.counters["heap200_MB"] = heap[2];
  state.counters["pooled_cells"] = static_cast<double>(pooled);
  // The window lets go of the screens before they are released, and the server stops only after
  // them.
  window->setRootViewController(nullptr);
  chat.reset();
  nav.reset();
  window.reset();
  if (im) im->stop();
}

}  // namespace

// One iteration only: a second would start from a chat already 200 pages deep and overwrite the
// anchor with that state.
BENCHMARK(BM_PagingUpwards)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
