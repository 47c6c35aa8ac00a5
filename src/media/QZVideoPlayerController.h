#pragma once
// The full-screen video page on the shared player. Two roads:
//  - a local file (`setLocalFileURL`): it plays at once; the end goes to
//    `delegate` when one is set, else the page closes itself;
//  - a status's video attachment (`setAttachments` and `setDataId` before
//    it is shown): the download record is found or started through the
//    download manager, its progress shown, and the file played once there.
// Attachment road: waiting (loading picture) -> downloading (progress area)
// -> playing (play area) -> closed; downloading -> failed (failure label; a
// tap anywhere loads again) -> downloading. The page closes once, however
// often the end is reported. Main thread only.
#include "media/QZDownloadListener.h"
#include "media/QZMockDownloadListener.h"
#include "media/QZVideoPlayerManagerDelegate.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAttachment;
class QZDownload;

class QZVideoPlayerController : public platform::ui::ViewController,
                                public QZVideoPlayerManagerDelegate,
                                public QZDownloadListener {
 public:
  using Attachments = std::vector<std::shared_ptr<QZAttachment>>;

  static constexpr const char* kTitle = "视频";
  static constexpr const char* kLoadingFormat = "视频加载中 %@";
  static constexpr const char* kFailureText = "视频加载失败，点击任意位置重新加载";
  static constexpr const char* kSizeFormat = "%dkb";
  static constexpr const char* kTimeFormat = "0:%02i";
  static constexpr int kPlayAreaTag = 10002;
  static constexpr const char* kModalViewShowNotification = "QZModalViewShowNotification";
  static constexpr const char* kModalViewHideNotification = "QZModalViewHideNotification";
  // The phone's cross-dissolve modal transition, kept for the presenter.
  static constexpr int kCrossDissolveTransition = 2;

  // Registers the page's listener with the shared download manager.
  static std::shared_ptr<QZVideoPlayerController> init();
  ~QZVideoPlayerController() override;

  // The creator that wants the end report instead of the page closing.
  std::weak_ptr<QZVideoPlayerManagerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<QZVideoPlayerManagerDelegate> d) { delegate_ = std::move(d); }
  const std::string& localFileURL() const { return localFileURL_; }
  // Starts playing the file.
  void setLocalFileURL(const std::string& path);
  // The owner's "attachments" property as it was kept: a list of objects
  // with "fileId", "filename" (or "fileName"), "contentType", "url" and
  // "fileSize".
  const platform::Value& attachments() const { return attachments_; }
  void setAttachments(platform::Value attachments) { attachments_ = std::move(attachments); }
  const platform::Value& dataId() const { return dataId_; }
  void setDataId(platform::Value id) { dataId_ = std::move(id); }
  // The owner's id as text (a number as its digits; nothing otherwise).
  std::optional<std::string> dataIdText() const;
  // The kept attachments as records: entries that are no object are left
  // out, fields of the wrong type read as empty; nothing when none is left.
  static std::shared_ptr<Attachments> attachmentRecords(const platform::Value& attachments);

  const std::shared_ptr<platform::ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<QZMockDownloadListener>& listener() const { return listener_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ui::ImageView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<platform::ui::View>& hintView() const { return hintView_; }
  const std::shared_ptr<platform::ui::ProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::ui::Label>& percentLabel() const { return percentLabel_; }
  const std::shared_ptr<platform::ui::Label>& failureLabel() const { return failureLabel_; }
  const std::shared_ptr<platform::ui::Label>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
  // The play area, made when playing starts.
  const std::shared_ptr<platform::ui::View>& playView() const { return playView_; }
  unsigned videoDuration() const { return videoDuration_; }
  const std::shared_ptr<QZDownload>& download() const { return download_; }
  bool isLoading() const { return isLoading_; }
  double topY() const { return topY_; }
  int modalTransitionStyle() const { return kCrossDissolveTransition; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Loads the attachment (once while a load runs).
  void loadVideo();
  void startPlay(const std::string& path);
  // Full screen, or back to 240 x 320.
  void switchVideoSize();
  void backToPreView();
  void showProgress(bool show);
  void startDownloading();
  void updateSizeLabel(float bytes);
  void updateTimeLabel(float seconds);
  void updateDisplayWithProgressMonitor(const std::shared_ptr<QZRequestProgressMonitor>& monitor);

  void downloadStateDidChange(const std::shared_ptr<QZDownload>& download) override;
  void downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;
  void currentTimeOfVideo(float seconds) override;
  void videoPlayFinished(QZVideoPlayerManager* manager) override;

 private:
  std::shared_ptr<QZVideoPlayerController> self();
  void unregisterListener();
  platform::ui::Rect smallPlayFrame();

  std::weak_ptr<QZVideoPlayerManagerDelegate> delegate_;
  std::string localFileURL_;
  platform::Value attachments_, dataId_;
  std::shared_ptr<platform::ui::Button> backBtn_;
  std::shared_ptr<QZMockDownloadListener> listener_;
  std::shared_ptr<platform::ui::ImageView> backgroundView_, thumbnailView_;
  std::shared_ptr<platform::ui::View> hintView_, playView_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::Label> percentLabel_, failureLabel_, sizeLabel_, timeLabel_;
  std::shared_ptr<QZDownload> download_;
  unsigned videoDuration_ = 1;
  bool isLoading_ = false, dismissing_ = false, listening_ = false;
  double topY_ = 0;
};
