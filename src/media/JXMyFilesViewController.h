#pragma once
// The user's own files: the document categories over a paged list of the
// recent documents. Opened from the chat to pick documents and send them
// into it (a send bar over every list pushed from here), or to browse.
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "lorvist_common/net/JXWbClient.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JXMyFilesViewController;

class AppsClient;
class DocumentFileModel;
class PersonSimpleDataModel;
namespace platform::ui {
class ProgressHud;
}

// What the document lists ask of whoever owns the mode and the picks. Each
// call is optional: an owner that does not answer is as if absent.
class JXMyFilesViewControllerDelegate {
 public:
  virtual ~JXMyFilesViewControllerDelegate() = default;
  // The mode: true preview, false send; nothing when not answered.
  virtual std::optional<bool> isPreviewModel() { return std::nullopt; }
  // The mode switch was pressed; false when not answered.
  virtual bool fileModelChanged() { return false; }
  // Whether the document is picked; nothing when not answered.
  virtual std::optional<bool> fileChecked(const std::shared_ptr<DocumentFileModel>&) { return std::nullopt; }
  // Whether fileDidSelected and fileDidReomved are answered.
  virtual bool answersFileSelection() const { return false; }
  virtual void fileDidSelected(const std::shared_ptr<DocumentFileModel>&) {}
  virtual void fileDidReomved(const std::shared_ptr<DocumentFileModel>&) {}
  // Asked of the chat that opened the my-files screen: one picked file in the
  // file-message form, and the sending state around the walk back to it.
  virtual void sendShareFile(const platform::Value&) {}
  virtual void setIsSendingFile(bool) {}
};

// The web view that opened the screen for its "selectFile" call: the
// confirmed picks, in picking order.
class JXMyFilesViewControllerJSBridgeDelegate {
 public:
  virtual ~JXMyFilesViewControllerJSBridgeDelegate() = default;
  virtual void theSelectedFiles(const std::vector<std::shared_ptr<DocumentFileModel>>& files) = 0;
};

class JXMyFilesViewController : public platform::ui::ViewController,
                                public JXMyFilesViewControllerDelegate,
                                public QZRefreshTableViewDataSource,
                                public QZRefreshTableViewDelegate {
 public:
  using Files = std::vector<std::shared_ptr<DocumentFileModel>>;

  static constexpr const char* kTitle = "我的文件";
  static constexpr const char* kPickTitle = "选择文件";
  static constexpr const char* kToSendMode = "发送模式";
  static constexpr const char* kToPreviewMode = "预览模式";
  static constexpr const char* kSend = "发送";
  static constexpr const char* kConfirm = "确认";
  static constexpr const char* kRecentHeader = "     最近文件";
  static constexpr const char* kNoRecent = "暂无最近文件";
  static constexpr const char* kRecentFailed = "获取最近文件失败，轻触重新加载";
  static constexpr const char* kRecentType = "recent";
  static constexpr int kPageSize = 20;
  static constexpr double kSendBarHeight = 55;
  // The file-transfer assistant: the public account "传文件到电脑" chats with.
  static constexpr const char* kFileAssistantId = "JX-0060b6fb-b5e9-4764-a36d-e3be66276586";
  static constexpr const char* kFileAssistantWorking = "处理中...";
  static constexpr const char* kAlertTitle = "提醒";
  static constexpr const char* kNetworkAlert = "网络有问题，请检测网络连接。";
  static constexpr const char* kAlertButton = "确定";

  // Source type 0 picks files to send into the delegate's chat; 1 browses.
  static std::shared_ptr<JXMyFilesViewController> initWithDelegateSourceType(
      std::weak_ptr<JXMyFilesViewControllerDelegate> delegate, int sourceType);
  ~JXMyFilesViewController() override;

  int sourceType() const { return sourceType_; }
  int fromType() const { return sourceType_; }
  std::shared_ptr<JXMyFilesViewControllerDelegate> delegate() const { return delegate_.lock(); }
  bool allowSend() const { return allowSend_; }
  const Files& recentlyFiles() const { return recentlyFiles_; }
  const Files& selectedFiles() const { return selectedFiles_; }
  int currentIndex() const { return currentIndex_; }
  bool isGetting() const { return isGetting_; }
  bool isSucced() const { return isSucced_; }
  const std::shared_ptr<QZRefreshTableView>& myTableView() const { return myTableView_; }
  const std::shared_ptr<platform::ui::ImageView>& sendBGView() const { return sendBGView_; }
  const std::shared_ptr<platform::ui::Button>& sendBtn() const { return sendBtn_; }
  const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
  // The category entry a row of section 0 stands for.
  int categoryOfRow(int row) const { return allowSend_ ? row + 1 : row; }
  // Opened by the web view's bridge: the send button confirms the picks to
  // the bridge delegate and walks back to `fromViewController`. Set before
  // the view loads.
  bool fromJSBridge() const { return fromJSBridge_; }
  void setFromJSBridge(bool fromBridge) { fromJSBridge_ = fromBridge; }
  void setFromViewController(std::weak_ptr<platform::ui::ViewController> screen) { fromViewController_ = std::move(screen); }
  void setJSBridgeDelegate(std::weak_ptr<JXMyFilesViewControllerJSBridgeDelegate> d) { JSBridgeDelegate_ = std::move(d); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getRecentlyFiles();
  void recentlyFilesDidReceivedResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);
  void modelChage();
  // Opens the chat with the file-transfer assistant, fetching the account
  // first when the store does not have it.
  void openFileTransferAssistant();
  void fileAssistantDidReceivedResult(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result);
  void send();
  // "确认": the picks go to the web view, which is walked back to.
  void confirm();
  void back();

  // What the document lists ask of this screen.
  std::optional<bool> isPreviewModel() override { return isPreviewed_; }
  bool fileModelChanged() override;
  std::optional<bool> fileChecked(const std::shared_ptr<DocumentFileModel>& file) override;
  bool answersFileSelection() const override { return true; }
  void fileDidSelected(const std::shared_ptr<DocumentFileModel>& file) override;
  void fileDidReomved(const std::shared_ptr<DocumentFileModel>& file) override;

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                         const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override { getRecentlyFiles(); }
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;

 protected:
  JXMyFilesViewController() = default;

 private:
  void refreshSendButton();
  void addPick(const std::shared_ptr<DocumentFileModel>& file);
  void removePick(const std::shared_ptr<DocumentFileModel>& file);

  std::weak_ptr<JXMyFilesViewControllerDelegate> delegate_;
  int sourceType_ = 0;
  bool allowSend_ = false, isPreviewed_ = true, isGetting_ = false, isSucced_ = false;
  Files recentlyFiles_, selectedFiles_;
  int currentIndex_ = 1;
  std::shared_ptr<JXWbClient> client_;
  bool fromJSBridge_ = false;
  std::weak_ptr<platform::ui::ViewController> fromViewController_;
  std::weak_ptr<JXMyFilesViewControllerJSBridgeDelegate> JSBridgeDelegate_;
  std::shared_ptr<AppsClient> assistantClient_;
  std::shared_ptr<platform::ui::ProgressHud> assistantHud_;
  std::shared_ptr<QZRefreshTableView> myTableView_;
  std::shared_ptr<platform::ui::ImageView> sendBGView_;
  std::weak_ptr<platform::ui::View> barWindow_;
  std::shared_ptr<platform::ui::Button> sendBtn_, rightButton_, backButton_;
};

// A category row of the my-files screen: icon, title, line and arrow.
class MyFileSortCell : public platform::ui::TableViewCell {
 public:
  MyFileSortCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<MyFileSortCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier);
  const std::shared_ptr<platform::ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<platform::ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> iconView_, arrowImageView_;
  std::shared_ptr<platform::ui::Label> contentLabel_;
  std::shared_ptr<platform::ui::View> bottomLineView_;
};
