/*
 * Puts together an expression keyboard from a grid, a tab strip and a send button, and turns taps
 * into delegate calls. A tab press picks a data source, makes a fresh grid for it and records it
 * as current; a cell tap then asks the current source for the code and image. The sources made
 * here are owned by their own members, while current_ and the delegate are weak, so both are
 * locked before use. Tabs are built in the first layout pass, which gives the owner time to set
 * the list.
 */
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"

#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePanda.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePemmu.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourceTibo.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDefaultDataSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

#include <typeinfo>

using namespace platform::ui;

namespace {

const char kDeleteCode[] = "delete";
const char kSendTitle[] = "发送";
const char kSendBackground[] = "expression_send_btn_bg_v3.png";
const char kSeparatorImage[] = "vote_seperator_v3";
const char kTabSeparatorImage[] = "Alert_Line_Y";

Color expressionInputViewGrey(int v) { return Color(v / 255.0, v / 255.0, v / 255.0, 1); }
const Color kBarColor = expressionInputViewGrey(245);
const Color kSelectedTabColor = expressionInputViewGrey(172);

}  // namespace

std::shared_ptr<QZExpressionInputView> QZExpressionInputView::initWithFrame(const Rect& frame) {
  auto v = make<QZExpressionInputView>(frame);
  v->setUp();
  return v;
}

void QZExpressionInputView::setUp() {
  double w = bounds().width(), h = bounds().height();
  setBackgroundColor(kBarColor);
  // In a frame 320 by 216 the grid takes the top 176 points and the bar the last 40. The tab strip
  // covers x 0 to 240 and the send button 240 to 320, so they meet without overlapping.
  auto bar = View::initWithFrame({0, h - kBarHeight, w, kBarHeight});
  bar->setBackgroundColor(kBarColor);
  addSubview(bar);

  defaultDataSource_ = QZExpressionViewDefaultDataSource::init();
  changeEmojiDataSource(defaultDataSource_);
  // changeEmojiDataSource only feeds the grid; current_ must be set beside it, because cell taps
  // read their code from current_.
  current_ = defaultDataSource_;

  sendButton_ = Button::buttonWithType(ButtonType::Custom);
  sendButton_->setBackgroundImageForState(Image::imageNamed(kSendBackground), kControlStateNormal);
  sendButton_->setTitleForState(std::string(kSendTitle), kControlStateNormal);
  sendButton_->setFrame({w - 80, h - kBarHeight, 80, kBarHeight});
  sendButton_->addTargetActionForControlEvents(selfAs<QZExpressionInputView>(),
                                               &QZExpressionInputView::sendButtonClicked, kControlEventTouchUpInside,
                                               "sendButtonClicked:");
  addSubview(sendButton_);
  addSubview(scrollViewType());
  addSubview(imageViewSeperator());
  addSubview(imageViewSeperatorBottom());
  setNeedsLayout();
}

std::shared_ptr<ScrollView> QZExpressionInputView::scrollViewType() {
  if (!tabStrip_) {
    // Four tabs show at a time.
    tabStrip_ = ScrollView::initWithFrame({0, bounds().height() - kBarHeight, 4 * kTabWidth, kBarHeight});
    tabStrip_->setBackgroundColor(kBarColor);
    tabStrip_->setShowsHorizontalScrollIndicator(false);
  }
  return tabStrip_;
}

std::shared_ptr<ImageView> QZExpressionInputView::imageViewSeperator() {
  if (!topLine_) {
    topLine_ = ImageView::initWithFrame({0, 0, 320, 1});
    topLine_->setImage(Image::imageNamed(kSeparatorImage));
  }
  return topLine_;
}

std::shared_ptr<ImageView> QZExpressionInputView::imageViewSeperatorBottom() {
  if (!bottomLine_) {
    bottomLine_ = ImageView::initWithFrame({0, bounds().height() - kBarHeight, 320, 1});
    bottomLine_->setImage(Image::imageNamed(kSeparatorImage));
  }
  return bottomLine_;
}

std::shared_ptr<QZExpressionViewDataSourcePemmu> QZExpressionInputView::dataSourcePemmu() {
  // Made when first asked for and then kept. The member is the lasting owner, which current_ needs
  // because it is weak.
  if (!pemmu_) pemmu_ = QZExpressionViewDataSourcePemmu::init();
  return pemmu_;
}

std::shared_ptr<QZExpressionViewDataSourcePanda> QZExpressionInputView::dataSourcePanda() {
  if (!panda_) panda_ = QZExpressionViewDataSourcePanda::init();
  return panda_;
}

std::shared_ptr<QZExpressionViewDataSourceTibo> QZExpressionInputView::dataSourceTibo() {
  if (!tibo_) tibo_ = QZExpressionViewDataSourceTibo::init();
  return tibo_;
}

void QZExpressionInputView::setSendButtonShown(bool shown) { sendButton_->setHidden(!shown); }

void QZExpressionInputView::changeEmojiDataSource(const std::shared_ptr<QZExpressionViewDataSource>& dataSource) {
  if (grid_) {
    // The old grid is cut off from its delegate and source first, so it no longer reports here
    // even if something else still holds it.
    grid_->setDelegate({});
    grid_->setDatasource(nullptr);
    grid_->removeFromSuperview();
    grid_.reset();
  }
  grid_ = QZExpressionView::initWithFrame({0, 0, bounds().width(), bounds().height() - kBarHeight});
  grid_->setBackgroundColor(Color::clearColor());
  grid_->setDelegate(selfAs<QZExpressionInputView>());
  grid_->setDatasource(dataSource);
  addSubview(grid_);
}

void QZExpressionInputView::layoutSubviews() {
  QZBaseScrollView::layoutSubviews();
  // The tabs are those of the list present when the keyboard first shows.
  if (!tabsBuilt_) buildTabs();
}

void QZExpressionInputView::buildTabs() {
  tabsBuilt_ = true;
  selectedTab_ = 0;
  auto strip = scrollViewType();
  size_t n = tabs_.size();
  for (size_t i = 0; i < n; ++i) {
    auto tab = Button::buttonWithType(ButtonType::Custom);
    // The tag is the tab's place in the list; buttonEmojiTypePressed uses it to pick the set and
    // the tab to highlight.
    tab->setTag(static_cast<int>(i));
    tab->setFrame({i * kTabWidth, 0, kTabWidth, kBarHeight});
    tab->setImageForState(Image::imageNamed(tabs_[i]->strImageName), kControlStateNormal);
    tab->imageView()->setContentMode(ContentMode::ScaleAspectFit);
    tab->setImageEdgeInsets({5, 10, 5, 10});
    tab->addTargetActionForControlEvents(selfAs<QZExpressionInputView>(), &QZExpressionInputView::buttonEmojiTypePressed,
                                         kControlEventTouchUpInside, "buttonEmojiTypePressed:");
    if (i == 0) tab->setBackgroundColor(kSelectedTabColor);
    strip->addSubview(tab);
    auto separator = [&](double x) {
      auto line = ImageView::initWithFrame({x, 0, 1, kBarHeight});
      line->setImage(Image::imageNamed(kTabSeparatorImage));
      strip->addSubview(line);
    };
    if (i >= 1) separator(i * kTabWidth);
    // The last tab also gets a line inside its right edge. Four tabs have lines at 60, 120, 180
    // and 239 in content 240 wide.
    if (i + 1 == n) separator(i * kTabWidth + 59);
  }
  strip->setContentSize({n * kTabWidth, kBarHeight});
}

void QZExpressionInputView::buttonEmojiTypePressed(Control& tab) {
  int t = tab.tag();
  selectedTab_ = t;
  for (const auto& v : scrollViewType()->subviews()) {
    // The strip also holds the separator image views. The exact type test leaves them alone, and
    // would skip a subclass of Button too.
    if (typeid(*v) != typeid(Button)) continue;
    v->setBackgroundColor(v->tag() == t ? kSelectedTabColor : kBarColor);
  }
  std::shared_ptr<QZExpressionViewDataSource> source;
  // Sets are chosen by tab position, not by what the list entry holds. Index 4 or above matches no
  // set, so the grid and current source stay as they are.
  switch (t) {
    case 0: source = defaultDataSource_; break;
    case 1: source = dataSourcePemmu(); break;
    case 2: source = dataSourcePanda(); break;
    case 3: source = dataSourceTibo(); break;
    default: break;
  }
  if (source) {
    changeEmojiDataSource(source);
    current_ = source;
  }
  setSendButtonShown(t == 0);
  selectedEmoji_ = t;
}

void QZExpressionInputView::expressionViewDidTapOnPostion(QZExpressionView& view, QZExpressionViewPosition position) {
  auto source = currentDataSource();
  if (!source) return;
  // Code and image are both fetched before the delegate is called, so a callback that changes the
  // set cannot mix two sets.
  auto code = source->expressionViewCodeStringAtPosition(&view, position);
  auto image = source->expressionViewImageForPosition(&view, position);
  if (!code || code->empty()) return;
  if (*code == kDeleteCode) {
    deleteButtonClicked();
  } else if (auto d = delegate()) {
    d->expressionInputViewDidTapExpression(*this, *code);
  }
  // With tab 2 selected, a tap on 好开心 reports the caption and then its image; the default set
  // reports no image. The delegate is locked again, as the first call may have let it go.
  if (selectedEmoji_ != 0)
    if (auto d = delegate()) d->expressionInputViewDidTapExpressionImage(*this, image);
}

void QZExpressionInputView::expressionViewDidSwipeLeft(QZExpressionView&) {
  platform::log::debug("QZExpressionInputView", "i'll delete a expression or char for you");
}

void QZExpressionInputView::sendButtonClicked() {
  if (auto d = delegate()) d->didTapSendInExpressionInputView(*this);
}

void QZExpressionInputView::deleteButtonClicked() {
  if (auto d = delegate()) d->didTapDeleteInExpressionInputView(*this);
}
