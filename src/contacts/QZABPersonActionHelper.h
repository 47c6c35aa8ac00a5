#pragma once
// The one place where a colleague's actions run: the action menu, calls,
// text messages and the composer, the direct-message thread, the card, and
// saving the colleague into the device address book (a new contact, or a
// merge into the contact that already holds the colleague's mobile number
// or name). It owns no view: its host screen presents its menus, composers
// and contact screens, and receives the screens it pushes.
//
// Menus are action sheets told apart by tag: 100 the colleague's actions,
// 101 the number to call, 102 the mobile to text, 103 the offer to merge
// into a matching contact. While 103 is up the colleague carries the match
// ("matched_key", "matched_mask", "matched_items"); its end removes the items.
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "platform/device/AddressBook.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/device/NewPersonViewController.h"
#include "platform/device/PersonViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZABPersonActionHelperDelegate {
 public:
  virtual ~QZABPersonActionHelperDelegate() = default;
  // Any menu of the helper was cancelled.
  virtual void cancleMenuClicked() {}
};

class QZABPersonActionHelper : public std::enable_shared_from_this<QZABPersonActionHelper>,
                               public platform::ui::ActionSheetDelegate,
                               public platform::device::MessageComposeViewControllerDelegate,
                               public platform::device::NewPersonViewControllerDelegate,
                               public platform::device::PersonViewControllerDelegate {
 public:
  using Persons = std::vector<std::shared_ptr<QZABPerson>>;

  static constexpr int kMainMenuTag = 100;
  static constexpr int kCallMenuTag = 101;
  static constexpr int kSMSMenuTag = 102;
  static constexpr int kExistsPersonMenuTag = 103;
  static constexpr unsigned kMobileMatchedMask = 0xF0;
  static constexpr unsigned kNameMatchedMask = 0x0F;
  static constexpr const char* kMatchedKey = "matched_key";
  static constexpr const char* kMatchedMask = "matched_mask";
  static constexpr const char* kMatchedItems = "matched_items";
  static constexpr const char* kSendDMKey = "AB_ACTION_SEND_DM";
  static constexpr const char* kPhoneCallKey = "AB_ACTION_PHONE_CALL";
  static constexpr const char* kSendSMSKey = "AB_ACTION_SEND_SMS";
  static constexpr const char* kViewProfileKey = "AB_VIEWING_CONTACT_PROFILE";
  static constexpr const char* kCancelKey = "CANCEL";
  static constexpr const char* kNewPersonKey = "AB_NEW_PERSON";
  static constexpr const char* kAddToExistsKey = "AB_ADD_TO_EXISTS_PERSON";
  static constexpr const char* kExistsPersonKey = "AB_EXISTS_PERSON_%@_%@_%@";
  static constexpr const char* kSubjectPhoneKey = "AB_SUBJECT_PHONE_NUMBER";
  static constexpr const char* kPersonCountMultiKey = "AB_PERSON_COUNT_MULTI";
  static constexpr const char* kNotSupportedCallKey = "NOT_SUPPORTED_PHONE_CALL";
  static constexpr const char* kNotSupportedSMSKey = "NOT_SUPPORTED_SEND_SMS";
  static constexpr const char* kSaveFailedLog = "[%d] %s save address book changes did fail with error = %@";

  static std::shared_ptr<QZABPersonActionHelper> initWithViewController(
      const std::shared_ptr<platform::ui::ViewController>& viewController);

  std::shared_ptr<platform::ui::ViewController> viewController() const { return viewController_.lock(); }
  void setViewController(const std::shared_ptr<platform::ui::ViewController>& host) { viewController_ = host; }
  const std::shared_ptr<QZABPerson>& pickedPerson() const { return pickedPerson_; }
  void setPickedPerson(std::shared_ptr<QZABPerson> person) { pickedPerson_ = std::move(person); }
  std::shared_ptr<QZABPersonActionHelperDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZABPersonActionHelperDelegate> d) { delegate_ = std::move(d); }
  // The menu on screen, if any.
  const std::shared_ptr<platform::ui::ActionSheet>& actionSheet() const { return actionSheet_; }

  void showNotificationMessage(const std::string& text);
  void showContactMainActionMenu(const std::shared_ptr<QZABPerson>& person);
  void showActionMenuTitleMenusCancelButtonIndexTag(const std::optional<std::string>& title,
                                                     const std::vector<std::string>& menus, int cancelButtonIndex,
                                                     int tag);

  void sendDM();
  void phoneCallOut();
  void phoneCallOutToRecipient(const std::string& number);
  void sendSMS();
  void sendSMSToRecipientBody(const std::optional<std::string>& recipient, const std::optional<std::string>& body);
  void shareViaMessageComposeBodySharingContact(const std::optional<std::string>& recipient,
                                                const std::optional<std::string>& body, bool sharingContact);
  void showABPersonProfile();
  void addToLocalAddressBookStore();

  // The device contacts as colleagues (empty when the book cannot be opened).
  static Persons _allLocalABContacts();
  // The contacts that hold one of the colleague's mobiles (the first that
  // finds any wins), else those whose name holds the colleague's name; sets
  // the match memo on the colleague.
  static Persons _matchABPersonIn(const std::shared_ptr<QZABPerson>& person, const Persons& contacts);
  static void _removeMatachedItemsInPerson(const std::shared_ptr<QZABPerson>& person);
  void createNewLocalABPerson();
  void editExistLocalABPerson();
  void showNewLocalABPersonViewController(const std::shared_ptr<platform::device::Person>& record);

  // The URLs the device opens: only dialable characters of the number.
  static std::string telephoneURLForNumber(const std::string& number);
  static std::string messageURLForRecipientBody(const std::optional<std::string>& recipient,
                                                const std::optional<std::string>& body);
  // The colleague without the numbers and e-mails the contact holds already
  // (numbers compared by their digits), for a merge that adds no duplicates.
  static QZABPerson personWithoutValuesOf(const QZABPerson& person, const platform::device::Person& contact);

  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;
  void messageComposeViewControllerDidFinishWithResult(platform::device::MessageComposeViewController& controller,
                                                       platform::device::MessageComposeResult result) override;
  void newPersonViewControllerDidCompleteWithNewPerson(platform::device::NewPersonViewController& controller,
                                                      const std::shared_ptr<platform::device::Person>& person) override;
  bool personViewControllerShouldPerformDefaultActionForPersonPropertyIdentifier(
      platform::device::PersonViewController&, platform::device::Person&, platform::device::PersonProperty,
      int) override {
    return true;
  }

 private:
  QZABPersonActionHelper() = default;
  static std::string localized(const char* key);
  void mainMenuButton(const std::string& title);
  void tellMenuCancelled();

  std::weak_ptr<platform::ui::ViewController> viewController_;
  std::shared_ptr<QZABPerson> pickedPerson_;
  std::weak_ptr<QZABPersonActionHelperDelegate> delegate_;
  std::shared_ptr<platform::ui::ActionSheet> actionSheet_;
  // The numbers a number menu offers, in its order.
  std::vector<std::string> menuNumbers_;
};
