/*
 * Declares the recording page as one object that listens to two sources: the capture manager,
 * which reports recording events and progress, and the player manager, which reports the playback
 * of the clip. The button actions and those callbacks share the video path, the duration, the
 * cancel flag and the views. The result leaves through a weakly held delegate, as a flag and the
 * path.
 */
#pragma once
// The page on which the user records one clip (2 to 30 seconds), watches
// it, saves it to the album and uses it or leaves. It never dismisses
// itself.
//
// States: preparing (until the recorder is set up, 0.1 s after loading)
// -> ready (shutter enabled) -> recording, first 2 s (shutter disabled)
// -> recording (shutter enabled, the notice from 25 s) -> stopping (camera
// paused) -> finished (save, use and play shown; the shutter stays off).
#include "media/QZVideoCaptureManager.h"
#include "media/QZVideoCaptureManagerDelegate.h"
#include "media/QZVideoPickerViewDelegate.h"
#include "media/QZVideoPlayerManagerDelegate.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QZVideoPickerViewController : public platform::ui::ViewController,
                                    public QZVideoCaptureManagerDelegate,
                                    public QZVideoPlayerManagerDelegate {
 public:
  // All three limits are seconds. With the notice starting at 25 of 30, the countdown begins at 5
  // seconds left.
  static constexpr float kMaxSeconds = 30, kMinSeconds = 2, kNoticeFromSeconds = 25;
  // The player page tags its play area 10002 as well, the same number as the shutter here, so a
  // tag names one view only inside its own page.
  static constexpr int kTorchTag = 10001, kShutterTag = 10002, kCameraToggleTag = 10003;
  static constexpr const char* kNoMicrophoneTitle = "无法录制视频";
  static constexpr const char* kNoMicrophoneFormat = "请在设备的“设置-隐私-麦克风”选项中，允许%@访问麦克风";
  static constexpr const char* kApplicationName = "iBrenx";
  static constexpr const char* kOkTitle = "确定";
  static constexpr const char* kHintIdle = "按下按钮开始拍摄";
  static constexpr const char* kHintRecording = "正在拍摄,再次按下按钮结束拍摄";
  // Takes one whole number, which is why showNoticeViewWithTime works with an int and not with the
  // float seconds of the other methods.
  static constexpr const char* kNoticeFormat = "还剩%d秒";
  static constexpr const char* kSaved = "保存成功";
  static constexpr const char* kSaveFailed = "保存失败";

  static std::shared_ptr<QZVideoPickerViewController> initWithVideoPath(const std::string& path);

  // Weak, so the page does not keep its receiver alive. Lock it for each use; once the receiver is
  // gone there is nobody to report to.
  std::weak_ptr<QZVideoPickerViewDelegate> delegate;
  // Refers to the page's own string, so copy it if it must outlive the page.
  const std::string& videoPath() const { return videoPath_; }
  const std::shared_ptr<QZVideoCaptureManager>& videoCapture() const { return videoCapture_; }
  unsigned videoDuration() const { return videoDuration_; }
  bool isCancel() const { return isCancel_; }
  bool recordPermissionGranted() const { return recordPermissionGranted_; }

  const std::shared_ptr<platform::ui::Button>& shutterButton() const { return shutter_; }
  const std::shared_ptr<platform::ui::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<platform::ui::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<platform::ui::Button>& torchButton() const { return torch_; }
  const std::shared_ptr<platform::ui::Button>& cameraToggle() const { return cameraToggle_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::ui::Label>& hintLabel() const { return hintLabel_; }
  const std::shared_ptr<platform::ui::Label>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::ui::Label>& overTimeHintView() const { return notice_; }
  const std::shared_ptr<platform::ui::View>& playView() const { return playView_; }
  const std::shared_ptr<platform::ui::View>& previewView() const { return previewView_; }

  void toggleCapture();
  void saveVideo();
  void sendVideo();
  void cancelCapture();
  void switchCamera();
  void toggleTorch();
  void playVideo();
  void initComponent();
  void showHintLabel(bool show);
  void showSizeLabel(bool show);
  std::string videoSize() const;
  // Needs no page, so any byte count can be turned into text without a recording.
  static std::string videoSizeText(unsigned long long bytes);
  void setCaptureEnable(bool enable);
  void setRECBlink(bool blink);
  void updateTimeLabel(float seconds);
  void showNoticeViewWithTime(int seconds);
  void toggleTorchButton();
  void captureFinish();

  void viewDidLoad() override;

  // Both start events are ignored, so no change of the page's state can depend on them.
  void recordingWillStart() override {}
  void recordingDidStart() override {}
  void recordingWillStop() override;
  void recordingDidStop() override {}
  void captureManagerRecordingFinished(QZVideoCaptureManager&) override;
  // Recording progress comes as a fraction, while currentTimeOfVideo below gets seconds; the two
  // values must not be mixed.
  void captureManagerCaptureProgress(QZVideoCaptureManager&, float fraction) override;
  // Be ready for null: QZVideoPlayerController passes nullptr through this same callback when its
  // back button is pressed.
  void videoPlayFinished(QZVideoPlayerManager*) override;
  void currentTimeOfVideo(float seconds) override;

 private:
  void setupViews();
  std::shared_ptr<QZVideoPickerViewController> self();
  void finishWith(bool used);

  std::string videoPath_;
  std::shared_ptr<QZVideoCaptureManager> videoCapture_;
  unsigned videoDuration_ = 0;
  bool isCancel_ = false;
  bool recordPermissionGranted_ = false;
  // The views, buttons and labels start as null pointers and the getters return them unchecked, so
  // a caller that asks before they are built gets null.
  std::shared_ptr<platform::ui::View> topView_, bottomView_, previewView_, playView_, hudShowView_;
  std::shared_ptr<platform::ui::Button> shutter_, saveButton_, sendButton_, torch_, cameraToggle_, playButton_;
  std::shared_ptr<platform::ui::Label> sizeLabel_, timeLabel_, hintLabel_, recLabel_, playTimeLabel_, notice_;
  std::shared_ptr<platform::ui::ImageView> recImageView_, loadingView_;
  std::shared_ptr<platform::Timer> blinkTimer_;
};
