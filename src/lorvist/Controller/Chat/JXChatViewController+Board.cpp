// The paged plus board, the watermark and the search's deletion callback.
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Controller/Chat/JXChatSearchViewController.h"
#include "lorvist/Controller/Chat/QZChatInputBoardView.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

// Builds the plus board once, stamps a repeated text over a picture, and slides the search strip
// in and out above the list. The board's entries hold the chat weakly, because the chat owns the
// board and a strong capture would keep both alive. The strip is driven by scrollViewDidScroll:
// dragging picks a direction, slideStrip moves it, and a ticketed timer hides it later.
// isAnimation_ and the search's mode hold back a slide, whichever of these asks for it. The
// keyboard observer is dropped while the search is up and registered again when it goes.
const std::shared_ptr<QZChatInputBoardView>& JXChatViewController::boardView() {
  if (boardView_) return boardView_;
  std::weak_ptr<JXChatViewController> weak = self();
  auto entry = [](std::string title, std::shared_ptr<platform::ui::Image> image, std::function<void()> block) {
    auto m = QZChatInputBoardModal::init();
    m->strTitle = std::move(title);
    m->image = std::move(image);
    m->block = std::move(block);
    m->bShouldHideNewFlag = true;
    return m;
  };
  std::vector<std::shared_ptr<QZChatInputBoardModal>> modals{
      entry("图片", JXImageUtil::chatToolBarPhotoBtnImageWithState(0),
            [weak] {
              if (auto chat = weak.lock()) chat->toImagePicker(1);
            }),
      entry("拍照", JXImageUtil::chatToolBarCameraBtnImageWithState(0),
            [weak] {
              if (auto chat = weak.lock()) chat->toImagePicker(0);
            }),
      entry("文件", JXImageUtil::chatToolBarFileBtnImageWithState(0),
            [weak] {
              if (auto chat = weak.lock()) chat->fileBtnClick();
            }),
  };
  // The fourth entry is for groups of several people only, and it carries no block of its own.
  if (group_ && group_->groupType() == GroupDataModel::kMultiPerson)
    modals.push_back(entry("提及", platform::ui::Image::imageNamed("chat_plus_menu_at"), nullptr));
  boardView_ = QZChatInputBoardView::initWithFrameModals(
      {0, 0, platform::ui::Screen::mainScreen().bounds().size.width, 118}, std::move(modals));
  return boardView_;
}

platform::ui::Size JXChatViewController::sizeWithStringFont(const std::string& text, const platform::ui::Font& font) {
  return platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(
      text, font, {platform::ui::Screen::mainScreen().bounds().size.width, 8000});
}

// Draws the picture stretched to the size of the main view, or of the screen without one, and lays
// 4 rows of 5 faint copies of the text over it at a slant. With an empty area the picture comes
// back as it was given.
std::shared_ptr<platform::ui::Image> JXChatViewController::addTextText(const std::shared_ptr<platform::ui::Image>& image,
                                                                       const std::string& text) const {
  using namespace platform::ui;
  const Rect frame = mainView_ ? mainView_->frame() : Screen::mainScreen().bounds();
  const int W = static_cast<int>(frame.size.width), H = static_cast<int>(frame.size.height);
  if (W <= 0 || H <= 0) return image;
  ImageRenderer renderer({static_cast<double>(W), static_cast<double>(H)}, false, 1);
  GraphicsContext& g = renderer.context();
  if (image) image->drawInRect(g, {0, 0, static_cast<double>(W), static_cast<double>(H)});
  // Turned after the picture is drawn, so only the texts slant; the positions below are counted
  // along the turned axes.
  g.rotateCTM(-M_PI / 4);
  // Drawn as text in every script, not only its ASCII bytes.
  const Font font = Font::fontWithNameSize("Helvetica", 20);
  const Color color = Color::colorWithWhiteAlpha(0, 0.05);
  const double step = std::max(120.0, sizeWithStringFont(text, Font::fontWithNameSize("Helvetica", 14)).width);
  // Whole-number thirds and fifths of the height. For H = 600, a is 400, b 120 and c 200: the
  // first row starts at x = -400, its even columns at y = 220 and its odd ones at 120, which
  // staggers the texts.
  const int a = 2 * H / 3, b = H / 5, c = H / 3;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 5; ++k) {
      const double x = k * step - a;
      const double y = (k % 2 == 0) ? b + c / 2 + i * c : b + i * c;
      g.drawTextAtPoint(text, font, color, {x, y});
    }
  return renderer.image();
}

void JXChatViewController::chatMessageDeletedGroup(const std::string& msgId, const std::string& groupId) {
  // A deletion in another conversation, or of a message without a row here, changes nothing.
  if (!group_ || group_->groupId() != groupId) return;
  auto it = std::find_if(bubbleArray_.begin(), bubbleArray_.end(),
                         [&](const auto& b) { return b && b->record && b->record->msgId() == msgId; });
  if (it == bubbleArray_.end()) return;
  bubbleArray_.erase(it);
  if (bubbleTable_) bubbleTable_->reloadData();
}

// ---------------------------------------------------------------------------
// The search strip

void JXChatViewController::chatSearchViewWillPresent() {
  if (contentView_ && contentView_->isFirstResponder()) contentView_->resignFirstResponder();
  // While the search is up, keyboard changes must not reach this chat's layout;
  // chatSearchViewWillDismiss takes the observer up again.
  platform::NotificationCenter::defaultCenter().removeObserver(this, platform::ui::kKeyboardWillChangeFrameNotification);
}

void JXChatViewController::chatSearchViewWillDismiss() {
  std::weak_ptr<JXChatViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Removed first so that two dismissals in a row leave one registration, not two that would each
  // answer the keyboard.
  center.removeObserver(this, platform::ui::kKeyboardWillChangeFrameNotification);
  center.addObserverOnMainQueue(this, platform::ui::kKeyboardWillChangeFrameNotification, {},
                                [weak](const platform::Notification& n) {
                                  if (auto chat = weak.lock()) chat->keyboardWillChangeFrame(n);
                                });
}

void JXChatViewController::slideStrip(bool in) {
  auto strip = topView_.lock();
  if (!strip) return;
  // Held until the completion runs, and both scroll handlers give up while it is set, so one slide
  // cannot start in the middle of another. Out means y = -height: a strip 44 high rests at -44.
  isAnimation_ = true;
  std::weak_ptr<JXChatViewController> weak = self();
  platform::ui::View::animateWithDurationAnimationsCompletion(
      kStripSlideDuration,
      [strip, in] {
        auto f = strip->frame();
        f.origin.y = in ? 0 : -f.size.height;
        strip->setFrame(f);
      },
      [weak, in](bool) {
        auto chat = weak.lock();
        if (!chat) return;
        chat->isAnimation_ = false;
        if (in) chat->scheduleDismissSearchBar(kStripStaysFor);
      });
}

void JXChatViewController::scrollFullScreenScrollViewDidScrollUp() {
  auto strip = topView_.lock();
  if (!strip || isAnimation_ || strip->frame().origin.y < 0) return;
  if (searchViewController_ && searchViewController_->mode() != JXChatSearchViewController::kModeClosed) return;
  slideStrip(false);
}

void JXChatViewController::scrollFullScreenScrollViewDidScrollDown() {
  auto strip = searchStrip();
  if (!strip || isAnimation_ || strip->frame().origin.y >= 0) return;
  if (searchViewController_ && searchViewController_->mode() != JXChatSearchViewController::kModeClosed) return;
  slideStrip(true);
}

// Goes through the same checks as a drag, so a timer that fires during a slide or an open search
// leaves the strip alone.
void JXChatViewController::dismissSearchBar() { scrollFullScreenScrollViewDidScrollUp(); }

void JXChatViewController::scheduleDismissSearchBar(double delay) {
  // Each call outdates the timers before it. If tickets 4 and 5 are both waiting, the block of 4
  // finds 5 and does nothing, so the wait counts from the latest call.
  const unsigned ticket = ++stripHideTicket_;
  std::weak_ptr<JXChatViewController> weak = self();
  platform::dispatch::mainQueue().after(delay, [weak, ticket] {
    auto chat = weak.lock();
    if (chat && chat->stripHideTicket_ == ticket) chat->dismissSearchBar();
  });
}

void JXChatViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  if (&scrollView != bubbleTable_.get()) return;
  const double y = scrollView.contentOffset().y;
  // Only the user's own dragging says which way the list goes.
  if (scrollView.isDragging()) {
    if (y > lastScrollOffset_) scrollFullScreenScrollViewDidScrollUp();
    else if (y < lastScrollOffset_) scrollFullScreenScrollViewDidScrollDown();
  }
  // Kept for programmatic scrolls too; otherwise the next drag would be compared with an old
  // position and could be read as the wrong direction.
  lastScrollOffset_ = y;
  // Every scroll event at the top restarts this wait through a new ticket.
  if (y < 1 && topView_.lock()) scheduleDismissSearchBar(kStripGoesAtTopAfter);
}
