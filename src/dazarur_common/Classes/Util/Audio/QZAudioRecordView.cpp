/*
 * Holds what the record panel shows and paints it from that state. The setters change the seconds,
 * the level or the three look flags and ask for a redraw; drawRect then reads them through
 * secondsText, iconName, hintKey and levelHeight and changes none of them. The flags are written
 * together by onlyShow, and its callers set exactly one, so the order in which the icon and the
 * hint test them does not matter.
 */
#include "dazarur_common/Classes/Util/Audio/QZAudioRecordView.h"

#include "platform/core/Bundle.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
constexpr double kBarX = 20, kBarY = 42, kBarWidth = 142, kBarHeight = 6, kIconTop = 72;
constexpr double kFullBarSeconds = 60;

// Caps of half the picture's size keep its ends in shape while the middle stretches; a picture 13
// wide gets a left cap of 6.
std::shared_ptr<Image> stretched(const char* name) {
  auto image = Image::imageNamed(name);
  if (!image) return nullptr;
  return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(image->size().width / 2),
                                                             static_cast<int>(image->size().height / 2));
}
}  // namespace

std::shared_ptr<QZAudioRecordView> QZAudioRecordView::audioRecordView() {
  auto v = std::make_shared<QZAudioRecordView>();
  v->setFrame({0, 0, kWidth, kHeight});
  v->setBackgroundColor(Color::blackColor());
  v->layer()->setCornerRadius(5);
  v->setClipsToBounds(true);
  v->setAlpha(0.75);
  return v;
}

void QZAudioRecordView::redraw() {
  // Counts requests, not passes of drawRect; several requests before the next pass may be drawn at
  // once.
  ++redraws_;
  setNeedsDisplay();
}

void QZAudioRecordView::onlyShow(bool record, bool cancel, bool warning) {
  recordViewShow_ = record;
  cancelViewShow_ = cancel;
  warningViewShow_ = warning;
}

void QZAudioRecordView::startRecord() {
  duration_ = 0;
  currentVolume_ = kStartVolume;
  onlyShow(true, false, false);
  redraw();
}

void QZAudioRecordView::setDuration(float seconds) {
  duration_ = seconds;
  redraw();
}

void QZAudioRecordView::setVolumeAndInterval(float volume, float) {
  if (volume == currentVolume_) return;
  currentVolume_ = volume;
  redraw();
}

// Either value clears the warning look; false brings the recording look back.
void QZAudioRecordView::showOrHiddeCancelMessage(bool show) {
  onlyShow(!show, show, false);
  redraw();
}

// Judges by the last value given to setDuration, so that must be up to date: 1.9 turns to the
// warning, exactly 2 leaves the look as it is.
void QZAudioRecordView::endRecord() {
  if (duration_ >= 2.0f) return;
  onlyShow(false, false, true);
  redraw();
}

std::string QZAudioRecordView::secondsText() const {
  // "%@%d″": a leading zero up to nine seconds.
  const int whole = static_cast<int>(duration_);
  // The fraction is cut, not rounded: 5.7 seconds give 05″.
  return std::string(duration_ > 9 ? "" : "0") + std::to_string(whole) + "″";
}

std::string QZAudioRecordView::iconName() const {
  if (warningViewShow_) return "audio_record_warning_icon_v3";
  if (cancelViewShow_) return "dm_record_cancel_v3";
  return "audio_record_microphone_v3";
}

std::string QZAudioRecordView::hintKey() const {
  if (cancelViewShow_) return "AUDIO_CANCEL_MESSAGE";
  if (warningViewShow_) return "AUDIO_RECORD_WARNING";
  return "AUDIO_RECORD_MESSAGE";
}

// Maps kSilence to 0 and a level of 0 to the full height, clamping what lies outside: -80 is (-80
// + 160) / 160 = 0.5, so a picture 60 high shows 30.
double QZAudioRecordView::levelHeight(double imageHeight) const {
  const double part = std::clamp((static_cast<double>(currentVolume_) - kSilence) / -kSilence, 0.0, 1.0);
  return part * imageHeight;
}

void QZAudioRecordView::drawRect(GraphicsContext& g, const Rect&) {
  const Color white = Color::whiteColor();
  g.setFillColor(white);
  g.drawTextAtPoint(secondsText(), Font::systemFontOfSize(15), white, {20, 20});

  if (auto bg = stretched("audio_record_indicator_bg_v3")) bg->drawInRect(g, {kBarX, kBarY, kBarWidth, kBarHeight});
  // 15 seconds fill 15 * 142 / 60 = 35.5 of the bar; from 60 seconds on it stays full at 142.
  const double filled = std::clamp(static_cast<double>(duration_), 0.0, kFullBarSeconds) * kBarWidth / kFullBarSeconds;
  if (auto fg = stretched("audio_record_indicator_fg_v3"); fg && filled > 0)
    fg->drawInRect(g, {kBarX, kBarY, filled, kBarHeight});
  if (auto mark = Image::imageNamed("audio_record_60s_v3")) mark->drawAtPoint(g, {170, 23});

  const double width = bounds().width();
  double iconBottom = kIconTop;
  if (auto icon = Image::imageNamed(iconName())) {
    icon->drawAtPoint(g, {(width - icon->size().width) / 2, kIconTop});
    iconBottom = kIconTop + icon->size().height;
  }
  if (recordViewShow_) {
    if (auto level = Image::imageNamed("audio_record_volume_v3")) {
      const double vh = level->size().height, h = levelHeight(vh);
      if (h > 0) {
        g.saveGState();
        // The level picture is drawn whole with its bottom on the icon's, and the clip lets only
        // its lowest h points through. The state is restored afterwards, or the hint below would
        // be clipped away too.
        g.clipToRect({0, iconBottom - h, width, h});
        level->drawAtPoint(g, {(width - level->size().width) / 2, iconBottom - vh});
        g.restoreGState();
      }
    }
  }

  const std::string hint = platform::Bundle::mainBundle()->localizedString(hintKey());
  const Font font = Font::systemFontOfSize(16);
  const Color colour = cancelViewShow_ ? Color::redColor() : Color(174 / 255.0, 174 / 255.0, 174 / 255.0, 1);
  const Size size = TextMeasurer::sizeWithFont(hint, font);
  g.drawTextAtPoint(hint, font, colour, {(width - size.width) / 2, bounds().height() - 15 - size.height});
}
