// A 20-status page of the user timeline from parsed records to sized rows
// (trees measured, view trees made and bound, rows built), beside bare
// pango laying out the same plain texts at the same widths, in the same run.
// Every page holds texts of its own (a page seen before is the cached case,
// timed beside).
#include "TextBenchMain.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "feed/layout/QZStatusCell.h"
#include "feed/layout/QZStatusLayouter.h"
#include "platform/core/Format.h"
#include "platform/core/Platform.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTableWidth = 320, kRowWidth = kTableWidth - 16;

const char* const kFeedBenchTexts[] = {
    "今天完成了新版本的联调[哈哈]，明天上线，大家辛苦了",
    "分享一个好用的工具 https://www.example.cn/tools 推荐给做移动开发的同事",
    "和 @陈建国 一起讨论了 #移动办公# 的新方案[嘻嘻]，下周评审",
    "下午的评审会改到三点，会议室在十二楼，请提前准备材料[呵呵]",
};

// The text of status `i` on page `page`: one of the four, told apart by
// the page's number (page 0: the four as they are).
std::string feedBenchText(int i, int page) {
  std::string text = kFeedBenchTexts[i % 4];
  if (page > 0) text += platform::format(" 第%d页第%d条", {page, i});
  return text;
}

platform::Value feedBenchStatus(int i, int page) {
  platform::Value s = {{"id", platform::format("b%d-%d", {page, i})},
                       {"text", feedBenchText(i, page)},
                       {"source", "dazarur"},
                       {"created_at", "Wed Dec 16 10:30:00 +0800 2026"},
                       {"user", {{"id", "p02"}, {"screen_name", "陈建国"}}}};
  if (i % 3 == 0) {
    platform::Value pictures = platform::Value::array();
    for (int j = 0; j < 1 + i % 5; ++j)
      pictures.push_back({{"thumbnail_pic", platform::format("http://127.0.0.1:1/t%d-%d.jpg", {i, j})}});
    s["pictures"] = pictures;
  }
  if (i == 4)
    s["retweeted_status"] = {{"id", platform::format("b-f%d", {page})},
                             {"text", feedBenchText(1, page)},
                             {"user", {{"id", "p03"}, {"screen_name", "王丽"}}}};
  return s;
}

struct FeedBenchPage {
  std::vector<std::shared_ptr<QZStatus>> statuses;
  // The plain texts and widths the trees measure.
  std::vector<std::pair<std::string, double>> texts;
  explicit FeedBenchPage(int page = 0) {
    auto parser = QZBaseParser::parserWithClass<QZStatusParser>();
    for (int i = 0; i < 20; ++i) {
      statuses.push_back(parser->parseAsStatusType(feedBenchStatus(i, page), 0));
      texts.emplace_back(feedBenchText(i, page), kRowWidth - 20);
      if (i == 4) texts.emplace_back(std::string("王丽: ") + feedBenchText(1, page), kRowWidth - 40);
    }
  }
};

// Pages of texts not seen before, made while the clock stands.
class FreshFeedPages {
 public:
  const FeedBenchPage& next(benchmark::State& state) {
    state.PauseTiming();
    page_ = std::make_unique<FeedBenchPage>(++serial_);
    state.ResumeTiming();
    return *page_;
  }

 private:
  int serial_ = 0;
  std::unique_ptr<FeedBenchPage> page_;
};

void layOutPageToSizedRows(const FeedBenchPage& page, QZStatusCell::RowCache& cache) {
  double total = 0;
  for (const auto& s : page.statuses) {
    // A fresh record each time: its tree is kept on it otherwise.
    s->setObjectForExtensionClass(nullptr, QZStatusLayouter::kLayouterKey);
    auto cell = QZStatusCell::buildCellForStatusCache(s, cache, kRowWidth);
    total += QZStatusCell::heightForStatusTableWidth(s, kTableWidth);
    benchmark::DoNotOptimize(cell.get());
  }
  benchmark::DoNotOptimize(total);
}

// A page of texts not seen before: what a new page of the timeline costs.
void BM_FreshFeedPageToSizedRows(benchmark::State& state) {
  FreshFeedPages pages;
  auto cache = QZStatusCell::makeRowCache();
  for (auto _ : state) layOutPageToSizedRows(pages.next(state), *cache);
}
BENCHMARK(BM_FreshFeedPageToSizedRows)->Unit(benchmark::kMillisecond);

// The same page again and again: the label's caches answer.
void BM_FeedPageToSizedRows(benchmark::State& state) {
  FeedBenchPage page;
  auto cache = QZStatusCell::makeRowCache();
  for (auto _ : state) layOutPageToSizedRows(page, *cache);
}
BENCHMARK(BM_FeedPageToSizedRows)->Unit(benchmark::kMillisecond);

// Only the trees (what a row height costs the first time).
void BM_FeedPageTrees(benchmark::State& state) {
  FeedBenchPage page;
  for (auto _ : state) {
    for (const auto& s : page.statuses) {
      s->setObjectForExtensionClass(nullptr, QZStatusLayouter::kLayouterKey);
      benchmark::DoNotOptimize(QZStatusLayouter::statusLayouterConstrainedWidth(s, kRowWidth)->frame());
    }
  }
}
BENCHMARK(BM_FeedPageTrees)->Unit(benchmark::kMillisecond);

// The bare anchor: pango laying out the same plain texts at the same widths.
struct PangoForFeedBench {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 16px");
  ~PangoForFeedBench() {
    pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(map);
  }
  void layOut(const FeedBenchPage& page) const {
    for (const auto& [text, width] : page.texts) {
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_font_description(layout, font);
      pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      benchmark::DoNotOptimize(w + h);
      g_object_unref(layout);
    }
  }
};

void BM_PangoPlainTextsOfFreshPages(benchmark::State& state) {
  FreshFeedPages pages;
  PangoForFeedBench pango;
  for (auto _ : state) pango.layOut(pages.next(state));
}
BENCHMARK(BM_PangoPlainTextsOfFreshPages)->Unit(benchmark::kMillisecond);

void BM_PangoPlainTexts(benchmark::State& state) {
  FeedBenchPage page;
  PangoForFeedBench pango;
  for (auto _ : state) pango.layOut(page);
}
BENCHMARK(BM_PangoPlainTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return textBenchMain(argc, argv, "feed-layout-bench"); }
