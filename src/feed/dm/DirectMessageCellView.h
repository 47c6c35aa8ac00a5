/*
 * Keeps the labels, the image view and the spinner of one row as shared pointers and hands them
 * out through const getters, so outside code can change the views but not swap them. A caller
 * fills the row through updateWithDMThread.
 */
#pragma once
// The words of a thread row: the subject, a one-line summary of the latest
// message (or of how the newest unsent one is getting on) and the time.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class QZDMThread;

namespace platform::ui {
// A forward declaration is enough here because the spinner is held only by shared pointer; code
// that calls into it has to include its header.
class ActivityIndicatorView;
}

class DirectMessageCellView : public platform::ui::View {
 public:
  static std::shared_ptr<DirectMessageCellView> initWithFrame(const platform::ui::Rect& frame);

  void updateWithDMThread(const std::shared_ptr<QZDMThread>& thread);
  bool highlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& summaryLabel() const { return summaryLabel_; }
  const std::shared_ptr<platform::ui::Label>& lastDateLabel() const { return lastDateLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& failedImageView() const { return failedImageView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const {
    return activityIndicatorView_;
  }

  static constexpr const char* kFailedImage = "dm_thread_cell_unsend_audio_cell_v2";
  static constexpr const char* kMeKey = "ME";
  static constexpr const char* kSentText = "发送成功";

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_, summaryLabel_, lastDateLabel_;
  std::shared_ptr<platform::ui::ImageView> failedImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  // Starts false, so a new row counts as not highlighted until setHighlighted is called.
  bool highlighted_ = false;
};
