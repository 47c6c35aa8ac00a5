/*
 * Shows a status's counts on three buttons and keeps them current by observing the status.
 * updateContent takes the status from the layouter node and hands it to setStatus, which replaces
 * the observations; their callbacks set titles and selected states and request layout.
 * layoutSubviews then divides the width among the visible buttons, and taps open the forward or
 * comment screen through the shared controller context. A separate button class at the end lays
 * out an icon with a label beside it.
 */
#include "feed/layout/QZLayouterFooterView.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Format.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
// A title sized to the exact width of its text is cut short when drawn;
// one more point keeps it whole.
class FeedFooterTitleButton : public Button {
 public:
  Rect titleRectForContentRect(const Rect& content) const override {
    Rect t = Button::titleRectForContentRect(content);
    // An empty title keeps its zero width, so a button without text gains nothing.
    if (t.width() > 0) t.size.width += 1;
    return t;
  }
};
}  // namespace

// Drops the observation handles first, while the status and the buttons they refer to still exist.
QZLayouterFooterView::~QZLayouterFooterView() { observations_.clear(); }

// Common look of the three buttons: grey 13 point title, highlight background, and a left title
// inset of 8 to part the text from the icon. It creates the subclass above so that the widened
// title rectangle applies.
std::shared_ptr<Button> QZLayouterFooterView::buttonWithImageName(const std::string& name) {
  std::shared_ptr<Button> b = std::make_shared<FeedFooterTitleButton>();
  b->setImageForState(Image::imageNamed(name), kControlStateNormal);
  b->setBackgroundImageForState(Image::imageNamed("todo_selected_bg"), kControlStateHighlighted);
  b->titleLabel()->setFont(Font::systemFontOfSize(13));
  b->setTitleEdgeInsets({0, 8, 0, 0});
  b->setTitleColorForState(Color(170 / 255.0, 170 / 255.0, 170 / 255.0, 1), kControlStateNormal);
  return b;
}

void QZLayouterFooterView::setupView() {
  auto self = selfAs<QZLayouterFooterView>();
  forwardBtn_ = buttonWithImageName("status_forward_icon");
  forwardBtn_->addTargetActionForControlEvents(self, &QZLayouterFooterView::forwardBtnTapped,
                                               kControlEventTouchUpInside, "forwardBtnTapped:");
  commentBtn_ = buttonWithImageName("status_comment_icon");
  // The selected image marks unread activity on a group status; observeValueForKeyPath switches it
  // through the "unread" key.
  commentBtn_->setImageForState(Image::imageNamed("comment_new"), kControlStateSelected);
  commentBtn_->addTargetActionForControlEvents(self, &QZLayouterFooterView::commentBtnTapped,
                                               kControlEventTouchUpInside, "commentBtnTapped:");
  likeBtn_ = buttonWithImageName("status_like_icon");
  likeBtn_->setImageForState(Image::imageNamed("status_like_icon_selected"), kControlStateSelected);
  likeBtn_->addTargetActionForControlEvents(self, &QZLayouterFooterView::likeBtnTapped, kControlEventTouchUpInside,
                                            "likeBtnTapped:");
  // The order here is the order on screen, since layoutSubviews walks btns_ from left to right.
  for (const auto& b : {forwardBtn_, commentBtn_, likeBtn_}) {
    addSubview(b);
    btns_.push_back(b);
  }
  separatorImageView_ = ImageView::initWithImage(Image::imageNamed("status_footer_top_separator_bg"));
  addSubview(separatorImageView_);
}

std::string QZLayouterFooterView::adjustedCount(int count) {
  return count < 10000 ? platform::format("%d", {count}) : std::string("9999+");
}

// Tells whether the status is in one of the two sending states that block actions. The tap
// handlers ask again because sendingState is not among the observed keys and may have changed
// since updateContent disabled the buttons.
bool QZLayouterFooterView::isBusy() const {
  return status_ && (status_->sendingState == 1 || status_->sendingState == 2);
}

void QZLayouterFooterView::updateContent() {
  auto node = layouter();
  // Comes first because isBusy and the checks below read status_. A missing node or an expired
  // record clears the status and ends the observations.
  setStatus(node ? node->data() : nullptr);
  if (status_) {
    if (isBusy())
      for (const auto& b : btns_) b->setEnabled(false);
    // Either sign of a group is enough, the object's class or its own flag. Hiding the button also
    // widens the others, as layoutSubviews shares the width among visible buttons only.
    if (dynamic_cast<QZGroupStatus*>(status_.get()) || status_->isGroup() || status_->isPrivate)
      forwardBtn_->setHidden(true);
  }
  QZLayouterView::updateContent();
}

// The order matters: old observations go first, then status_ changes, then new ones are added. The
// Initial option makes each new observation report at once, and the handler reads status_, so the
// new status must already be in place for the titles to be filled.
void QZLayouterFooterView::setStatus(const std::shared_ptr<QZStatus>& status) {
  if (status == status_) return;
  observations_.clear();
  status_ = status;
  if (!status_) return;
  std::vector<std::string> keys = {"commentsCount", "forwardsCount", "likedCount", "liked"};
  // Only group statuses are asked for this key, as unread() is read through QZGroupStatus.
  if (dynamic_cast<QZGroupStatus*>(status_.get())) keys.push_back("unread");
  // The callbacks hold the view weakly; a strong pointer would form a cycle, because the view owns
  // the observations that hold the callbacks.
  std::weak_ptr<QZLayouterFooterView> weak = selfAs<QZLayouterFooterView>();
  for (const auto& key : keys)
    observations_.push_back(status_->addObserverForKeyPath(
        key, platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionInitial,
        [weak, key](const platform::KeyValueChange&) {
          if (auto self = weak.lock()) self->observeValueForKeyPath(key);
        }));
}

// Reads the current value from status_ instead of the change record, so the initial report and
// later changes take the same path. A count below 1 shows the button's word, 12 shows "12" and
// 12000 shows "9999+".
void QZLayouterFooterView::observeValueForKeyPath(const std::string& keyPath) {
  if (!status_) return;
  auto titled = [](Button& b, int count, const char* word) {
    b.setTitleForState(count >= 1 ? adjustedCount(count) : std::string(word), kControlStateNormal);
  };
  if (keyPath == "commentsCount") titled(*commentBtn_, status_->commentsCount(), kCommentTitle);
  else if (keyPath == "forwardsCount") titled(*forwardBtn_, status_->forwardsCount(), kForwardTitle);
  else if (keyPath == "likedCount") titled(*likeBtn_, status_->likedCount(), kLikeTitle);
  else if (keyPath == "liked") likeBtn_->setSelected(status_->liked());
  else if (keyPath == "unread") {
    auto* group = dynamic_cast<QZGroupStatus*>(status_.get());
    commentBtn_->setSelected(group && group->unread());
  }
  // A title of another length needs its button laid out again.
  setNeedsLayout();
}

// Draws a one point line along the top edge and gives the visible buttons equal slots. At a width
// of 300, three buttons are centred at 50, 150 and 250; with the forward button hidden, the other
// two get 150 each and sit at 75 and 225.
void QZLayouterFooterView::layoutSubviews() {
  Rect b = bounds();
  separatorImageView_->setFrame({b.origin, {b.width(), 1}});
  std::vector<std::shared_ptr<Button>> shown;
  for (const auto& btn : btns_)
    if (!btn->isHidden()) shown.push_back(btn);
  // Also keeps the division below from dividing by zero.
  if (shown.empty()) return;
  const double slot = b.width() / static_cast<double>(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    shown[i]->setBounds({0, 0, slot, b.height()});
    shown[i]->setCenter({slot * (static_cast<double>(i) + 0.5), b.height() / 2});
    // A new size lays the title out again.
    shown[i]->setNeedsLayout();
  }
}

void QZLayouterFooterView::forwardBtnTapped() {
  if (!status_ || isBusy()) return;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showForwardViewControllerSender(status_, sharedView());
}

void QZLayouterFooterView::commentBtnTapped() {
  // Opens the comment screen only for a status with no comments yet; once the count is above zero,
  // this handler does nothing.
  if (!status_ || isBusy() || status_->commentsCount() > 0) return;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showCommentViewControllerCommentedSatatusDelegateSender(
      status_, std::nullopt, nullptr, sharedView());
}

// ---- footer item ----

std::shared_ptr<QZFooterItemView> QZFooterItemView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZFooterItemView>();
  v->setFrame(frame);
  v->iconImageView_ = ImageView::initWithImage(nullptr);
  v->addSubview(v->iconImageView_);
  v->label_ = Label::initWithFrame({});
  v->label_->setFont(Font::systemFontOfSize(13));
  v->label_->setTextColor(Color(170 / 255.0, 170 / 255.0, 170 / 255.0, 1));
  v->label_->setBackgroundColor(Color::clearColor());
  v->label_->setAutoresizingMask(kAutoresizingFlexibleRightMargin);
  v->addSubview(v->label_);
  v->setBackgroundImageForState(Image::imageNamed("todo_menu_done_selected"), kControlStateHighlighted);
  return v;
}

std::shared_ptr<QZFooterItemView> QZFooterItemView::buttonWithImageName(const std::string& name) {
  auto v = initWithFrame({});
  v->iconImageView_->setImage(Image::imageNamed(name));
  return v;
}

void QZFooterItemView::layoutSubviews() {
  Button::layoutSubviews();
  // Both are fitted first because the frames below reuse the fitted sizes and only change the
  // positions.
  iconImageView_->sizeToFit();
  label_->sizeToFit();
  const double h = bounds().height();
  const Size icon = iconImageView_->frame().size, text = label_->frame().size;
  iconImageView_->setFrame({0, (h - icon.height) / 2, icon.width, icon.height});
  label_->setFrame({icon.width + 7, (h - text.height) / 2, text.width, text.height});
}

// Width is icon, 10 points and text, while layoutSubviews puts just 7 points between them, so 3
// remain on the right: an icon 16 wide and text 30 wide ask for 56 and end at 53. The height is
// the icon's alone, and the proposed size is ignored.
Size QZFooterItemView::sizeThatFits(Size) const {
  const Size icon = iconImageView_->sizeThatFits({}), text = label_->sizeThatFits({});
  return {icon.width + 10 + text.width, icon.height};
}
