/*
 * Keeps the chosen contacts and shows them as a sliding strip of buttons beside a confirm button.
 * contacts_ and buttons_ grow and shrink together, oldest first, while on screen the newest button
 * is leftmost. The data source hears of each change before the list is altered, and the delegate
 * gets the whole list on confirm. The strip's width and the confirm button are refreshed when each
 * slide ends.
 */
#include "contacts/JXSelectContactsView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "platform/core/Format.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXSelectContactsView> JXSelectContactsView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXSelectContactsView>();
  v->setFrame(frame);
  v->build();
  return v;
}

void JXSelectContactsView::build() {
  const auto b = bounds();
  auto line = platform::ui::ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
  line->setFrame({0, 0, b.width(), 1});
  addSubview(line);
  // Starting at 3 with 5 taken off the height leaves 2 points free at the bottom.
  scrollView_ = platform::ui::ScrollView::initWithFrame({2, 3, 254, b.height() - 5});
  scrollView_->setBackgroundColor(platform::ui::Color::clearColor());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  addSubview(scrollView_);
  confirmButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  confirmButton_->setFrame({b.width() - 62, 7, 60, 30});
  confirmButton_->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(14));
  confirmButton_->setTitleColorForState(platform::ui::Color::whiteColor(), platform::ui::kControlStateNormal);
  confirmButton_->setTitleColorForState(colorWithRGB(0xD3E4F0), platform::ui::kControlStateHighlighted);
  // Only the pressed fill is set here; the normal one depends on the count and comes from
  // confirmButtonTitle.
  confirmButton_->setBackgroundImageForState(UIImage_JX::imageWithColor(colorWithRGB(0x0088C0)),
                                             platform::ui::kControlStateHighlighted);
  // The view owns the button and the button owns this action, so a strong pointer here would form
  // a cycle and keep the view alive.
  std::weak_ptr<JXSelectContactsView> weak = std::static_pointer_cast<JXSelectContactsView>(shared_from_this());
  confirmButton_->addActionForControlEvents(
      confirmButton_, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->confirmButtonPressed(); },
      platform::ui::kControlEventTouchUpInside, "confirmButtonPressed:");
  addSubview(confirmButton_);
  confirmButtonTitle();
}

void JXSelectContactsView::addContact(const std::shared_ptr<JXAddressBookModel>& contact) {
  // Duplicates are told by pointer: two separate models with the same name both get in.
  if (!contact || std::find(contacts_.begin(), contacts_.end(), contact) != contacts_.end()) return;
  if (auto d = dataSource()) d->selectContactsViewDidAddContact(contact);
  contacts_.push_back(contact);
  auto button = JXSelectContactButton::buttonWithType(platform::ui::ButtonType::Custom);
  // Starts one step left of the strip's origin, so the slide below brings it to x 0.
  button->setFrame({-kStep, 7, 55, 25});
  button->setContact(contact);
  std::weak_ptr<JXSelectContactsView> weak = std::static_pointer_cast<JXSelectContactsView>(shared_from_this());
  button->addActionForControlEvents(
      button, [weak](platform::ui::Control& c) {
        // The cast holds because this action is attached only to buttons made as
        // JXSelectContactButton.
        if (auto s = weak.lock()) s->tapHandle(static_cast<JXSelectContactButton&>(c));
      },
      platform::ui::kControlEventTouchUpInside, "tapHandle:");
  scrollView_->addSubview(button);
  buttons_.push_back(button);
  auto scroll = scrollView_;
  View::animateWithDurationAnimationsCompletion(
      0.25,
      [scroll] {
        // Moves every button one step right, the new one included: after adding A, B and C, they
        // stand at two steps, one step and 0.
        for (const auto& sub : scroll->subviews()) {
          auto f = sub->frame();
          f.origin.x += kStep;
          sub->setFrame(f);
        }
      },
      [weak](bool) {
        // The view may be gone by the time the slide ends.
        auto s = weak.lock();
        if (!s) return;
        // Counts the contacts at the end of the slide, so changes made meanwhile are included. The
        // last button's trailing 2 points are left out.
        s->scrollView_->setContentSize({s->contacts_.size() * kStep - 2, s->scrollView_->contentSize().height});
        s->confirmButtonTitle();
      });
}

void JXSelectContactsView::deleteContact(const std::shared_ptr<JXAddressBookModel>& contact) {
  auto it = std::find(contacts_.begin(), contacts_.end(), contact);
  if (!contact || it == contacts_.end()) return;
  if (auto d = dataSource()) d->selectContactsViewDidDeleteContact(contact);
  contacts_.erase(it);
  // The contact's own button, and the ones added before it close the gap.
  auto own = std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b->contact() == contact; });
  // Older buttons stand further right. With A, B and C added in that order, deleting B moves only
  // A one step left, and C stays at 0. The copy is taken before the erase, which invalidates the
  // iterator.
  std::vector<std::shared_ptr<JXSelectContactButton>> older(buttons_.begin(), own);
  if (own != buttons_.end()) {
    (*own)->removeFromSuperview();
    buttons_.erase(own);
  }
  std::weak_ptr<JXSelectContactsView> weak = std::static_pointer_cast<JXSelectContactsView>(shared_from_this());
  View::animateWithDurationAnimationsCompletion(
      0.25,
      [older] {
        for (const auto& b : older) {
          auto f = b->frame();
          f.origin.x -= kStep;
          b->setFrame(f);
        }
      },
      [weak](bool) {
        auto s = weak.lock();
        if (!s) return;
        // Deleting the last contact would give a width of -2, so it is held at 0.
        s->scrollView_->setContentSize({std::max(0.0, s->contacts_.size() * kStep - 2), s->scrollView_->contentSize().height});
        s->confirmButtonTitle();
      });
}

void JXSelectContactsView::confirmButtonPressed() {
  if (auto d = delegate()) d->selectContactViewDidConfirm(contacts_);
}

// Called once from build for the empty state, then after each slide, so the button's count changes
// only when the strip has settled.
void JXSelectContactsView::confirmButtonTitle() {
  const int count = static_cast<int>(contacts_.size());
  // An empty choice cannot be confirmed by a tap.
  confirmButton_->setEnabled(count > 0);
  confirmButton_->setBackgroundImageForState(UIImage_JX::imageWithColor(colorWithRGB(count ? 0x00AAF0 : 0x7A7A7A)),
                                             platform::ui::kControlStateNormal);
  // Two contacts add " (2)" to the title; none leaves the plain word.
  confirmButton_->setTitleForState(count ? std::string(kConfirm) + platform::format(" (%d)", {count}) : std::string(kConfirm),
                                   platform::ui::kControlStateNormal);
}
