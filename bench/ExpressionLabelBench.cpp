// A chat message in the expression label (conversion to markup, reading it,
// layout with pictures and link views) beside bare pango laying out the same
// characters at the same width, in the same run. Each message is one not
// seen before (told apart by its number at the end); the label's caches
// are timed beside, with two messages in turn.
#include "TextBenchMain.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "foundation/TwitterText.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Platform.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kWidth = 300;

// 200 characters: ten expressions, two links and a mention.
std::string message(char last) {
  std::string s =
      "@张三 下午三点的会改到明天上午十点了[呵呵]，议程见 http://wiki.example.com/meeting/42 [赞]"
      "请大家提前看一下材料[玫瑰][心]，有问题在群里说[鼓掌]。另外周报模板更新了[ok]，地址 "
      "http://docs.example.com/weekly?tpl=2 [偷笑]填完发我[太阳][咖啡]谢谢大家的配合[拥抱]今天辛苦了，早点休息哦好。明天见，各位同事们";
  s += last;
  return s;
}

// The message numbered `serial`.
std::string freshMessage(int serial) { return message(' ') + std::to_string(serial); }

// The numbers of the messages, one count for the whole run: the benchmark
// library calls a case once to size it and again for every repetition, and
// a count of each call's own would give a repetition the texts of the one
// before, which the label has cached.
int nextSerial() {
  static int serial = 0;
  return ++serial;
}

void BM_FreshExpressionLabelLayout(benchmark::State& state) {
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, kWidth, 400}, QZExpressionLabelTypeAll);
  label->setFont(platform::ui::Font::systemFontOfSize(15));
  for (auto _ : state) {
    label->setText(freshMessage(nextSerial()));
    label->contentView()->layoutIfNeeded();
    benchmark::DoNotOptimize(label->contentView()->linkViews().size());
  }
}
BENCHMARK(BM_FreshExpressionLabelLayout)->Unit(benchmark::kMicrosecond);

// Two messages in turn: the caches answer.
void BM_ExpressionLabelLayout(benchmark::State& state) {
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, kWidth, 400}, QZExpressionLabelTypeAll);
  label->setFont(platform::ui::Font::systemFontOfSize(15));
  const std::string texts[2] = {message('a'), message('b')};
  state.counters["characters"] = static_cast<double>(platform::text::length16(texts[0]));
  int i = 0;
  for (auto _ : state) {
    label->setText(texts[i++ & 1]);
    label->contentView()->layoutIfNeeded();
    benchmark::DoNotOptimize(label->contentView()->linkViews().size());
  }
}
BENCHMARK(BM_ExpressionLabelLayout)->Unit(benchmark::kMicrosecond);

// The parts of the path above, for reading the figure, each for messages
// not seen before.
void BM_ConversionToMarkup(benchmark::State& state) {
  auto font = platform::ui::Font::systemFontOfSize(15);
  for (auto _ : state)
    benchmark::DoNotOptimize(QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
        freshMessage(nextSerial()), QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font));
}
BENCHMARK(BM_ConversionToMarkup)->Unit(benchmark::kMicrosecond);

// Markup of the next `count` messages, made while the clock stands.
std::vector<std::string> freshMarkup(benchmark::State& state, int count) {
  state.PauseTiming();
  auto font = platform::ui::Font::systemFontOfSize(15);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
        freshMessage(nextSerial()), QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font));
  state.ResumeTiming();
  return out;
}

void BM_ReadingTheMarkup(benchmark::State& state) {
  auto font = platform::ui::Font::systemFontOfSize(15);
  std::vector<std::string> batch;
  size_t next = 0;
  for (auto _ : state) {
    if (next == batch.size()) {
      batch = freshMarkup(state, 100);
      next = 0;
    }
    benchmark::DoNotOptimize(QZExpressionLabel::attributedStringForHTML(batch[next++], font));
  }
}
BENCHMARK(BM_ReadingTheMarkup)->Unit(benchmark::kMicrosecond);

void BM_RichTextViewLayout(benchmark::State& state) {
  auto font = platform::ui::Font::systemFontOfSize(15);
  auto view = platform::ui::RichTextView::initWithFrame({0, 0, kWidth, 400});
  std::vector<platform::ui::AttributedString> batch;
  size_t next = 0;
  for (auto _ : state) {
    if (next == batch.size()) {
      state.PauseTiming();
      batch.clear();
      for (int i = 0; i < 100; ++i)
        batch.push_back(QZExpressionLabel::attributedStringForText(freshMessage(nextSerial()), QZExpressionLabelTypeAll, 0,
                                                                   platform::ui::Color::blackColor(), font));
      next = 0;
      state.ResumeTiming();
    }
    view->setAttributedString(batch[next++]);
    view->layoutIfNeeded();
  }
}
BENCHMARK(BM_RichTextViewLayout)->Unit(benchmark::kMicrosecond);

void BM_EntitiesOfTheMessage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TwitterText::entitiesInText(freshMessage(nextSerial())));
}
BENCHMARK(BM_EntitiesOfTheMessage)->Unit(benchmark::kMicrosecond);

// Bare pango laying out `text(n)` for the run's next numbers, one new layout each time.
template <typename Text>
void layOutPlainWithPango(benchmark::State& state, const Text& text) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 15px");
  for (auto _ : state) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const std::string t = text(nextSerial());
    pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    benchmark::DoNotOptimize(w + h);
    g_object_unref(layout);
  }
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
}

void BM_PangoPlainLayoutFresh(benchmark::State& state) { layOutPlainWithPango(state, freshMessage); }
BENCHMARK(BM_PangoPlainLayoutFresh)->Unit(benchmark::kMicrosecond);

void BM_PangoPlainLayout(benchmark::State& state) {
  const std::string texts[2] = {message('a'), message('b')};
  layOutPlainWithPango(state, [&](int i) { return texts[i & 1]; });
}
BENCHMARK(BM_PangoPlainLayout)->Unit(benchmark::kMicrosecond);

// A message of `bytes` bytes or a little more: expression codes, emoji and
// words, as a long chat message holds them; the cases number their messages.
std::string longMessage(int64_t bytes, char last) {
  const std::string piece = "\xE5\xA5\xBD\xE7\x9A\x84[\xE5\x91\xB5\xE5\x91\xB5]\xF0\x9F\x98\x80 ok[\xE8\xB5\x9E] ";
  std::string s;
  while (static_cast<int64_t>(s.size()) < bytes) s += piece;
  s += last;
  return s;
}

// The label's whole path for a long message: conversion, reading, layout
// with pictures and link views.
void BM_ExpressionLabelLayoutOfSize(benchmark::State& state) {
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, kWidth, 400}, QZExpressionLabelTypeAll);
  label->setFont(platform::ui::Font::systemFontOfSize(15));
  const std::string text = longMessage(state.range(0), ' ');
  for (auto _ : state) {
    label->setText(text + std::to_string(nextSerial()));
    label->contentView()->layoutIfNeeded();
    benchmark::DoNotOptimize(label->contentView()->linkViews().size());
  }
}
BENCHMARK(BM_ExpressionLabelLayoutOfSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Measuring the same message for its row height.
void BM_ExpressionLabelMeasureOfSize(benchmark::State& state) {
  const auto font = platform::ui::Font::systemFontOfSize(15);
  const std::string text = longMessage(state.range(0), ' ');
  for (auto _ : state)
    benchmark::DoNotOptimize(QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
        text + std::to_string(nextSerial()), {kWidth, 1e6}, QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font));
}
BENCHMARK(BM_ExpressionLabelMeasureOfSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The bare anchor: pango laying out the same characters as plain text.
void BM_PangoPlainLayoutOfSize(benchmark::State& state) {
  const std::string text = longMessage(state.range(0), ' ');
  layOutPlainWithPango(state, [&](int i) { return text + std::to_string(i); });
}
BENCHMARK(BM_PangoPlainLayoutOfSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

double expressionBenchHeapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// What the label's caches keep of long messages: `count` messages of 100 KB
// each (8, 32, 80: 1x, 4x, 10x) laid out in turn, the heap after them beside
// the heap before (the caches emptied by a memory warning first and after).
// The iteration's time is the layouts'; `held_MB` is the heap they left.
void BM_ExpressionLabelCachesHoldLongTexts(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const std::string text = longMessage(100000, ' ');
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::NotificationCenter::defaultCenter().postNotification(platform::kApplicationDidReceiveMemoryWarningNotification);
    malloc_trim(0);
    const double before = expressionBenchHeapMB();
    auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, kWidth, 400}, QZExpressionLabelTypeAll);
    label->setFont(platform::ui::Font::systemFontOfSize(15));
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      label->setText(text + std::to_string(nextSerial()));
      label->contentView()->layoutIfNeeded();
    }
    state.PauseTiming();
    label.reset();
    held = expressionBenchHeapMB() - before;
    platform::NotificationCenter::defaultCenter().postNotification(platform::kApplicationDidReceiveMemoryWarningNotification);
    state.ResumeTiming();
  }
  state.counters["held_MB"] = held;
}
BENCHMARK(BM_ExpressionLabelCachesHoldLongTexts)->Arg(8)->Arg(32)->Arg(80)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bare anchor: one pango layout of such a message kept, its heap.
void BM_PangoOneLongLayoutHeld(benchmark::State& state) {
  const std::string text = longMessage(100000, ' ');
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 15px");
  double held = 0;
  for (auto _ : state) {
    const double before = expressionBenchHeapMB();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const std::string t = text + std::to_string(nextSerial());
    pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    benchmark::DoNotOptimize(w + h);
    held = expressionBenchHeapMB() - before;
    g_object_unref(layout);
  }
  state.counters["held_MB"] = held;
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
}
BENCHMARK(BM_PangoOneLongLayoutHeld)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return textBenchMain(argc, argv, "expression-label-bench"); }
