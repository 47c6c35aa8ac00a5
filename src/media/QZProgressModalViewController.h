#pragma once
// One attachment: fetched through the download manager with its progress,
// then shown in the document preview (text as plain text), and handed to
// another application from the bar.
//
// States: previewing (the preview visible) for a record on the device;
// otherwise waiting (empty preview) until the manager reports state 1,
// downloading (icon, name, progress) until 2 (preview), 3 (banner, close)
// or 4 (close). Leaving mid-download asks first; closing always takes the
// screen's listener holder off the manager.
#include "media/QZDownloadListener.h"
#include "media/QZMockDownloadListener.h"
#include "platform/device/DocumentInteraction.h"
#include "platform/media/DocumentPreviewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZDownload;
class QZProgressView;

class QZProgressModalViewController : public platform::ui::ViewController,
                                      public QZDownloadListener,
                                      public platform::media::PreviewDataSource,
                                      public platform::media::PreviewDelegate,
                                      public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kTitle = "附件下载";
  static constexpr const char* kPreviewableExtensions = "doc.docx.xls.xlsx.ppt.pptx.pdf.txt.pps.ppsx";
  static constexpr unsigned long long kSizeNoticeBytes = 10485760;
  static constexpr const char* kDownloadErrorKey = "DOWNLOAD_ERROR_HAPPEN";
  static constexpr const char* kSizeNoticeKey = "SIZE_OVER_%dM_NOTIFICATION";
  static constexpr const char* kCancelWarningKey = "CANCLE_DOWNLOAD_WARNING";
  static constexpr const char* kErrorTitleKey = "EORROR_HAPPEN";
  static constexpr const char* kUnsupportedKey = "FORMAT_UNSUPPOTED_ERROR";

  static std::shared_ptr<QZProgressModalViewController> initWithDownload(std::shared_ptr<QZDownload> download);
  // For a document whose file is on the device already.
  static std::shared_ptr<QZProgressModalViewController> initWithDownLoadedDownload(std::shared_ptr<QZDownload> download);
  ~QZProgressModalViewController() override;

  const std::shared_ptr<QZDownload>& download() const { return download_; }
  bool isDownLoaded() const { return isDownLoaded_; }
  const std::shared_ptr<platform::ui::View>& backView() const { return backView_; }
  const std::shared_ptr<platform::ui::Label>& fileNameLabel() const { return fileNameLabel_; }
  const std::shared_ptr<QZProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::ui::Label>& percentLabel() const { return percentLabel_; }
  const std::shared_ptr<platform::ui::Label>& currentVolumeLabel() const { return currentVolumeLabel_; }
  const std::shared_ptr<platform::ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<platform::ui::Button>& openAsBtn() const { return openAsBtn_; }
  const std::shared_ptr<platform::media::DocumentPreviewController>& preview() const { return preview_; }
  const std::shared_ptr<platform::ui::View>& loadingView() const { return loadingView_; }
  // The text shown for a text file (after its decoding), if any.
  const std::optional<std::string>& shownText() const { return shownText_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void downloadStateDidChange(const std::shared_ptr<QZDownload>& download) override;
  void downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;

  void reviewDownload(const std::shared_ptr<QZDownload>& download);
  void startDownloading();
  void updateDisplayWithProgressMonitor(const std::shared_ptr<QZRequestProgressMonitor>& monitor);
  static bool downloadCanOpened(const std::shared_ptr<QZDownload>& download);
  void openfile(const std::shared_ptr<QZDownload>& download);
  bool reviewWithAnotherApp();
  void back();
  void dismissSelf();
  // Text files: UTF-8, then GB 18030, code page 936 and GB 2312; nothing
  // when none reads them.
  static std::optional<std::string> decodeText(const std::string& bytes);

  int numberOfPreviewItemsInPreviewController(platform::media::DocumentPreviewController&) override;
  std::string previewControllerPreviewItemAtIndex(platform::media::DocumentPreviewController&, int) override;
  void previewControllerDidStartLoad(platform::media::DocumentPreviewController&) override;
  void previewControllerDidFinishLoad(platform::media::DocumentPreviewController&) override;
  void previewControllerDidFailLoadWithError(platform::media::DocumentPreviewController&, const platform::Error&) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 protected:
  QZProgressModalViewController() = default;

 private:
  void setBackgroud();
  void setWeibView();
  void setDownloadingUI();
  void setNavBarItem();
  void setupDocumentControllerWithURL(const std::string& url);
  void showPreview();
  void setButtonsEnabled(bool enabled);

  std::shared_ptr<QZDownload> download_;
  std::shared_ptr<platform::ui::View> backView_;
  std::shared_ptr<platform::ui::ImageView> fileTypeIconImageView_;
  std::shared_ptr<platform::ui::Label> fileNameLabel_;
  std::shared_ptr<QZProgressView> progressView_;
  std::shared_ptr<platform::ui::Label> percentLabel_, currentVolumeLabel_;
  std::shared_ptr<platform::ui::Button> backBtn_, openAsBtn_;
  std::shared_ptr<platform::media::DocumentPreviewController> preview_;
  std::shared_ptr<platform::ui::View> loadingView_;
  std::weak_ptr<QZMockDownloadListener> mockDownloadListener_;
  std::shared_ptr<platform::device::DocumentInteraction> docInteractionController_;
  std::shared_ptr<platform::ui::AlertView> cancelAlert_;
  // The file the preview shows: the record's file or the error page.
  std::string shownPath_;
  std::optional<std::string> shownText_;
  bool isDownLoaded_ = false;
};
