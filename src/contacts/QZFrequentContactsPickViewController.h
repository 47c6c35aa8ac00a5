/*
 * A view controller here answers for a search bar, two tables and the user cells at once, with its
 * shared state in plain members. state_ chooses whether shownUsers() hands out the cached list or
 * the search results, while the picks sit in a list of their own and so do not depend on the
 * state. An object comes from initWithType, gets its delegate and the ids already present through
 * the setters, and then follows the view callbacks. Server answers come back through
 * frequentAnswered and searchAnswered.
 */
#pragma once
// The user picker of the microblog side: the frequent contacts (the stored
// copy at once, then the server's), a server search over all colleagues
// with pages of 20, and the picked users in a strip beside the start button.
// Type 0 picks mentions, 1 a direct message, 2 participants to add to a
// thread. Finishing hands the new users to the delegate; without one it
// announces a direct-message conversation ("StartConversation").
//
// States: picking (0, the frequent contacts) <-> searching (1, the results),
// changed only by _changeMentionPickerState. Flags: indexingCachedUsers while
// the stored list is read, hasRequests while a search runs.
#include "contacts/QZMentionPickerSectionView.h"
#include "contacts/QZUserPickableCell.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The delegate interface below takes the picker by reference before that class is defined. The
// other two appear in this header just inside shared_ptr parameters, for which an incomplete type
// is enough.
class QZFrequentContactsPickViewController;
class QZRequestWrapper;
class QZResponseWrapper;

class QZFrequentContactsPickViewControllerDelegate {
 public:
  virtual ~QZFrequentContactsPickViewControllerDelegate() = default;
  // Nothing: the delegate takes no users (the picker then starts a conversation).
  virtual std::optional<bool> frequentContactsPickViewControllerPickedUsers(
      QZFrequentContactsPickViewController&, const std::vector<std::shared_ptr<QZUser>>&) {
    // An optional holding false is still an answer and differs from nullopt, so test has_value()
    // before reading the bool. A delegate class that does not override this method gives no
    // answer.
    return std::nullopt;
  }
};

// Both tables can report to this one object, so a table callback has to look at its table argument
// before it uses the row number.
class QZFrequentContactsPickViewController : public platform::ui::ViewController,
                                             public platform::ui::TableViewDataSource,
                                             public platform::ui::TableViewDelegate,
                                             public QZSearchBarDelegate,
                                             public QZUserPickableCellDelegate {
 public:
  using Users = std::vector<std::shared_ptr<QZUser>>;

  // These in-class constants are implicitly inline, so they need no separate definition in a
  // source file, even where one is bound to a reference.
  static constexpr int kMention = 0;
  static constexpr int kDirectMessage = 1;
  static constexpr int kAddParticipants = 2;
  // The two tests on the state are not exact opposites: _isPickingState() compares with 0,
  // shownUsers() with 1. An added state 2 would make _isPickingState() false and still show the
  // cached list.
  static constexpr unsigned kPicking = 0;
  static constexpr unsigned kSearching = 1;
  static constexpr int kPageSize = 20;
  static constexpr const char* kTitle = "选择联系人";
  static constexpr const char* kPlaceholder = "在所有同事中搜索";
  static constexpr const char* kFrequentAtAction = "/users/:frequentAtContacts";
  static constexpr const char* kFrequentDMAction = "/users/:frequentDMContacts";
  static constexpr const char* kSearchAction = "/users/:search";
  static constexpr const char* kStartConversationNotification = "StartConversation";
  static constexpr const char* kNewThreadIdKey = "NewDMThreadID";
  // The ascending order makes the id independent of the order of picking: choosing 42 then 31, or
  // 31 then 42, gives "tempThreadId+31+42" both times.
  static constexpr const char* kTempThreadPrefix = "tempThreadId";
  static constexpr const char* kNotSelf = "不能添加自己";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kStartKey = "START";
  static constexpr const char* kMoreKey = "MORE";
  static constexpr const char* kLoadingKey = "LOADING...";
  static constexpr const char* kFrequentKey = "FREQUENT_CONTACTS";
  static constexpr const char* kNetworkContactsKey = "MENTION_NETWORK_CONTACTS";
  static constexpr const char* kNoMatchKey = "SEARCH_NO_MATCHED_USER";
  static constexpr const char* kStartImage = "contact_start_v3.png";
  static constexpr const char* kMoreImage = "dm_thread_more_btn_bg.png";
  static constexpr const char* kCellIdentifier = "cell";

  // The constructor is private, so outside code has to come through here and gets shared ownership
  // from the start. std::make_shared cannot reach that constructor either.
  static std::shared_ptr<QZFrequentContactsPickViewController> initWithType(int type);

  // Replaces the whole list with a copy and refreshes nothing, so rows already drawn stay as they
  // are.
  void setAlreadyExistsUserIds(const std::vector<std::string>& ids) { alreadyExistsUserIds_ = ids; }
  // Null once the delegate is gone or if none was set. Keep the returned pointer for the length of
  // the call, since it holds the delegate alive meanwhile.
  std::shared_ptr<QZFrequentContactsPickViewControllerDelegate> delegate() const { return delegate_.lock(); }
  // The picker does not own its delegate, which avoids an ownership cycle when the delegate holds
  // the picker. The caller must keep another owner, or the pointer expires at once.
  void setDelegate(std::weak_ptr<QZFrequentContactsPickViewControllerDelegate> d) { delegate_ = std::move(d); }
  void addPickedUsers(const Users& users);
  void back();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The search bar.
  bool searchBarShouldBeginEditing(QZSearchBar&) override;
  void searchBarTextDidBeginEditing(QZSearchBar&) override;
  void searchBarTextDidEndEditing(QZSearchBar& bar) override;
  // Typing reported through these two callbacks has no effect here. textChanged is a separate
  // entry that also accepts absent text.
  void searchBarTextDidChange(QZSearchBar&, const std::string&) override {}
  void searchBarTextDidChange(QZSearchBar&) override {}
  void searchBarCancelButtonClicked(QZSearchBar&) override;
  void searchBarSearchButtonClicked(QZSearchBar&) override;
  void textChanged(const std::optional<std::string>& text);

  // Both tables.
  int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void didTapUserCell(QZUserPickableCell& cell) override;

  void _loadLocalCachedUsers();
  void _fetchFrequentContactsFromNetwork();
  void _search();
  // Takes no page argument, so the page to ask for has to be in the members before the call.
  void _loadUsers() { _search(); }
  void _mergeUsers(const Users& users);
  void _cancelRequets();
  void _changeMentionPickerState(unsigned state);
  void updateState(unsigned state);
  bool _isPickingState() const { return state_ == kPicking; }
  void _shouldUpdateTableFooterView();
  void _buildTableFooterView();
  void _updateLoadButtonState();
  void _toggleLoadButtonEnabledIsLoading(bool enabled, bool loading);
  void _showPromptInfoInfo(bool visible, const std::optional<std::string>& info);
  void _activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info);
  void _maskViewWithVisible(bool visible);
  void _resignFirstResponderForSearchBar();
  // The same colleague can be in the cached list and in the search results as two separate
  // objects, so equal pointers alone cannot settle this.
  bool _isPickedUser(const std::shared_ptr<QZUser>& user) const;
  void _addPickedUser(const std::shared_ptr<QZUser>& user);
  void _removePickedUser(const std::shared_ptr<QZUser>& user);
  void _didPickingUserAtIndexPath(const std::shared_ptr<QZUser>& user, const platform::ui::IndexPath& path);
  // Empties the results but leaves currentPage_ and previousKeywords_ alone. Picked users survive,
  // because pickedUsersArray_ holds its own shared pointers to them.
  void _clearLoadedNetworkUsers() { networkUsers_.clear(); }
  void _updateDoneButton();
  void saveSelectedParticipant();
  void _didFinishPicking();

  int type() const { return type_; }
  unsigned state() const { return state_; }
  int currentPage() const { return currentPage_; }
  bool indexingCachedUsers() const { return indexingCachedUsers_; }
  bool loadedCachedUsers() const { return loadedCachedUsers_; }
  bool isLoadPagingUsers() const { return isLoadPagingUsers_; }
  bool hasRequests() const { return hasRequests_; }
  // The list getters return references to the live members. Copy a list before a call that may
  // change it, or iterators into it can become invalid.
  const Users& localCachedUsers() const { return localCachedUsers_; }
  const Users& networkUsers() const { return networkUsers_; }
  const Users& pickedUsersArray() const { return pickedUsersArray_; }
  const std::vector<std::string>& alreadyExistsUserIds() const { return alreadyExistsUserIds_; }
  const std::optional<std::string>& previousKeywords() const { return previousKeywords_; }
  // The view getters return null pointers until the views have been built.
  const std::shared_ptr<QZSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<QZMentionPickerSectionView>& pickingHeaderView() const { return pickingHeaderView_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::View>& footerView() const { return footerView_; }
  const std::shared_ptr<platform::ui::Button>& loadBtn() const { return loadBtn_; }
  const std::shared_ptr<platform::ui::Label>& promptInfoLabel() const { return promptInfoLabel_; }
  const std::shared_ptr<platform::ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<platform::ui::TableView>& selectedparticipantTableView() const {
    return selectedparticipantTableView_;
  }

  // The thread id a conversation with these users starts under: an existing
  // two-person thread whose subject is the colleague's screen name, else
  // "tempThreadId" with "+<id>" for each user id in ascending order.
  static std::string threadIdForUsers(const Users& users);

 private:
  QZFrequentContactsPickViewController() = default;
  // The result must share ownership with the existing pointers. A new shared_ptr made from the raw
  // this would count separately and delete the object twice.
  std::shared_ptr<QZFrequentContactsPickViewController> self();
  // The returned list switches as soon as state_ changes, so rows must be reloaded with it. Going
  // from 20 results back to 5 cached users, old rows 5 to 19 would index past the end.
  const Users& shownUsers() const { return state_ == kSearching ? networkUsers_ : localCachedUsers_; }
  static std::string localized(const char* key);
  // The payload type is not visible in the signature. An any_cast by value throws on a mismatch,
  // while the pointer form returns null.
  void frequentAnswered(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  // paging comes with the answer as an argument, apart from isLoadPagingUsers_, which may have
  // changed while the request ran.
  void searchAnswered(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response, bool paging,
                      bool ignored);
  void showNetworkError(const std::shared_ptr<QZResponseWrapper>& response);

  int type_ = kMention;
  unsigned state_ = kPicking;
  bool indexingCachedUsers_ = false, loadedCachedUsers_ = false, isLoadPagingUsers_ = false, hasRequests_ = false;
  // A search asked while one ran: the running one's answer is not merged.
  bool searchSuperseded_ = false;
  // Pages count from 1: with 20 users each, page 3 covers results 41 to 60. A search for new
  // keywords has to start at 1 again, or its first results would be skipped.
  int currentPage_ = 1;
  bool appeared_ = false;
  // The lists hold shared pointers, so a user object present in two of them is one object, and a
  // change to it shows in both.
  Users localCachedUsers_, networkUsers_, pickedUsersArray_;
  std::vector<std::string> alreadyExistsUserIds_;
  // Nothing and an empty string compare as different here, so "no earlier search" is distinct from
  // a search for "".
  std::optional<std::string> previousKeywords_;
  std::weak_ptr<QZFrequentContactsPickViewControllerDelegate> delegate_;
  std::shared_ptr<QZSearchBar> searchBar_;
  std::shared_ptr<QZMentionPickerSectionView> pickingHeaderView_;
  std::shared_ptr<platform::ui::TableView> tableView_, selectedparticipantTableView_;
  std::shared_ptr<platform::ui::View> footerView_, maskView_, toolBarView_;
  std::shared_ptr<platform::ui::Button> loadBtn_, doneBtn_;
  std::shared_ptr<platform::ui::Label> promptInfoLabel_;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
};
