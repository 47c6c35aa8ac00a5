/*
 * Builds the recording overlay once, then switches its parts by state instead of rebuilding them.
 * build() creates the views and stores the level's resting frame, applyState() shows or hides
 * them, and setVolume() stretches the level from that frame. The setters dereference these views,
 * so an instance has to come from initWithFrame.
 */
#include "lorvist/Controller/Chat/JXRecorderView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

std::shared_ptr<JXRecorderView> JXRecorderView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXRecorderView>();
  v->setFrame(frame);
  v->build();
  return v;
}

void JXRecorderView::build() {
  using namespace platform::ui;
  // Read once: the parts are centred on this width and are not laid out again here if the frame
  // changes later.
  const double w = bounds().size.width;
  // Gives a view its image's own size, or the fallback when the image is missing, and returns it
  // for the positions below.
  auto sizeOf = [](const std::shared_ptr<ImageView>& iv, Size fallback) {
    Size s = iv->image() ? iv->image()->size() : fallback;
    iv->setFrame({0, 0, s.width, s.height});
    return s;
  };
  promptBackgroundImageView_ = ImageView::init();
  promptBackgroundImageView_->setFrame({0, 0, 133, 22});
  promptBackgroundImageView_->setCenter({w / 2, 16});
  addSubview(promptBackgroundImageView_);
  promptLabel_ = Label::initWithFrame(promptBackgroundImageView_->frame());
  promptLabel_->setTextColor(Color::whiteColor());
  promptLabel_->setTextAlignment(TextAlignment::Center);
  promptLabel_->setFont(Font::systemFontOfSize(14));
  promptLabel_->setBackgroundColor(Color::clearColor());
  addSubview(promptLabel_);

  volumeImageView_ = ImageView::initWithImage(JXImageUtil::chatVoiceVolumeImage());
  microphoneImageView_ = ImageView::initWithImage(JXImageUtil::chatVoiceMicrophoneImage());
  trashImageView_ = ImageView::initWithImage(JXImageUtil::chatVoiceTrashImage());
  Size mic = sizeOf(microphoneImageView_, {28, 44});
  Size level = sizeOf(volumeImageView_, {12, 0});
  sizeOf(trashImageView_, {30, 40});
  microphoneImageView_->setCenter({w / 2, 60});
  volumeImageView_->setFrame({0, 0, level.width, level.height});
  // The resting place depends on the microphone's height: with the fallback of 44 the centre is
  // 101.5 - 22 = 79.5, while the microphone, centred at 60, reaches down to 82.
  volumeImageView_->setCenter({w / 2, 101.5 - mic.height / 2});
  // Kept because setVolume measures from this frame and not from the current one, so repeated
  // calls do not add up.
  volumeImageViewStartFrame_ = volumeImageView_->frame();
  addSubview(volumeImageView_);  // behind the microphone
  addSubview(microphoneImageView_);
  trashImageView_->setCenter({w / 2, 60});
  addSubview(trashImageView_);
  // Comes last, since applyState touches every view made above.
  setState(0);
}

void JXRecorderView::setState(int state) {
  state_ = state;
  applyState();
}

// Only 0 means recording. The prompt's background image is removed in that state, leaving the hint
// on a clear background.
void JXRecorderView::applyState() {
  const bool recording = state_ == 0;
  promptBackgroundImageView_->setImage(recording ? nullptr : JXImageUtil::chatVoiceDeleteBackgroundImage());
  promptLabel_->setText(recording ? kRecordingHint : kCancelHint);
  microphoneImageView_->setHidden(!recording);
  volumeImageView_->setHidden(!recording);
  trashImageView_->setHidden(recording);
}

void JXRecorderView::setVolume(float volume) {
  if (volumeImageView_->isHidden()) return;
  // Half volume gives 0.5 × 24 = 12: the top moves up 12 and the height grows 12, so the bottom
  // edge stays put. The level keeps that height through a switch to cancel and back, until the
  // next call.
  const double h = volume > 1 ? kLevelRise : static_cast<double>(volume) * kLevelRise;
  platform::ui::Rect f = volumeImageViewStartFrame_;
  f.origin.y -= h;
  f.size.height += h;
  volumeImageView_->setFrame(f);
}
