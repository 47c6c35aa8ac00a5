/*
 * Declares a view controller that also serves as the data source of its embedded preview and the
 * delegate of its menu. The factory stores path and extension; viewDidLoad then leads to either
 * shownText_ or showsFile_ being set, which decides whether the preview gets decoded text or a
 * file URL. A caller that wants favouriting to name a file must also call setFile.
 */
#pragma once
// A downloaded document-service file shown inside the application (text as
// plain text in its encoding), with a menu to add it to the user's
// favourites or to hand it to another application.
#include "lorvist_common/net/JXWbClient.h"
#include "media/FileModel.h"
#include "platform/device/DocumentInteraction.h"
#include "platform/media/DocumentPreviewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class JXFilePreviewViewController : public platform::ui::ViewController,
                                    public platform::media::PreviewDataSource,
                                    public platform::ui::ActionSheetDelegate {
 public:
  // The two menu titles are also what actionSheetClickedButtonAtIndex compares, so menu and
  // handler must keep using the same constants.
  static constexpr const char* kStowTitle = "收藏";
  static constexpr const char* kOpenElsewhereTitle = "其他应用打开";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kStowingText = "收藏中...";
  static constexpr const char* kStowedText = "收藏成功";
  static constexpr const char* kStowFailedTitle = "收藏失败";
  static constexpr const char* kFirstStowTitle = "收藏成功！";
  static constexpr const char* kFirstStowMessage = "请在应用中【我的文件】－【我收藏的】中查看。";
  static constexpr const char* kGotIt = "知道了";
  static constexpr const char* kFine = "好的";
  // Key of the stored flag that the first-time message has been shown. Under another key that
  // message would appear once more.
  static constexpr const char* kStowGuideKey = "FILE_DETAIL_STOW_GUIDE";

  static std::shared_ptr<JXFilePreviewViewController> initWithFilePathAndFileExt(const std::string& filePath,
                                                                                 const std::string& fileExt);

  const std::string& filePath() const { return filePath_; }
  const std::string& fileExt() const { return fileExt_; }
  const std::shared_ptr<FileModel>& file() const { return file_; }
  // The factory leaves file_ null; stowFile reads its id at the moment of the request.
  void setFile(std::shared_ptr<FileModel> file) { file_ = std::move(file); }
  // Null until viewDidLoad has run.
  const std::shared_ptr<platform::media::DocumentPreviewController>& preview() const { return preview_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud() const { return hud_; }
  const std::shared_ptr<platform::ui::ActionSheet>& menu() const { return menu_; }
  // The text shown for a text file, once decoded.
  const std::optional<std::string>& shownText() const { return shownText_; }

  void viewDidLoad() override;
  void back();
  void moreOperation();
  void stowFile();
  void stowFileDidReceivedResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);
  bool reviewWithAnotherApp();
  // Text files: UTF-8, then GB 18030, then GBK; nothing when none reads them.
  static std::optional<std::string> decodeText(const std::string& bytes);

  int numberOfPreviewItemsInPreviewController(platform::media::DocumentPreviewController&) override;
  std::string previewControllerPreviewItemAtIndex(platform::media::DocumentPreviewController&, int) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;

 protected:
  // Protected so that instances come from the factory inside a shared_ptr, which shared_from_this
  // needs.
  JXFilePreviewViewController() = default;

 private:
  std::string filePath_, fileExt_;
  std::shared_ptr<FileModel> file_;
  std::shared_ptr<platform::media::DocumentPreviewController> preview_;
  std::shared_ptr<platform::ui::Button> backButton_, openAsBtn_;
  // Held here so it outlives the call that presents its menu, and reused for the same URL.
  std::shared_ptr<platform::device::DocumentInteraction> docInteractionController_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  // Kept in a member so the client lives on while its request is pending.
  std::shared_ptr<JXWbClient> wbClient_;
  std::shared_ptr<platform::ui::ActionSheet> menu_;
  std::optional<std::string> shownText_;
  // True once the preview may ask for the file by URL; until then the item count is 0.
  bool showsFile_ = false;
};
