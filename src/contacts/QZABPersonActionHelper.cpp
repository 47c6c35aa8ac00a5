/*
 * Runs the actions offered for one picked colleague: direct message, call, text, profile and
 * adding to the device address book. A menu entry point stores the person, an action sheet is
 * shown with a tag, and the sheet's callback uses that tag to route the tapped button to the next
 * step. That step may open a second sheet, a system screen or a URL. The picked person and the
 * number list behind the current sheet are shared state, so both must be set before a sheet goes
 * up. Adding to the address book first looks for matching contacts, then creates a record or
 * merges into an existing one.
 */
#include "contacts/QZABPersonActionHelper.h"

#include "contacts/QZABPersonDetailsViewController.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZCommon.h"
#include "foundation/QZUIUtils.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::device::AddressBook;
using platform::device::MessageComposeViewController;
using platform::device::NewPersonViewController;
using platform::device::Person;
using platform::device::PersonProperty;
using platform::device::PersonViewController;
using platform::ui::ActionSheet;

namespace {

constexpr const char* kActionHelperTag = "QZABPersonActionHelper";

// Keeps ASCII digits alone, so "+7 (900) 12-3" becomes "7900123". Text without digits gives an
// empty string, which callers must handle.
std::string actionHelperDigitsOf(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

bool actionHelperIsAscii(std::string_view s) {
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
  // the comparison as if it were ASCII.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a text is of Han characters and ASCII only. Han characters have
// neither case nor accents; the compatibility ideographs, which stand for
// others, do not count. Read without copying: it runs for every contact.
bool actionHelperIsPlainHan(std::string_view s) {
  // Decodes UTF-8 by hand, one character per round. Any malformed or truncated sequence makes the
  // answer false, which merely sends the caller to the slower general comparison. Empty text
  // counts as plain.
  for (size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Two-byte characters and stray continuation bytes have a lead below 0xE0 and are refused
    // here, so only lengths 3 and 4 go on. The size check keeps the inner loop from reading past
    // the end.
    if (lead < 0xE0 || lead > 0xF4 || i + length > s.size()) return false;
    // The mask strips the length bits from the lead byte, then each following byte adds six bits.
    // The bytes E4 B8 AD give 4, then 0x138, then 0x4E2D.
    char32_t cp = lead & (length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if ((cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x2F800 && cp <= 0x2FA1F) || !platform::text::isHan(cp)) return false;
    i += length;
  }
  return true;
}

// A part of Han characters and ASCII without letters is only found as it is written.
bool actionHelperIsLiteralPart(std::string_view part) {
  return actionHelperIsPlainHan(part) &&
         std::none_of(part.begin(), part.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Whether `text` holds `part` as plain text, whatever its case and accents.
// `literalPart` is actionHelperIsLiteralPart(part), worked out once a search.
bool actionHelperHolds(const std::string& text, const std::string& part, bool literalPart) {
  // The checks run from cheap to costly. An empty part is refused first, because find would report
  // it in every text. An exact hit settles the matter, and so does an exact miss when both sides
  // are plain Han and ASCII and the part has no letters, as there is nothing to fold. ASCII pairs
  // need only case folding, so "anna" is found in "ANNA K". Accents are left to the text library.
  if (part.empty()) return false;
  if (text.find(part) != std::string::npos) return true;
  if (literalPart && actionHelperIsPlainHan(text)) return false;
  if (actionHelperIsAscii(text) && actionHelperIsAscii(part)) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
  }
  return platform::text::contains(text, part, platform::text::kCaseInsensitive | platform::text::kDiacriticInsensitive);
}

// Two numbers are the same when their digits are, or one ends with the other
// (a country prefix); short numbers only when equal.
bool actionHelperSameNumber(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  const std::string& longer = a.size() > b.size() ? a : b;
  const std::string& shorter = a.size() > b.size() ? b : a;
  return shorter.size() >= 7 && longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0;
}

}  // namespace

// The helper has to live in a shared_ptr, because it passes itself as delegate through
// weak_from_this. Those weak pointers do not keep it alive, so the owner must hold the result for
// as long as an answer from a sheet or screen is expected.
std::shared_ptr<QZABPersonActionHelper> QZABPersonActionHelper::initWithViewController(
    const std::shared_ptr<platform::ui::ViewController>& viewController) {
  auto h = std::shared_ptr<QZABPersonActionHelper>(new QZABPersonActionHelper);
  h->viewController_ = viewController;
  return h;
}

std::string QZABPersonActionHelper::localized(const char* key) {
  return platform::Bundle::mainBundle()->localizedString(key);
}

void QZABPersonActionHelper::showNotificationMessage(const std::string& text) {
  auto host = viewController();
  if (!host) return;
  QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(host->view(), text, 0);
}

// ---- menus ----

void QZABPersonActionHelper::showContactMainActionMenu(const std::shared_ptr<QZABPerson>& person) {
  // Stored before the null check, so a null person also clears the earlier pick and later actions
  // find nobody to act on.
  pickedPerson_ = person;
  if (!person) return;
  // The buttons depend on the numbers the person has, so positions shift. With a mobile there are
  // five and Cancel is index 4; with only a landline there are four and Cancel is index 3. That is
  // why mainMenuButton goes by title and not by index.
  std::vector<std::string> menus{localized(kSendDMKey)};
  if (person->hasMobileNumbers() || person->hasPhoneNumbers()) menus.push_back(localized(kPhoneCallKey));
  if (person->hasMobileNumbers()) menus.push_back(localized(kSendSMSKey));
  menus.push_back(localized(kViewProfileKey));
  menus.push_back(localized(kCancelKey));
  showActionMenuTitleMenusCancelButtonIndexTag(person->name, menus, static_cast<int>(menus.size()) - 1, kMainMenuTag);
}

// Adds the buttons in the order of `menus`, so a button's index is its position in that list; the
// number menus rely on this. `cancelButtonIndex` must point at the cancel entry in the same list.
// Without a host controller no sheet appears and no callback follows.
void QZABPersonActionHelper::showActionMenuTitleMenusCancelButtonIndexTag(const std::optional<std::string>& title,
                                                                          const std::vector<std::string>& menus,
                                                                          int cancelButtonIndex, int tag) {
  auto host = viewController();
  if (!host) return;
  auto sheet = ActionSheet::initWithTitle(title.value_or(""), weak_from_this(), std::nullopt, std::nullopt, {});
  for (const auto& m : menus) sheet->addButtonWithTitle(m);
  sheet->setCancelButtonIndex(cancelButtonIndex);
  sheet->setTag(tag);
  actionSheet_ = sheet;
  sheet->showInView(host->view());
}

void QZABPersonActionHelper::tellMenuCancelled() {
  if (auto d = delegate()) d->cancleMenuClicked();
}

// Routes a tap by the sheet's tag. A negative index is treated as a cancel, which also makes the
// later casts to size_t valid. For the number menus the index selects from menuNumbers_, and the
// bounds check guards against a list that does not reach that far.
void QZABPersonActionHelper::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
  const int tag = sheet.tag();
  if (index == sheet.cancelButtonIndex() || index < 0) {
    if (tag == kExistsPersonMenuTag) _removeMatachedItemsInPerson(pickedPerson_);
    tellMenuCancelled();
    return;
  }
  switch (tag) {
    case kMainMenuTag: mainMenuButton(sheet.buttonTitleAtIndex(index)); break;
    case kCallMenuTag:
      if (static_cast<size_t>(index) < menuNumbers_.size()) phoneCallOutToRecipient(menuNumbers_[index]);
      break;
    case kSMSMenuTag:
      if (static_cast<size_t>(index) < menuNumbers_.size())
        shareViaMessageComposeBodySharingContact(menuNumbers_[index], std::nullopt, false);
      break;
    case kExistsPersonMenuTag:
      if (index == 0) createNewLocalABPerson();
      else if (index == 1) editExistLocalABPerson();
      // Must come after the chosen action, because editExistLocalABPerson reads the matched items
      // from the person. The cancel path clears them as well, so they do not outlive the menu.
      _removeMatachedItemsInPerson(pickedPerson_);
      break;
    default: break;
  }
}

// Compares against the same localized strings the menu was built from, so the labels must differ
// from one another: with two equal labels the earlier branch would win. An unknown title does
// nothing.
void QZABPersonActionHelper::mainMenuButton(const std::string& title) {
  if (title == localized(kSendDMKey)) sendDM();
  else if (title == localized(kPhoneCallKey)) phoneCallOut();
  else if (title == localized(kSendSMSKey)) sendSMS();
  else if (title == localized(kViewProfileKey)) showABPersonProfile();
}

void QZABPersonActionHelper::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int) {
  // Choosing a call or a text in the main menu can put up a number sheet, which replaces
  // actionSheet_. The comparison keeps a late dismissal of the old sheet from dropping the new
  // one.
  if (actionSheet_.get() == &sheet) actionSheet_.reset();
  // The module's window takes the keyboard and the screen back, when it is the one shown.
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  if (window && !window->isHidden()) window->makeKeyAndVisible();
}

// ---- direct message, calls, texts ----

void QZABPersonActionHelper::sendDM() {
  if (!pickedPerson_) return;
  auto& users = QZManagerContext::globalManagerContext().userManager();
  auto me = users.currentUser();
  const auto myId = users.currentUserId();
  auto colleague = pickedPerson_->convertToUser();
  const auto colleagueId = colleague->userId;
  // The block changes `me` and `colleague` by reference and the code below reads them, so this
  // depends on the block having finished when the call returns. If it ran later, the references
  // would dangle.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [&](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO();
        if (!dao) return {};
        if (!me) me = dao->queryUserWithIdDatabase(myId, db);
        if (auto stored = dao->queryUserWithIdDatabase(colleagueId, db)) colleague = stored;
        return {};
      },
      nullptr);
  if (!me) {
    me = QZUser::init();
    me->userId = myId;
  }
  auto host = viewController();
  auto nav = host ? host->navigationController() : nullptr;
  if (nav) nav->pushViewControllerAnimated(QZDMConversationViewController::initWithParticipants({me, colleague}), true);
}

// A single number is called at once, and several go into a menu. With two numbers the buttons are
// 0 and 1 and Cancel is 2, so the index of a number button is also its index in menuNumbers_.
void QZABPersonActionHelper::phoneCallOut() {
  if (!QZUIUtils::isSupportedPhoneCall()) {
    showNotificationMessage(localized(kNotSupportedCallKey));
    return;
  }
  auto numbers = pickedPerson_ ? pickedPerson_->allMobileAndPhoneNumbers() : std::nullopt;
  if (!numbers || numbers->empty()) return;
  if (numbers->size() == 1) {
    phoneCallOutToRecipient(numbers->front());
    return;
  }
  menuNumbers_ = *numbers;
  std::vector<std::string> menus = *numbers;
  menus.push_back(localized(kCancelKey));
  showActionMenuTitleMenusCancelButtonIndexTag(pickedPerson_->name, menus, static_cast<int>(menus.size()) - 1,
                                               kCallMenuTag);
}

// Turns a number into a tel: URL, or into an empty string when nothing can be dialled. "+7 (900)
// 12-34" becomes "tel:+79001234". A plus counts only while nothing has been kept yet, so "(+7"
// keeps it and "7+8" loses it. The hash sign is written as %23 because a bare one would start the
// URL's fragment.
std::string QZABPersonActionHelper::telephoneURLForNumber(const std::string& number) {
  // Digits, a leading plus and the dialler's own signs; nothing else of a
  // server's text may reach the dialler or the URL.
  std::string dialable;
  for (char c : number) {
    if (c >= '0' && c <= '9') dialable += c;
    else if (c == '+' && dialable.empty()) dialable += c;
    else if (c == '*') dialable += c;
    else if (c == '#') dialable += "%23";
  }
  if (actionHelperDigitsOf(dialable).empty()) return {};
  return platform::format("tel:%@", {dialable});
}

// Repeats the support check because the number menu and direct callers arrive here without passing
// through phoneCallOut. An empty URL means the number was refused, which is logged and not shown
// to the user.
void QZABPersonActionHelper::phoneCallOutToRecipient(const std::string& number) {
  if (!QZUIUtils::isSupportedPhoneCall()) {
    showNotificationMessage(localized(kNotSupportedCallKey));
    return;
  }
  const std::string url = telephoneURLForNumber(number);
  if (url.empty()) {
    platform::log::info(kActionHelperTag, "a number without digits is not called");
    return;
  }
  QZCommon::openURLInApplication(url);
}

void QZABPersonActionHelper::sendSMS() {
  if (!QZUIUtils::canSendTextViaMessageCompose()) {
    showNotificationMessage(localized(kNotSupportedSMSKey));
    return;
  }
  if (!pickedPerson_) return;
  const auto& mobiles = pickedPerson_->mobiles;
  // With no mobile the composer opens without a recipient, and with one it is filled in directly.
  // Only two or more need a menu, whose indexes again match menuNumbers_.
  if (!mobiles || mobiles->size() < 2) {
    shareViaMessageComposeBodySharingContact(mobiles && !mobiles->empty() ? std::optional(mobiles->front())
                                                                          : std::nullopt,
                                             std::nullopt, false);
    return;
  }
  menuNumbers_ = *mobiles;
  std::vector<std::string> menus = *mobiles;
  menus.push_back(localized(kCancelKey));
  showActionMenuTitleMenusCancelButtonIndexTag(pickedPerson_->name, menus, static_cast<int>(menus.size()) - 1,
                                               kSMSMenuTag);
}

// Keeps digits and a leading plus of the recipient, so "+7 900-11" gives "sms:+790011". A missing
// recipient leaves the part after the colon empty. The body is escaped, as an ampersand or a space
// in it would otherwise break the query; a missing body adds no query at all.
std::string QZABPersonActionHelper::messageURLForRecipientBody(const std::optional<std::string>& recipient,
                                                              const std::optional<std::string>& body) {
  std::string to;
  for (char c : recipient.value_or(""))
    if ((c >= '0' && c <= '9') || (c == '+' && to.empty())) to += c;
  std::string url = platform::format("sms:%@", {to});
  if (body) url += platform::format("?body=%@", {NSString_QZ_Additions::escapeAsURLQueryParameter(*body)});
  return url;
}

void QZABPersonActionHelper::sendSMSToRecipientBody(const std::optional<std::string>& recipient,
                                                    const std::optional<std::string>& body) {
  QZCommon::openURLInApplication(messageURLForRecipientBody(recipient, body));
}

// Opens the system composer over the host, filling in only the values given. The support check is
// made here too, since this can be reached without sendSMS. The host is checked before the
// composer is built, because there would be nothing to present it.
void QZABPersonActionHelper::shareViaMessageComposeBodySharingContact(const std::optional<std::string>& recipient,
                                                                      const std::optional<std::string>& body,
                                                                      bool /*sharingContact*/) {
  if (!QZUIUtils::canSendTextViaMessageCompose()) {
    showNotificationMessage(localized(kNotSupportedSMSKey));
    return;
  }
  auto host = viewController();
  if (!host) return;
  auto composer = MessageComposeViewController::init();
  composer->setMessageComposeDelegate(weak_from_this());
  if (body) composer->setBody(*body);
  if (recipient) composer->setRecipients({*recipient});
  host->presentViewControllerAnimatedCompletion(composer, true, nullptr);
}

// The result is ignored: sent, cancelled or failed, the composer is closed in the same way.
void QZABPersonActionHelper::messageComposeViewControllerDidFinishWithResult(MessageComposeViewController&,
                                                                             platform::device::MessageComposeResult) {
  if (auto host = viewController()) host->dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZABPersonActionHelper::showABPersonProfile() {
  auto host = viewController();
  auto nav = host ? host->navigationController() : nullptr;
  if (nav && pickedPerson_) nav->pushViewControllerAnimated(QZABPersonDetailsViewController::initWithABPerson(pickedPerson_), true);
}

// ---- the device address book ----

QZABPersonActionHelper::Persons QZABPersonActionHelper::_allLocalABContacts() {
  Persons out;
  auto book = AddressBook::create();
  if (!book) return out;
  const auto people = book->allPeople();
  out.reserve(people.size());
  for (const auto& p : people) out.push_back(QZABPerson::initWithABRecord(p));
  return out;
}

// Looks for the person among the contacts, by mobile first and by name only if no mobile is found.
// The first mobile with a hit ends the search, and all contacts holding it are returned. A stored
// "79001234567" is found for "900 123-45-67", because the key "9001234567" is part of it. As a
// side effect the person is marked with what matched and how, which the caller reads for its menu
// title.
QZABPersonActionHelper::Persons QZABPersonActionHelper::_matchABPersonIn(const std::shared_ptr<QZABPerson>& person,
                                                                      const Persons& contacts) {
  Persons matched;
  if (!person || contacts.empty()) return matched;
  // Clears the marks of an earlier search, so that a search without a hit does not leave an old
  // key and mask behind.
  person->setPropertyForKey(nullptr, kMatchedKey);
  person->setPropertyForKey(nullptr, kMatchedMask);
  for (const auto& mobile : person->mobiles.value_or(std::vector<std::string>{})) {
    // Device numbers are digits only, so the colleague's number is looked for by its digits.
    std::string digits = actionHelperDigitsOf(mobile);
    const std::string& key = digits.empty() ? mobile : digits;
    const bool literal = actionHelperIsLiteralPart(key);
    // Each of the contact's mobiles on its own: a key never spans two numbers.
    for (const auto& c : contacts)
      if (c && c->mobiles && std::any_of(c->mobiles->begin(), c->mobiles->end(), [&](const std::string& m) {
            return actionHelperHolds(m, key, literal);
          }))
        matched.push_back(c);
    if (!matched.empty()) {
      person->setPropertyForKey(mobile, kMatchedKey);
      person->setPropertyForKey(kMobileMatchedMask, kMatchedMask);
      return matched;
    }
  }
  // An empty name would be found in every contact.
  const std::string name = platform::text::trim(person->name.value_or(""));
  if (name.empty()) return matched;
  const bool literal = actionHelperIsLiteralPart(name);
  for (const auto& c : contacts)
    if (c && c->name && actionHelperHolds(*c->name, name, literal)) matched.push_back(c);
  if (!matched.empty()) {
    // The mark keeps the name as it was written, while the search used the trimmed one. The name
    // is set here, since a missing one would have been trimmed to empty and returned above.
    person->setPropertyForKey(*person->name, kMatchedKey);
    person->setPropertyForKey(kNameMatchedMask, kMatchedMask);
  }
  return matched;
}

void QZABPersonActionHelper::_removeMatachedItemsInPerson(const std::shared_ptr<QZABPerson>& person) {
  if (person) person->setObjectsForExtensionClass(nullptr, kMatchedItems);
}

// Without a match it goes straight to the editor for a new contact. Otherwise it parks the matches
// on the picked person and asks whether to create or extend. The matches must be stored before the
// sheet goes up, because the answer arrives later in the sheet's callback.
void QZABPersonActionHelper::addToLocalAddressBookStore() {
  if (!pickedPerson_) return;
  const Persons matched = _matchABPersonIn(pickedPerson_, _allLocalABContacts());
  if (matched.empty()) {
    createNewLocalABPerson();
    return;
  }
  auto items = std::make_shared<QZObject::ObjectList>();
  for (const auto& m : matched) items->push_back(m);
  pickedPerson_->setObjectsForExtensionClass(items, kMatchedItems);
  const platform::Value mask = pickedPerson_->propertyForKey(kMatchedMask);
  // The type is tested before the value is read, as the property may be unset. The title mentions
  // the phone only for a match by number; for a match by name that slot stays empty.
  const bool byNumber = mask.is_number_unsigned() && (mask.get<unsigned>() & kMobileMatchedMask);
  const platform::Value key = pickedPerson_->propertyForKey(kMatchedKey);
  const std::string who = matched.size() == 1 ? matched.front()->name.value_or("") : localized(kPersonCountMultiKey);
  const std::string title = platform::format(
      localized(kExistsPersonKey),
      {byNumber ? localized(kSubjectPhoneKey) : std::string(), key.is_string() ? key.get<std::string>() : "", who});
  // The order is fixed by the sheet's callback, which takes index 0 as new and 1 as add to
  // existing, with Cancel at 2. Change both places together.
  showActionMenuTitleMenusCancelButtonIndexTag(
      title, {localized(kNewPersonKey), localized(kAddToExistsKey), localized(kCancelKey)}, 2, kExistsPersonMenuTag);
}

// Fills a fresh record from the person and hands it to the editor. Nothing is saved to the address
// book in this method.
void QZABPersonActionHelper::createNewLocalABPerson() {
  if (!pickedPerson_) return;
  auto record = Person::create();
  QZABPerson::mergeQZABPersonToIsExistsRecord(*pickedPerson_, record, false);
  showNewLocalABPersonViewController(record);
}

void QZABPersonActionHelper::showNewLocalABPersonViewController(const std::shared_ptr<Person>& record) {
  auto host = viewController();
  if (!host) return;
  auto editor = NewPersonViewController::init();
  editor->setNewPersonViewDelegate(weak_from_this());
  editor->setDisplayedPerson(record);
  host->presentViewControllerAnimatedCompletion(platform::ui::NavigationController::initWithRootViewController(editor),
                                                true, nullptr);
}

void QZABPersonActionHelper::newPersonViewControllerDidCompleteWithNewPerson(NewPersonViewController&,
                                                                            const std::shared_ptr<Person>&) {
  if (auto host = viewController()) host->dismissViewControllerAnimatedCompletion(true, nullptr);
}

// Copies the person but leaves out numbers and emails the contact already has, so that merging
// does not enter them twice. Neither argument is changed. Lists that are unset stay unset, while a
// list whose values are all known becomes empty.
QZABPerson QZABPersonActionHelper::personWithoutValuesOf(const QZABPerson& person, const Person& contact) {
  QZABPerson out;
  out.pId = person.pId;
  out.userId = person.userId;
  out.name = person.name;
  out.jobTitle = person.jobTitle;
  out.department = person.department;
  out.profileImageURL = person.profileImageURL;
  out.type = person.type;
  out.setUserProperties(person.userProperties());
  std::vector<std::string> held;
  if (auto phones = contact.multiValueForProperty(PersonProperty::Phone))
    for (const auto& v : phones->copyArrayOfAllValues()) held.push_back(actionHelperDigitsOf(v));
  // Each number kept joins `held`, so repeats within the person's own lists are dropped too.
  // Mobiles are filtered first, so a landline equal to a mobile is left out. If the contact has
  // "9001234567", then "+7 900 123-45-67" is skipped, as its digits end with it. A value without
  // digits matches nothing and is kept as written.
  auto newNumbers = [&held](const QZABPerson::TextList& numbers) -> QZABPerson::TextList {
    if (!numbers) return std::nullopt;
    std::vector<std::string> kept;
    for (const auto& n : *numbers) {
      const std::string digits = actionHelperDigitsOf(n);
      if (std::any_of(held.begin(), held.end(), [&](const std::string& h) { return actionHelperSameNumber(h, digits); }))
        continue;
      held.push_back(digits);
      kept.push_back(n);
    }
    return kept;
  };
  out.mobiles = newNumbers(person.mobiles);
  out.phones = newNumbers(person.phones);
  if (person.emails) {
    std::vector<std::string> mails;
    if (auto known = contact.multiValueForProperty(PersonProperty::Email))
      for (const auto& v : known->copyArrayOfAllValues()) mails.push_back(platform::text::lowercase(v));
    std::vector<std::string> kept;
    for (const auto& e : *person.emails) {
      // Addresses are compared trimmed and in lower case, but the original spelling is what gets
      // kept. Blank entries are dropped.
      const std::string folded = platform::text::lowercase(platform::text::trim(e));
      if (folded.empty() || std::find(mails.begin(), mails.end(), folded) != mails.end()) continue;
      mails.push_back(folded);
      kept.push_back(e);
    }
    out.emails = kept;
  }
  return out;
}

// Merges the picked person into the first matched contact, saves and opens that contact for
// editing. It needs the matches stored by addToLocalAddressBookStore and returns quietly if they
// are gone. The static cast below relies on that method having put only QZABPerson objects in the
// list.
void QZABPersonActionHelper::editExistLocalABPerson() {
  if (!pickedPerson_) return;
  auto items = pickedPerson_->objectsForExtensionClass(kMatchedItems);
  if (!items || items->empty()) return;
  auto first = std::static_pointer_cast<QZABPerson>(items->front());
  const int recordID = first && first->record() ? first->record()->recordID() : Person::kInvalidRecordID;
  platform::Error error;
  // The matches were read through another address book object, so the record is fetched again by
  // its id from this one. Changes and save then go through the same book. A contact that can no
  // longer be found ends the method.
  auto book = AddressBook::create(&error);
  if (!book || recordID == Person::kInvalidRecordID) return;
  auto contact = book->personWithRecordID(recordID);
  if (!contact) return;
  QZABPerson filtered = personWithoutValuesOf(*pickedPerson_, *contact);
  QZABPerson::mergeQZABPersonToIsExistsRecord(filtered, contact, true);
  // When the merge changed nothing, no save is needed and the contact is still shown. If saving
  // fails, the changes are reverted and no screen opens, so the user is not shown values that were
  // never stored.
  if (book->hasUnsavedChanges() && !book->save(&error)) {
    platform::log::error(kActionHelperTag,
                         platform::format(kSaveFailedLog, {__LINE__, __func__, error.localizedDescription()}));
    book->revert();
    return;
  }
  auto host = viewController();
  auto nav = host ? host->navigationController() : nullptr;
  if (!nav) return;
  auto view = PersonViewController::init();
  view->setPersonViewDelegate(weak_from_this());
  view->setDisplayedPerson(contact);
  // The view gets the very book the record came from, so edits made on that screen belong to the
  // same book as the contact.
  view->setAddressBook(book);
  view->setAllowsEditing(true);
  nav->pushViewControllerAnimated(view, true);
}
