#pragma once
// The search over the stored messages of the open chat. The chat shows its
// strip (pictures, files, search) above the message list; a tap on a button
// opens the search over the whole screen in the navigation bar's place and
// lists the conversation's pictures, its documents, or the messages holding
// a typed text, fifty at a time back through history. The rows are the
// chat's own message cells, so taps open and play as in the chat, and a row
// can be deleted. Everything comes from the IM store; only a deletion goes
// to the server.
#include "lorvist/Controller/Chat/BubbleDataInternal.h"
#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JXChatViewController;

class JXChatSearchViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::TextFieldDelegate,
                                   public BubbleImageViewDelegate {
 public:
  enum Mode { kModeClosed = 1, kModeList = 2, kModeTyping = 3 };
  enum ButtonTag { kTagPictures = 0, kTagFiles = 1, kTagSearch = 2 };
  static constexpr int kPageSize = 50;
  static constexpr double kStripHeight = 44;
  static constexpr double kAnimationDuration = 0.3;
  static constexpr const char* kSearching = "搜索中...";
  static constexpr const char* kPicturesTitle = "     %@会话的图片";
  static constexpr const char* kDocumentsTitle = "     %@会话的文档";
  static constexpr const char* kNoPictures = "本会话暂无图片噢！";
  static constexpr const char* kNoDocuments = "本会话暂无文档噢！";
  static constexpr const char* kNothingFound = "没搜索到你要找的内容，\n换个关键词试试";
  static constexpr const char* kTypedFormat = "搜索：%@";
  static constexpr const char* kPlaceholder = "搜索";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kCloseTitle = "关闭";
  static constexpr const char* kUsageEvent = "session_filter";

  static std::shared_ptr<JXChatSearchViewController> init();

  std::shared_ptr<JXChatViewController> controller() const { return controller_.lock(); }
  void setController(const std::shared_ptr<JXChatViewController>& chat) { controller_ = chat; }
  std::shared_ptr<GroupDataModel> group() const { return group_.lock(); }
  void setGroup(const std::shared_ptr<GroupDataModel>& g) { group_ = g; }
  int chatMode() const { return chatMode_; }
  void setChatMode(int mode) { chatMode_ = mode; }

  int mode() const { return mode_; }
  int pageIndex() const { return pageIndex_; }
  bool isAtEnd() const { return isAtEnd_; }
  const std::vector<std::shared_ptr<RecordDataModel>>& recordsList() const { return recordsList_; }
  // A null entry is a row not measured yet.
  const std::vector<std::shared_ptr<BubbleDataInternal>>& bubbleArray() const { return bubbleArray_; }
  // Made on first use.
  const std::shared_ptr<platform::ui::View>& topView();
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() { topView(); return buttons_; }
  std::shared_ptr<platform::ui::Button> selectedBtn() const { return selectedBtn_.lock(); }
  const std::shared_ptr<platform::ui::Button>& closeBtn() const { return closeBtn_; }
  const std::shared_ptr<platform::ui::View>& searchBar() { topView(); return searchBar_; }
  const std::shared_ptr<platform::ui::TextField>& searchTextField() { topView(); return searchTextField_; }
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::Label>& describeLabel() const { return describeLabel_; }
  const std::shared_ptr<platform::ui::Label>& searchLabel() const { return searchLabel_; }
  const std::shared_ptr<platform::ui::Label>& subDescribeLabel() const { return subDescribeLabel_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::View>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& lastPageIndicatorView() const { return lastPageIndicatorView_; }
  // Queries handed to the background and not yet back on main.
  int pendingQueries() const { return pendingQueries_; }

  // The strip buttons' actions.
  void buttonTouchDown(platform::ui::Control& sender);
  void buttonTouchCancel(platform::ui::Control& sender);
  void buttonTapped(platform::ui::Control& sender);
  void dismissChatSearchView();
  void search();
  void textChanged(platform::ui::Control& sender);
  void startLoading();
  // The row for a stored record, with the search's own heights.
  std::shared_ptr<BubbleDataInternal> getDataInternaFromRecordModel(const std::shared_ptr<RecordDataModel>& record) const;

  void viewDidLoad() override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                             const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;
  bool textFieldShouldReturn(platform::ui::TextField&) override;
  void bubbleDidDeleteMsgCell(BubbleImageView& bubble, BubbleTableViewCell* cell) override;

 protected:
  JXChatSearchViewController() = default;

 private:
  std::shared_ptr<JXChatSearchViewController> self() {
    return std::static_pointer_cast<JXChatSearchViewController>(sharedController());
  }
  // The conversation filter of every query.
  std::optional<std::string> toUserId() const;
  using Records = std::vector<std::shared_ptr<RecordDataModel>>;
  // The query of the chosen button for `page`, run off main.
  Records queryPage(int tag, const std::string& text, int page, bool& atEnd) const;
  void runFirstQuery(int tag, const std::string& text);
  void showFirstPage(int tag, Records records, bool atEnd);
  void animate(bool opening);
  void keepStripInPlace(const std::function<void()>& change);
  void setModeAnimated(int mode);
  void dismissKeyboard();
  BubbleDataInternal& rowAt(size_t index);

  std::weak_ptr<JXChatViewController> controller_;
  std::weak_ptr<GroupDataModel> group_;
  int chatMode_ = 1;
  int mode_ = kModeClosed;
  int pageIndex_ = 0;
  bool isAtEnd_ = false;
  platform::ui::StatusBarStyle statusBarStyple_ = platform::ui::StatusBarStyle::Default;
  Records recordsList_;
  std::vector<std::shared_ptr<BubbleDataInternal>> bubbleArray_;
  std::shared_ptr<platform::ui::View> topView_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::weak_ptr<platform::ui::Button> selectedBtn_;
  std::shared_ptr<platform::ui::Button> closeBtn_;
  std::shared_ptr<platform::ui::View> searchBar_;
  std::shared_ptr<platform::ui::TextField> searchTextField_;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::Label> describeLabel_, searchLabel_, subDescribeLabel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::View> loadingView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> lastPageIndicatorView_;
  int pendingQueries_ = 0;
  // Bumped by every first query: an older page that comes back after a new
  // search began belongs to a list that is gone.
  unsigned generation_ = 0;
  bool loadingOlder_ = false;
  // Where the navigation bar sits while shown.
  double barRestY_ = 20;
};
