/*
 * Presents one file on a screen of its own, made by initWithFile and given its flags by the caller
 * before it is pushed. The screen is itself the receiver of the cloud client's events. Progress
 * comes in through setProgress, and the end of a download through one of the two download
 * callbacks. The two callbacks for plain requests do nothing.
 */
#pragma once
// One document-service file: its kind, name and size, a download into the
// user's files folder with its progress, and then an open button (or, for
// a kind the module cannot show, a disabled "已下载" with a tip).
//
// States: not downloaded (download button) --download--> downloading (bar,
// percent) --success--> downloaded (open button); a failure or leaving the
// screen goes back to not downloaded, and the next try resumes.
#include "lorvist_common/net/JXCloudClient.h"
#include "media/FileModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// A forward declaration is enough here, since the class is used only behind a shared_ptr.
class QZProgressView;

class JXFileDetailViewController : public platform::ui::ViewController,
                                   public QZCloudAPIDelegate,
                                   public JXCloudProgressDelegate {
 public:
  static constexpr const char* kTitle = "文件详情";
  static constexpr const char* kDownloadTitle = "下载";
  static constexpr const char* kOpenTitle = "打开文件";
  static constexpr const char* kDownloadedTitle = "已下载";
  static constexpr const char* kUnsupportedTip = "暂不支持预览此类文件";
  static constexpr const char* kFooterFormat = "登录网页版%@即可在电脑上下载和查看附件";
  static constexpr const char* kModuleName = "iBrenx";
  // Rounds to a whole number, and the doubled sign prints one percent sign. The value must already
  // be on a scale of 0 to 100: 42.4 prints "已下载42%", while 0.424 would print "已下载0%".
  static constexpr const char* kPercentFormat = "已下载%0.0f%%";
  static constexpr const char* kFailedTitle = "下载失败";
  static constexpr const char* kBrokenFileMessage = "此文件已损坏，或此文件是一个空文件";
  static constexpr const char* kNetworkMessage = "您的网络异常，请检查网络后重试";
  static constexpr const char* kServiceMessage = "服务异常，请稍后重试";
  static constexpr const char* kOkay = "确定";
  static constexpr const char* kGuideKey = "FILE_DETAIL_SEND_GUIDE";

  // Accepts null and puts an empty model in its place, so file() can be used without a null check
  // on the screen it returns. It also hides the bottom bar for the time the screen is pushed.
  static std::shared_ptr<JXFileDetailViewController> initWithFile(std::shared_ptr<FileModel> file);

  const std::shared_ptr<FileModel>& file() const { return file_; }
  const std::shared_ptr<JXCloudClient>& client() const { return client_; }
  bool isSpeciaFile() const { return isSpeciaFile_; }
  void setIsSpeciaFile(bool special) { isSpeciaFile_ = special; }
  bool bShouldNotPopToRootVC() const { return bShouldNotPopToRootVC_; }
  // The folder list sets this to true on the detail screens it pushes.
  void setBShouldNotPopToRootVC(bool b) { bShouldNotPopToRootVC_ = b; }
  bool isFromJSBridge() const { return isFromJSBridge_; }
  void setIsFromJSBridge(bool b) { isFromJSBridge_ = b; }
  bool isDownloading() const { return isDownloading_; }

  const std::shared_ptr<platform::ui::ImageView>& thumbnailPic() const { return thumbnailPic_; }
  const std::shared_ptr<platform::ui::Label>& fileName() const { return fileName_; }
  const std::shared_ptr<platform::ui::Label>& fileSize() const { return fileSize_; }
  const std::shared_ptr<QZProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::ui::Label>& percentLabel() const { return percentLabel_; }
  const std::shared_ptr<platform::ui::Button>& downloadBtn() const { return downloadBtn_; }
  const std::shared_ptr<platform::ui::Button>& openBtn() const { return openBtn_; }
  const std::shared_ptr<platform::ui::Label>& unSupportTip() const { return unSupportTip_; }
  const std::shared_ptr<platform::ui::Label>& footer() const { return footer_; }
  // The first-use tips while they are over the window.
  std::shared_ptr<platform::ui::ImageView> shownGuide() const;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void downloadBtnClick();
  void openBtnClick();
  void setProgress(float progress) override;
  std::shared_ptr<platform::ui::ImageView> guideLayer();
  void removeGuideLayer();
  // The failure alert's message for an error of the HTTP client.
  static std::string failureMessageForError(const std::optional<platform::Error>& error);

  // Empty on purpose of the interface: the outcome of a plain request changes nothing on this
  // screen.
  void QZCloudAPIDidFinishedRequestWithResponeString(JXCloudClient&, const std::string&) override {}
  void QZCloudAPIDidFailedRequestWithError(JXCloudClient&, const std::optional<platform::Error>&) override {}
  void QZCloudAPIDidFinishedDownloadWithDownloadPath(JXCloudClient& client, const std::string& path) override;
  void QZCloudAPIDidFailedDownloadWithError(JXCloudClient& client, const std::optional<platform::Error>& error) override;

 protected:
  // Protected, so outside code has to go through initWithFile. That way the screen is owned by a
  // shared_ptr from the start and has its file before the view loads.
  JXFileDetailViewController() = default;

 private:
  void showDisabledDownloaded();
  void backToNotDownloaded();

  // Set before the view loads and not null after initWithFile; viewDidLoad depends on both.
  std::shared_ptr<FileModel> file_;
  std::shared_ptr<JXCloudClient> client_;
  std::shared_ptr<platform::ui::ImageView> thumbnailPic_, guideLayer_;
  std::shared_ptr<platform::ui::Label> fileName_, fileSize_, percentLabel_, unSupportTip_, footer_;
  std::shared_ptr<QZProgressView> progressView_;
  std::shared_ptr<platform::ui::Button> downloadBtn_, openBtn_;
  // All flags start false, so a caller sets just the ones that differ for its case.
  bool isSpeciaFile_ = false, bShouldNotPopToRootVC_ = false, isFromJSBridge_ = false, isDownloading_ = false;
};
