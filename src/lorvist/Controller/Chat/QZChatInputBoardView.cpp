/*
 * Lays out the entries of a horizontally paged board once, when the view is created, and keeps the
 * page dots in step with scrolling. The factory sets the frame and the entries before building,
 * because button positions and the page count come from them. A tap, by finger or through
 * tapEntryAtIndex(), goes through the button's event to the entry's block.
 */
#include "lorvist/Controller/Chat/QZChatInputBoardView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTitleHeight = 20;
constexpr double kPageControlHeight = 12;
}  // namespace

std::shared_ptr<QZChatInputBoardView> QZChatInputBoardView::initWithFrameModals(
    const platform::ui::Rect& frame, std::vector<std::shared_ptr<QZChatInputBoardModal>> modals) {
  auto v = std::make_shared<QZChatInputBoardView>();
  v->setFrame(frame);
  // Building and tapping dereference entries without a check, so null ones are dropped here.
  std::erase(modals, nullptr);
  v->modals_ = std::move(modals);
  v->build();
  return v;
}

int QZChatInputBoardView::numberOfPages() const {
  // Rounds up: 5 entries give (5 + 3) / 4 = 2 pages; none give 0, raised to 1.
  return std::max(1, static_cast<int>((modals_.size() + kPerPage - 1) / kPerPage));
}

void QZChatInputBoardView::build() {
  using namespace platform::ui;
  const Rect b = bounds();
  const double W = b.size.width, H = b.size.height;
  setBackgroundColor(Color::colorWithWhiteAlpha(243 / 255.0, 1));
  scrollView_ = ScrollView::initWithFrame({0, 0, W, H});
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentSize({W * numberOfPages(), H});
  scrollView_->setDelegate(selfAs<QZChatInputBoardView>());
  addSubview(scrollView_);
  const double cellW = W / kPerPage;
  // Centres button, title and page dots as one block: with H = 216, (216 - 59 - 20 - 12) / 2 =
  // 62.5. A board too low for them starts at 0.
  const double top = std::max(0.0, (H - kButtonSide - kTitleHeight - kPageControlHeight) / 2);
  for (size_t i = 0; i < modals_.size(); ++i) {
    const auto& m = modals_[i];
    // Page offset plus column: with W = 320, entry 5 lies on the second page, second column, at
    // 320 + 80 = 400.
    const double x = W * static_cast<double>(i / kPerPage) + cellW * static_cast<double>(i % kPerPage);
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({x + (cellW - kButtonSide) / 2, top, kButtonSide, kButtonSide});
    button->setImageForState(m->image, kControlStateNormal);
    button->setTag(kFirstTag + static_cast<int>(i));
    // The block is looked up at tap time, so one set or replaced after building is the one that
    // runs.
    std::weak_ptr<QZChatInputBoardModal> weak = m;
    button->addActionForControlEvents(
        nullptr,
        [weak](Control&) {
          if (auto entry = weak.lock(); entry && entry->block) entry->block();
        },
        kControlEventTouchUpInside, "buttonPressed:");
    scrollView_->addSubview(button);
    // Grows in step with modals_, so one index serves both lists in tapEntryAtIndex().
    buttons_.push_back(button);
    auto title = Label::initWithFrame({x, top + kButtonSide, cellW, kTitleHeight});
    title->setBackgroundColor(Color::clearColor());
    title->setFont(Font::systemFontOfSize(13));
    title->setTextColor(Color::colorWithWhiteAlpha(0.45, 1));
    title->setTextAlignment(TextAlignment::Center);
    title->setText(m->strTitle);
    scrollView_->addSubview(title);
    if (!m->bShouldHideNewFlag) {
      auto dot = View::initWithFrame({kButtonSide - 10, 0, 10, 10});
      dot->setBackgroundColor(Color(0.93, 0.28, 0.23, 1));
      dot->layer()->setCornerRadius(5);
      dot->setTag(kDotTag);
      button->addSubview(dot);
    }
  }
  pageControl_ = PageControl::initWithFrame({0, H - kPageControlHeight - 4, W, kPageControlHeight});
  pageControl_->setNumberOfPages(numberOfPages());
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setCurrentPage(0);
  addSubview(pageControl_);
}

bool QZChatInputBoardView::tapEntryAtIndex(size_t index) {
  if (index >= modals_.size() || !modals_[index]->block) return false;
  buttons_[index]->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  return true;
}

void QZChatInputBoardView::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
  const double W = scrollView.bounds().size.width;
  if (W <= 0) return;
  // Rounds to the nearest page; the clamp covers offsets beyond the first or last page.
  const int page = static_cast<int>(std::lround(scrollView.contentOffset().x / W));
  pageControl_->setCurrentPage(std::clamp(page, 0, numberOfPages() - 1));
}
