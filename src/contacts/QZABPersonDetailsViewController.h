/*
 * Declares a screen that is its own table's data source and delegate, the bottom bar's delegate
 * and the sender of its service requests, so loading, drawing and taps meet in one object. They
 * share the colleague in person_, the lines in recordItems_ and the open line in selectedSection_.
 * Answers from the server come in through personAnswered and favoriteAnswered, taps through the
 * table and bar callbacks. The table methods take their sizes from the constants here, so row
 * geometry can be changed in one place.
 */
#pragma once
// The card of one colleague: a line per mobile number, phone number and
// e-mail address (a kind without values still gives one empty line); a
// mobile line opens an action line (text message, call) beneath it, one at
// a time; the bar at the bottom favourites, saves to the device address
// book and sends the card. Made with a colleague, or with a user id, then
// loading the colleague from the server each time it appears until it has one.
#include "contacts/QZABActionTabBar.h"
#include "contacts/QZABPersonActionCell.h"
#include "contacts/QZABPersonActionHelper.h"
#include "contacts/QZABPersonRecordCell.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZResponseWrapper;

class QZABPersonDetailsViewController : public platform::ui::ViewController,
                                        public QZServiceActionSender,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public QZABActionTabBarDelegate {
 public:
  // One line: subject, value, whether its value reacts.
  struct RecordItem {
    std::string subject, value;
    // Off unless the code that fills the item turns it on, so a line made for a missing value does
    // not react to taps by default.
    bool enabled = false;
  };
  // Stands for no open line. A real section index cannot serve for this, because 0 is already the
  // first section; INT_MAX lies beyond what the table asks about, so a plain comparison with
  // selectedSection_ is enough.
  static constexpr int kNoSection = INT_MAX;
  static constexpr const char* kTitleKey = "AB_VIEWING_CONTACT_PROFILE";
  static constexpr const char* kMobileKey = "AB_RECORD_MOBILE";
  static constexpr const char* kPhoneKey = "AB_RECORD_PHONE";
  static constexpr const char* kEmailKey = "AB_RECORD_EMAIL";
  static constexpr const char* kFavoriteFailKey = "AB_FAVORITE_CONTACT_DID_FAIL";
  static constexpr const char* kUnfavoriteFailKey = "AB_UNFAVORITE_CONTACT_DID_FAIL";
  static constexpr const char* kPersonAction = "/ab/:personByUserId";
  static constexpr const char* kFavoriteAction = "/ab/:favorite";
  static constexpr const char* kUnfavoriteAction = "/ab/:unfavorite";
  // The titles are the wording itself, unlike the Key constants above, which hold lookup names.
  static constexpr const char* kSMSTitle = "发送短信";
  static constexpr const char* kCallTitle = "打电话";
  static constexpr const char* kSMSImage = "user_profile_message_icon_v3.png";
  static constexpr const char* kCallImage = "user_profile_phone_icon_v3.png";
  static constexpr double kBarHeight = 45;
  static constexpr double kRowHeight = 50;
  static constexpr double kCallDelay = 0.01;

  // The constructor is private, so callers outside get the controller from one of these two
  // factories, already owned by a shared pointer.
  static std::shared_ptr<QZABPersonDetailsViewController> initWithABPerson(const std::shared_ptr<QZABPerson>& person);
  static std::shared_ptr<QZABPersonDetailsViewController> initWithUserId(const std::string& userId);

  // Null until there is a colleague, which is a normal state after initWithUserId. The reference
  // is to the member itself, so it follows later changes and must not be kept beyond the
  // controller's life.
  const std::shared_ptr<QZABPerson>& person() const { return person_; }
  void setPerson(const std::shared_ptr<QZABPerson>& person);
  // An absent id is distinct from an empty string; test the optional before reading it.
  const std::optional<std::string>& userId() const { return userId_; }
  void setUserId(const std::optional<std::string>& userId);
  const std::shared_ptr<QZABPersonActionHelper>& actionHelper() const { return actionHelper_; }
  // This is the live vector, not a copy. A rebuild can invalidate iterators and item references
  // taken from it, so copy what has to be kept.
  const std::vector<RecordItem>& recordItems() const { return recordItems_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZABActionTabBar>& actionBar() const { return actionBar_; }
  int selectedSection() const { return selectedSection_; }
  bool hasFavoritedRequests() const { return hasFavoritedRequests_; }

  void loadPersonAddressBookInfo();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  // Record lines and action lines share one height, so the path is not looked at.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  // Together with the footer this sets sections 10 points apart. A section with one row takes 5 +
  // 50 + 5 = 60 points, and 110 once an action line is open in it.
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 5; }
  std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, int) override { return 5; }
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(platform::ui::TableView&, int) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void actionTabBarDidSelectAtIndex(QZABActionTabBar& bar, int index) override;

  void actionMenuCall();
  void actionMenuSMS();
  void _recordButtonFire(platform::ui::Control& sender);
  void _toggleFavoritedState();
  void _changeFavoritedABPersonRequest(bool favorite);
  void _didChangeFavoritedState();
  void _buildContactRecordItems();

 private:
  QZABPersonDetailsViewController() = default;
  // Gives back an owning pointer, so whoever stores the result keeps the controller alive.
  std::shared_ptr<QZABPersonDetailsViewController> self();
  static std::string localized(const char* key);
  void _appendRecordItemsSourceIsPhoneNumber(const std::string& subject, const QZABPerson::TextList& source,
                                             bool isPhoneNumber);
  std::shared_ptr<QZABPersonActionCell> actionCell(platform::ui::TableView& table);
  std::shared_ptr<QZABPersonRecordCell> recordCellOfSection(int section);
  void showNetworkError(const std::shared_ptr<QZResponseWrapper>& response);
  // The result is untyped. Its type has to be established with any_cast: the pointer form gives
  // null on a mismatch, while the value form throws.
  void personAnswered(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  // The flag tells which of the two requests is being answered, so it need not be inferred from
  // the colleague's present state.
  void favoriteAnswered(bool favorite, const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);

  std::shared_ptr<QZABPerson> person_;
  std::optional<std::string> userId_;
  std::shared_ptr<QZABPersonActionHelper> actionHelper_;
  std::vector<RecordItem> recordItems_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<QZABActionTabBar> actionBar_;
  int selectedSection_ = kNoSection;
  bool updatedFavoriteState_ = false, hasFavoritedRequests_ = false, initWithUserId_ = false;
};
