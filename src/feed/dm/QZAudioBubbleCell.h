#pragma once
// The row of one voice message: avatar and name, an optional time stamp,
// a bubble as wide as the voice is long, the speaker that moves while the
// voice plays, the length, a spinner while it loads or is sent, a warning
// after a failed send and a dot on others' voices not yet heard.
//
//   state 0 idle: length            tap plays
//         1 loading: spinner        tap does nothing
//         2 playing: length, speaker animated, tap stops
//         4 failed (own): warning   tap on the warning: the delegate
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "media/QZDownloadListener.h"
#include "platform/core/KeyValueObservable.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZAudioBubbleCell;
class QZDMMessage;
class QZMockDownloadListener;
namespace platform {
struct Notification;
}

class QZAudioBubbleCellDelegate {
 public:
  virtual ~QZAudioBubbleCellDelegate() = default;
  virtual void audioBubbleCellTapInSpeaker(QZAudioBubbleCell& cell) = 0;
  virtual void audioBubbleCellTapInWarning(QZAudioBubbleCell& cell) = 0;
};

class QZAudioBubbleCell : public platform::ui::TableViewCell, public QZDownloadListener {
 public:
  static constexpr int kStateLoading = 1, kStatePlaying = 2, kStateFailed = 4;
  static constexpr double kMaxBubbleWidth = 208, kMinBubbleWidth = 104;
  static constexpr const char* kNeedStampKey = "qzdmmessage_is_need_stamp";

  static std::shared_ptr<QZAudioBubbleCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
  using platform::ui::TableViewCell::TableViewCell;
  ~QZAudioBubbleCell() override;

  const std::shared_ptr<QZDMMessage>& message() const { return message_; }
  void setMessage(const std::shared_ptr<QZDMMessage>& message);
  std::shared_ptr<QZAudioBubbleCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZAudioBubbleCellDelegate> d) { delegate_ = std::move(d); }

  // The row's height; decides and marks the time stamp of the message.
  static double heightForAudioInMessage(const std::shared_ptr<QZDMMessage>& message, double interval);
  // The bubble's width for a voice of that many seconds.
  static double bubbleWidthForDuration(double duration);
  // The length text: whole seconds rounded up, then the double prime.
  static std::string durationText(double duration);

  void turnOnState(int bits);
  void turnOffState(int bits);
  void updateState();
  int state() const { return state_; }
  bool postByMyself() const { return postByMyself_; }
  double duration() const { return duration_; }
  void loadAudio();
  void updateTimeLabelWithAudioPath(const std::string& path);
  // A tap at a point of the cell.
  void tapAtPoint(platform::ui::Point p);
  void tap(platform::ui::GestureRecognizer& g);
  void showUserProfile();

  void downloadStateDidChange(const std::shared_ptr<QZDownload>& download) override;
  void downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>&) override {}

  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& createdAtLabel() const { return createdAtLabel_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& speakerImageView() const { return speakerImageView_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& warningImageView() const { return warningImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& unreadImageView() const { return unreadImageView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& loadingIndicatorView() const { return loadingIndicatorView_; }

  void layoutSubviews() override;

 private:
  void build();
  void refreshDisplay();
  void audioStartPlay(const platform::Notification& n);
  void audioStopPlay(const platform::Notification& n);

  std::shared_ptr<QZDMMessage> message_;
  platform::KeyValueObservation stateObservation_;
  std::weak_ptr<QZAudioBubbleCellDelegate> delegate_;
  std::shared_ptr<QZMockDownloadListener> listener_;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> createdAtLabel_, nameLabel_, timeLabel_;
  std::shared_ptr<platform::ui::ImageView> bgImageView_, speakerImageView_, warningImageView_, unreadImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingIndicatorView_;
  bool postByMyself_ = false;
  int state_ = 0;
  double duration_ = 0;
};
