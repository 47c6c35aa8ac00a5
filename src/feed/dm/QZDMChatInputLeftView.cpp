/*
 * Wraps one button whose icon follows the record mode. The mode only changes the picture and its
 * size here; the owner listens to the button and decides what switching means.
 */
#include "feed/dm/QZDMChatInputLeftView.h"

#include "platform/ui/Image.h"

using namespace platform::ui;

// The button has no icon and no size yet; it gets both from the first setAudioRecordMode.
std::shared_ptr<QZDMChatInputLeftView> QZDMChatInputLeftView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDMChatInputLeftView>();
  v->setFrame(frame);
  v->audioRecordButton_ = Button::buttonWithType(ButtonType::Custom);
  v->audioRecordButton_->setClipsToBounds(true);
  v->addSubview(v->audioRecordButton_);
  return v;
}

void QZDMChatInputLeftView::setAudioRecordMode(bool recordMode) {
  recordMode_ = recordMode;
  auto& b = *audioRecordButton_;
  if (recordMode) {
    b.setImageForState(Image::imageNamed("dm_keyboard_normal_v3"), kControlStateNormal);
    // Cleared, or the microphone's pressed image would still appear while the keyboard icon is
    // shown.
    b.setImageForState(nullptr, kControlStateHighlighted);
  } else {
    b.setImageForState(Image::imageNamed("dm_record_normal_v3"), kControlStateNormal);
    b.setImageForState(Image::imageNamed("dm_record_hl_v3"), kControlStateHighlighted);
  }
  Size s{0, 0};
  if (auto image = b.imageForState(kControlStateNormal)) s = image->size();
  // The size has to be set before layoutSubviews, which keeps it and only moves the button.
  b.setFrame(Rect(b.frame().x(), b.frame().y(), s.width, s.height));
  layoutSubviews();
}

void QZDMChatInputLeftView::layoutSubviews() {
  View::layoutSubviews();
  const Rect f = audioRecordButton_->frame();
  const Size S = bounds().size;
  // Five points left of the middle.
  audioRecordButton_->setFrame(
      Rect((S.width - f.width()) / 2 - 5, (S.height - f.height()) / 2, f.width(), f.height()));
}
