/*
 * Shows a one-line text on a translucent black bar with two touch areas, one over the text and one
 * at the right, and passes their taps to the delegate. The label and buttons are built on first
 * use by their getters, which the factory calls to add them as subviews. The banner itself keeps
 * no state about the taps and does not hide itself.
 */
#include "lorvist/Controller/Chat/JXChatBannerView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Color.h"

// The getters for the buttons call shared_from_this, so they run here, once make_shared owns the
// banner, and cannot be called from a constructor.
std::shared_ptr<JXChatBannerView> JXChatBannerView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXChatBannerView>();
  v->setFrame(frame);
  v->addSubview(v->labelTitle());
  v->addSubview(v->buttonDelete());
  v->addSubview(v->buttonConfirm());
  v->setBackgroundColor(platform::ui::Color::blackColor());
  v->setAlpha(0.7);
  return v;
}

const std::shared_ptr<platform::ui::Label>& JXChatBannerView::labelTitle() {
  if (!labelTitle_) {
    labelTitle_ = platform::ui::Label::initWithFrame({20, 12, 247, 21});
    labelTitle_->setBackgroundColor(platform::ui::Color::clearColor());
    labelTitle_->setTextColor(platform::ui::Color::whiteColor());
    labelTitle_->setNumberOfLines(1);
  }
  return labelTitle_;
}

// A clear button laid over the label, so that a tap on the text counts as confirming. It spans x
// 20 to 267 and ends before the delete button, which starts at 275.
const std::shared_ptr<platform::ui::Button>& JXChatBannerView::buttonConfirm() {
  if (!buttonConfirm_) {
    buttonConfirm_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
    buttonConfirm_->setFrame({20, 0, 247, 45});
    buttonConfirm_->setBackgroundColor(platform::ui::Color::clearColor());
    buttonConfirm_->addActionForControlEvents(
        nullptr,
        [weak = std::weak_ptr<JXChatBannerView>(std::static_pointer_cast<JXChatBannerView>(shared_from_this()))](
            platform::ui::Control&) {
          if (auto banner = weak.lock()) banner->buttonConfirmPressed();
        },
        platform::ui::kControlEventTouchUpInside, "buttonConfirmPressed");
  }
  return buttonConfirm_;
}

const std::shared_ptr<platform::ui::Button>& JXChatBannerView::buttonDelete() {
  if (!buttonDelete_) {
    buttonDelete_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
    buttonDelete_->setFrame({275, 0, 45, 45});
    buttonDelete_->setImageForState(JXImageUtil::imageNamed("message_prompt_delete"), platform::ui::kControlStateNormal);
    buttonDelete_->setBackgroundColor(platform::ui::Color::clearColor());
    buttonDelete_->addActionForControlEvents(
        nullptr,
        [weak = std::weak_ptr<JXChatBannerView>(std::static_pointer_cast<JXChatBannerView>(shared_from_this()))](
            platform::ui::Control&) {
          if (auto banner = weak.lock()) banner->buttonDeletePressed();
        },
        platform::ui::kControlEventTouchUpInside, "buttonDeletePressed");
  }
  return buttonDelete_;
}

// Going through the getter lets the text be set even before the label has been built.
void JXChatBannerView::setText(const std::string& text) { labelTitle()->setText(text); }

void JXChatBannerView::buttonConfirmPressed() {
  // With no delegate the tap has no effect.
  if (auto d = delegate()) d->chatBannerViewButtonConfirmPressed();
}

void JXChatBannerView::buttonDeletePressed() {
  if (auto d = delegate()) d->chatBannerViewButtonDeletePressed();
}
