// A key typed at the end of a long text in the chat's text view and in the
// post editor's growing text view (the text changed, laid out, the caret
// shown and a phone screen holding the view drawn), at 1,000 and 10,000 characters, beside
// bare pango laying out the same characters once, in the same run. The views
// are timed bare and with the screens' own handlers: the chat screen as the
// box's delegate (mention check, box height), the post editor's own text
// view (its counter).
#include "TextBenchMain.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "feed/screens/PostViewController.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/core/Platform.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextView.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr double kTypingWidth = 300;
// Keys typed before the text is set back to its length.
constexpr int kKeysPerText = 200;

// `characters` characters of words and Chinese text, as a long message holds them.
std::string typedText(int64_t characters) {
  const char* const piece = "今天的会议改到下午三点 please check the agenda 谢谢大家 ";
  const size_t pieceLength = platform::text::length16(piece);
  std::string s;
  size_t n = 0;
  while (n + pieceLength <= static_cast<size_t>(characters)) {
    s += piece;
    n += pieceLength;
  }
  for (; n < static_cast<size_t>(characters); ++n) s += 'x';
  return s;
}

// The keys typed: a different character each time.
const char* typedKey(int i) {
  static const char* const keys[] = {"a", "好", "b", " ", "的", "c", "们", "d"};
  return keys[i % 8];
}

// What the screen shows of `view`: a phone screen holding it at its top.
std::shared_ptr<platform::ui::View> phoneScreenHolding(const std::shared_ptr<platform::ui::View>& view) {
  auto screen = platform::ui::View::initWithFrame({0, 0, 320, 568});
  screen->setClipsToBounds(true);
  screen->addSubview(view);
  return screen;
}

void typeInto(benchmark::State& state, const std::shared_ptr<platform::ui::View>& shown,
              const std::function<void(const std::string&)>& setText,
              const std::function<void(const char*)>& type) {
  const std::string text = typedText(state.range(0));
  setText(text);
  int i = 0;
  for (auto _ : state) {
    if (i % kKeysPerText == 0 && i > 0) {
      state.PauseTiming();
      setText(text);
      shown->layoutIfNeeded();
      state.ResumeTiming();
    }
    type(typedKey(i++));
    benchmark::DoNotOptimize(platform::ui::snapshotView(shown, 1).get());
  }
}

// The chat's input box: a scrolling text view.
void BM_TypeIntoTextView(benchmark::State& state) {
  auto view = platform::ui::TextView::initWithFrame({0, 0, kTypingWidth, 100});
  view->setFont(platform::ui::Font::systemFontOfSize(16));
  view->becomeFirstResponder();
  typeInto(state, phoneScreenHolding(view), [&](const std::string& t) { view->setText(t); },
           [&](const char* k) { view->insertText(k); });
}
BENCHMARK(BM_TypeIntoTextView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The post editor's text: a growing text view of up to 100 lines.
void BM_TypeIntoGrowingTextView(benchmark::State& state) {
  auto view = platform::ui::GrowingTextView::initWithFrame({0, 0, kTypingWidth, 40});
  view->setMaxNumberOfLines(100);
  view->setFont(platform::ui::Font::systemFontOfSize(16));
  view->internalTextView()->becomeFirstResponder();
  typeInto(state, phoneScreenHolding(view), [&](const std::string& t) { view->setText(t); },
           [&](const char* k) { view->internalTextView()->insertText(k); });
}
BENCHMARK(BM_TypeIntoGrowingTextView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The chat's input box with the chat screen of a group as its delegate.
void BM_TypeIntoChatInput(benchmark::State& state) {
  auto group = GroupDataModel::init();
  group->setGroupId("typing-bench-group");
  group->setGroupName("项目组");
  group->setGroupType(GroupDataModel::kMultiPerson);
  auto chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
  auto view = platform::ui::TextView::initWithFrame({0, 0, kTypingWidth, 35});
  view->setFont(platform::ui::Font::systemFontOfSize(15));
  view->setDelegate(std::static_pointer_cast<platform::ui::TextViewDelegate>(chat));
  view->becomeFirstResponder();
  typeInto(state, phoneScreenHolding(view), [&](const std::string& t) { view->setText(t); },
           [&](const char* k) { view->insertText(k); });
}
BENCHMARK(BM_TypeIntoChatInput)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The post editor's own text view, its counter following each key.
void BM_TypeIntoPostEditor(benchmark::State& state) {
  auto editor = PostViewController::init();
  editor->setDraft(QZDraft::initWithType(QZDraft::kNewStatus));
  auto shown = editor->view();
  shown->setFrame({0, 0, 320, 568});
  auto view = editor->textView();
  view->internalTextView()->becomeFirstResponder();
  typeInto(state, shown, [&](const std::string& t) { view->setText(t); },
           [&](const char* k) { view->internalTextView()->insertText(k); });
  state.counters["remaining"] = std::stod(editor->wordLimitsLabel()->text());
}
BENCHMARK(BM_TypeIntoPostEditor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The bare anchor: pango laying out the same characters once at the same width.
void BM_PangoLayOutTypedText(benchmark::State& state) {
  const std::string text = typedText(state.range(0));
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 16px");
  int i = 0;
  for (auto _ : state) {
    // One character more each time, as after a key.
    const std::string typed = text + typedKey(i++);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>((kTypingWidth - 10) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, typed.c_str(), static_cast<int>(typed.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    benchmark::DoNotOptimize(w + h);
    g_object_unref(layout);
  }
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
}
BENCHMARK(BM_PangoLayOutTypedText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return textBenchMain(argc, argv, "typing-bench"); }
