#pragma once
// The rounded, half-transparent panel the direct-message thread shows while
// the record button is held: the seconds, a bar filling towards 60 s, a
// microphone with the input level and a hint; a cancel look while the finger
// is off the button and a warning look after a take that was too short. It
// draws everything itself.
#include "platform/ui/View.h"

#include <string>

class QZAudioRecordView : public platform::ui::View {
 public:
  static constexpr double kWidth = 220, kHeight = 231;
  static constexpr float kSilence = -160, kStartVolume = -150;

  static std::shared_ptr<QZAudioRecordView> audioRecordView();

  void startRecord();
  void setDuration(float seconds);
  // Redraws only when the level changed; the interval is not used.
  void setVolumeAndInterval(float volume, float interval);
  void showOrHiddeCancelMessage(bool show);
  // A take under two seconds turns to the warning look.
  void endRecord();

  float duration() const { return duration_; }
  float currentVolume() const { return currentVolume_; }
  bool recordViewShow() const { return recordViewShow_; }
  bool cancelViewShow() const { return cancelViewShow_; }
  bool warningViewShow() const { return warningViewShow_; }
  // What the panel shows now.
  std::string secondsText() const;
  std::string iconName() const;
  std::string hintKey() const;
  // The visible height of the level picture of height `imageHeight`.
  double levelHeight(double imageHeight) const;
  int redraws() const { return redraws_; }

  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

 private:
  void onlyShow(bool record, bool cancel, bool warning);
  void redraw();

  float duration_ = 0, currentVolume_ = kStartVolume;
  bool recordViewShow_ = false, cancelViewShow_ = false, warningViewShow_ = false;
  int redraws_ = 0;
};
