// A chat message in the expression label (conversion to markup, reading it,
// layout with pictures and link views) beside bare pango laying out the same
// characters at the same width, in the same run.
#include "BenchFolder.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "foundation/TwitterText.h"
#include "platform/core/Platform.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <string>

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

// The parts of the path above, for reading the figure.
void BM_ConversionToMarkup(benchmark::State& state) {
  const std::string text = message('a');
  auto font = platform::ui::Font::systemFontOfSize(15);
  for (auto _ : state)
    benchmark::DoNotOptimize(QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
        text, QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font));
}
BENCHMARK(BM_ConversionToMarkup)->Unit(benchmark::kMicrosecond);

void BM_ReadingTheMarkup(benchmark::State& state) {
  auto font = platform::ui::Font::systemFontOfSize(15);
  const std::string html = QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
      message('a'), QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font);
  for (auto _ : state) benchmark::DoNotOptimize(QZExpressionLabel::attributedStringForHTML(html, font));
}
BENCHMARK(BM_ReadingTheMarkup)->Unit(benchmark::kMicrosecond);

void BM_RichTextViewLayout(benchmark::State& state) {
  auto font = platform::ui::Font::systemFontOfSize(15);
  const auto s = QZExpressionLabel::attributedStringForHTML(
      QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
          message('a'), QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font),
      font);
  auto view = platform::ui::RichTextView::initWithFrame({0, 0, kWidth, 400});
  for (auto _ : state) {
    view->setAttributedString(s);
    view->layoutIfNeeded();
  }
}
BENCHMARK(BM_RichTextViewLayout)->Unit(benchmark::kMicrosecond);

void BM_EntitiesOfTheMessage(benchmark::State& state) {
  const std::string text = message('a');
  for (auto _ : state) benchmark::DoNotOptimize(TwitterText::entitiesInText(text));
}
BENCHMARK(BM_EntitiesOfTheMessage)->Unit(benchmark::kMicrosecond);

// Bare pango laying out the texts in turn, one new layout each time.
void layOutPlainWithPango(benchmark::State& state, const std::string (&texts)[2]) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 15px");
  int i = 0;
  for (auto _ : state) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const std::string& t = texts[i++ & 1];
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

void BM_PangoPlainLayout(benchmark::State& state) {
  const std::string texts[2] = {message('a'), message('b')};
  layOutPlainWithPango(state, texts);
}
BENCHMARK(BM_PangoPlainLayout)->Unit(benchmark::kMicrosecond);

// A message of `bytes` bytes or a little more: expression codes, emoji and
// words, as a long chat message holds them. The same size in every case of
// one argument, so the pictures' path compares with plain pango.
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
  const std::string texts[2] = {longMessage(state.range(0), 'a'), longMessage(state.range(0), 'b')};
  int i = 0;
  for (auto _ : state) {
    label->setText(texts[i++ & 1]);
    label->contentView()->layoutIfNeeded();
    benchmark::DoNotOptimize(label->contentView()->linkViews().size());
  }
}
BENCHMARK(BM_ExpressionLabelLayoutOfSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Measuring the same message for its row height.
void BM_ExpressionLabelMeasureOfSize(benchmark::State& state) {
  const auto font = platform::ui::Font::systemFontOfSize(15);
  const std::string texts[2] = {longMessage(state.range(0), 'a'), longMessage(state.range(0), 'b')};
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
        texts[i++ & 1], {kWidth, 1e6}, QZExpressionLabelTypeAll, 0, platform::ui::Color::blackColor(), font));
}
BENCHMARK(BM_ExpressionLabelMeasureOfSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The bare anchor: pango laying out the same characters as plain text.
void BM_PangoPlainLayoutOfSize(benchmark::State& state) {
  const std::string texts[2] = {longMessage(state.range(0), 'a'), longMessage(state.range(0), 'b')};
  layOutPlainWithPango(state, texts);
}
BENCHMARK(BM_PangoPlainLayoutOfSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The pinned fonts and the application's pictures, as in the tests.
  setenv("FONTCONFIG_FILE", BENCH_SOURCE_DIR "/tests/fonts.conf", 0);
  platform::InitOptions options;
  options.resourcesPath = BENCH_SOURCE_DIR "/app/resources";
  BenchFolder home{"expression-label-bench"};
  options.appHome = home.path();
  platform::init(options);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
