/*
 * Keeps people in memory and converts them to and from the text of one vCard file. Reading goes
 * from unfold to readLine to cardsOf to personFromLines, after which load gives each person an id
 * and a link to its book; save joins the cards of all people and replaces the file. A changed
 * person marks its book unsaved through that weak link. The file's path and the access and write
 * switches are shared by all books and guarded by one mutex, which is not recursive, so path()
 * must not be called while holding it.
 */
#include "platform/device/AddressBook.h"

#include "platform/core/AppHome.h"
#include "platform/core/Encoding.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace platform::device {
namespace {

constexpr const char* kDomain = "ABAddressBookErrorDomain";
constexpr const char* kFileName = "AddressBook.vcf";

// State shared by the whole process; an absent path means the default file in the Library folder.
struct AddressBookSettings {
  std::mutex mutex;
  bool granted = true;
  bool writable = true;
  std::optional<std::string> path;
};

// Made on first use and never deleted, so it stays valid during static destruction. The reset hook
// is registered once and puts the defaults back under the same lock that readers take.
AddressBookSettings& addressBookSettings() {
  static AddressBookSettings* s = [] {
    auto* made = new AddressBookSettings;
    platform::testing::registerSingletonReset("device.addressBook", [made] {
      std::lock_guard lock(made->mutex);
      made->granted = true;
      made->writable = true;
      made->path.reset();
    });
    return made;
  }();
  return *s;
}

void fail(Error* error, int code, const std::string& text) {
  if (error) *error = Error::make(kDomain, code, text);
}

// Relies on the enum listing the seven texts first: FirstName is 0 and Note is 6, the last slot of
// texts_. Phone would be 7, past the end, so callers rule out multi-value properties first. A new
// text property must go before Phone, and texts_ must grow with it.
size_t textIndex(PersonProperty p) { return static_cast<size_t>(p); }

// vCard text escaping: backslash, comma, semicolon and line breaks.
std::string escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      case '\n': out += "\\n"; break;
      // Dropped, so a CRLF inside a text is written as one \n escape and comes back as a single
      // line feed.
      case '\r': break;
      default: out += c;
    }
  }
  return out;
}

std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // The index skips the escaped character, so an escaped backslash followed by n stays a
    // backslash and an n. An unknown escape yields its second character; a lone backslash at the
    // end is kept.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += (n == 'n' || n == 'N') ? '\n' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits at ';' that no backslash escapes, unescaping each part.
std::vector<std::string> components(std::string_view s) {
  // Escaped pairs are copied whole and decoded only once a part is complete, so an escaped
  // semicolon does not split: "Doe\;Jr;Ann" gives "Doe;Jr" and "Ann". There is at least one part
  // even for empty input, which lets callers read parts[0] unchecked.
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      current += s[i];
      current += s[++i];
    } else if (s[i] == ';') {
      parts.push_back(unescape(current));
      current.clear();
    } else {
      current += s[i];
    }
  }
  parts.push_back(unescape(current));
  return parts;
}

// Only the first of several comma-separated types counts, in lower case: "CELL,VOICE" becomes
// "mobile" and "HOME,PREF" becomes "home". Labels this book writes in lower case pass through
// unchanged.
std::string labelFromType(std::string type) {
  type = text::lowercase(type);
  if (auto comma = type.find(','); comma != std::string::npos) type.resize(comma);
  if (type == "cell") return kPersonMobileLabel;
  if (type == "pref" || type.empty()) return kPersonOtherLabel;
  return type;
}

// One property line of a card. The value is still escaped here, because components must see the
// backslashes to split correctly.
struct Line {
  std::string name;  // upper case, parameters cut off
  std::string type;  // the TYPE parameter, if any
  std::string value;
};

// Property and parameter names are ASCII words; other bytes stay as they are.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Cuts at the first colon, so later colons belong to the value; a line without one gives nothing.
// A parameter without "=" is taken as a type, so "TEL;CELL:12" and "TEL;TYPE=CELL:12" read alike.
// When several types are given as separate parameters, the first non-empty one wins.
std::optional<Line> readLine(const std::string& raw) {
  auto colon = raw.find(':');
  if (colon == std::string::npos) return std::nullopt;
  Line line;
  auto head = text::split(raw.substr(0, colon), ";");
  line.name = upperAscii(head[0]);
  for (size_t i = 1; i < head.size(); ++i) {
    auto eq = head[i].find('=');
    std::string key = upperAscii(eq == std::string::npos ? "TYPE" : head[i].substr(0, eq));
    std::string val = eq == std::string::npos ? head[i] : head[i].substr(eq + 1);
    if (key == "TYPE" && line.type.empty()) line.type = text::trimCharacters(val, "\"");
  }
  line.value = raw.substr(colon + 1);
  return line;
}

// Unfolds continuation lines (starting with a blank or tab), CRLF or LF.
std::vector<std::string> unfold(const std::string& textIn) {
  std::vector<std::string> lines;
  for (auto& piece : text::split(textIn, "\n")) {
    std::string l = piece;
    // The carriage return goes first, so that a blank CRLF line counts as empty and is skipped.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty() && (l[0] == ' ' || l[0] == '\t') && !lines.empty()) {
      // Only the first blank is the folding mark; further ones belong to the value.
      lines.back() += l.substr(1);
    } else if (!l.empty()) {
      lines.push_back(std::move(l));
    }
  }
  return lines;
}

// Reads the cards of a file, each given as its unfolded lines.
std::vector<std::vector<Line>> cardsOf(const std::string& textIn) {
  std::vector<std::vector<Line>> cards;
  // Points into the growing vector. That holds because it is set anew right after each
  // emplace_back, the only call that can move the cards. Null means outside a card, where lines
  // are ignored.
  std::vector<Line>* current = nullptr;
  for (auto& raw : unfold(textIn)) {
    auto line = readLine(raw);
    if (!line) continue;
    // A BEGIN also ends a card that had no END; what was read of that card is kept.
    if (line->name == "BEGIN" && upperAscii(line->value) == "VCARD") {
      cards.emplace_back();
      current = &cards.back();
    } else if (line->name == "END") {
      current = nullptr;
    } else if (current) {
      current->push_back(std::move(*line));
    }
  }
  return cards;
}

// Fills a new person through its public setters. Their results can be dropped because each
// property is matched with the setter of its kind. The person has no book yet, so nothing is
// marked unsaved. Other lines, FN among them, are ignored, and a null recordID skips the stored
// id.
std::shared_ptr<Person> personFromLines(const std::vector<Line>& lines, int* recordID) {
  auto person = Person::create();
  MultiValue phones, emails;
  for (const auto& l : lines) {
    if (l.name == "N") {
      auto parts = components(l.value);
      // Pads a short name, so "N:Doe" still has a first and a middle part to test, both empty.
      parts.resize(std::max<size_t>(parts.size(), 3));
      if (!parts[0].empty()) (void)person->setValueForProperty(PersonProperty::LastName, parts[0]);
      if (!parts[1].empty()) (void)person->setValueForProperty(PersonProperty::FirstName, parts[1]);
      if (!parts[2].empty()) (void)person->setValueForProperty(PersonProperty::MiddleName, parts[2]);
    } else if (l.name == "ORG") {
      auto parts = components(l.value);
      if (!parts[0].empty()) (void)person->setValueForProperty(PersonProperty::Organization, parts[0]);
      if (parts.size() > 1 && !parts[1].empty())
        (void)person->setValueForProperty(PersonProperty::Department, parts[1]);
    } else if (l.name == "TITLE") {
      (void)person->setValueForProperty(PersonProperty::JobTitle, unescape(l.value));
    } else if (l.name == "NOTE") {
      (void)person->setValueForProperty(PersonProperty::Note, unescape(l.value));
    } else if (l.name == "TEL") {
      phones.addValueAndLabel(unescape(l.value), labelFromType(l.type));
    } else if (l.name == "EMAIL") {
      emails.addValueAndLabel(unescape(l.value), labelFromType(l.type));
    } else if (l.name == "PHOTO") {
      // A picture that does not decode, or decodes to nothing, leaves the person without one; the
      // rest of the card is still used.
      if (auto bytes = Data::fromBase64(l.value); bytes && !bytes->empty()) (void)person->setImageData(*bytes);
    } else if (l.name == "X-RECORD-ID" && recordID) {
      *recordID = text::intValue(l.value);
    }
  }
  if (phones.count()) (void)person->setMultiValueForProperty(PersonProperty::Phone, phones);
  if (emails.count()) (void)person->setMultiValueForProperty(PersonProperty::Email, emails);
  return person;
}

}  // namespace

bool isMultiValueProperty(PersonProperty property) {
  return property == PersonProperty::Phone || property == PersonProperty::Email;
}

// ---- MultiValue -------------------------------------------------------------

std::vector<std::string> MultiValue::copyArrayOfAllValues() const {
  std::vector<std::string> values;
  values.reserve(entries_.size());
  for (const auto& e : entries_) values.push_back(e.value);
  return values;
}

std::optional<std::string> MultiValue::valueAtIndex(size_t index) const {
  if (index >= entries_.size()) return std::nullopt;
  return entries_[index].value;
}

std::optional<std::string> MultiValue::labelAtIndex(size_t index) const {
  if (index >= entries_.size()) return std::nullopt;
  return entries_[index].label;
}

void MultiValue::addValueAndLabel(const std::string& value, const std::string& label) {
  entries_.push_back({label, value});
}

bool MultiValue::replaceValueAtIndex(const std::string& value, size_t index) {
  if (index >= entries_.size()) return false;
  entries_[index].value = value;
  return true;
}

bool MultiValue::removeValueAtIndex(size_t index) {
  if (index >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

// ---- Person -------------------------------------------------------------------

std::optional<std::string> Person::valueForProperty(PersonProperty property) const {
  if (isMultiValueProperty(property)) return std::nullopt;
  return texts_[textIndex(property)];
}

std::optional<MultiValue> Person::multiValueForProperty(PersonProperty property) const {
  if (!isMultiValueProperty(property)) return std::nullopt;
  const MultiValue& mv = property == PersonProperty::Phone ? phones_ : emails_;
  // An empty list reads as unset, so callers never get a value without entries.
  if (!mv.count()) return std::nullopt;
  return mv;
}

// An empty text is stored as a set value; only removeValueForProperty makes a property unset.
bool Person::setValueForProperty(PersonProperty property, const std::string& value, Error* error) {
  if (isMultiValueProperty(property)) {
    fail(error, 1, "The property takes labelled values, not a text");
    return false;
  }
  texts_[textIndex(property)] = value;
  changed();
  return true;
}

bool Person::setMultiValueForProperty(PersonProperty property, const MultiValue& value, Error* error) {
  if (!isMultiValueProperty(property)) {
    fail(error, 1, "The property takes a text, not labelled values");
    return false;
  }
  (property == PersonProperty::Phone ? phones_ : emails_) = value;
  changed();
  return true;
}

// Cannot fail: removing a property that was not set also answers true, and still marks the book
// unsaved.
bool Person::removeValueForProperty(PersonProperty property, Error*) {
  if (isMultiValueProperty(property)) {
    (property == PersonProperty::Phone ? phones_ : emails_) = MultiValue();
  } else {
    texts_[textIndex(property)].reset();
  }
  changed();
  return true;
}

bool Person::setImageData(const Data& data, Error* error) {
  if (data.empty()) {
    fail(error, 2, "No image data");
    return false;
  }
  image_ = data;
  changed();
  return true;
}

void Person::removeImageData() {
  image_.reset();
  changed();
}

// The link is weak, so a person may outlive its book or belong to none; then there is nothing to
// mark.
void Person::changed() {
  if (auto book = book_.lock()) book->unsaved_ = true;
}

// Writes the lines unfolded, in a form personFromLines reads back. The name line has five parts,
// the last two always empty: last name Doe and first name Ann give "N:Doe;Ann;;;".
std::string Person::vCardRepresentation() const {
  auto t = [this](PersonProperty p) { return texts_[textIndex(p)].value_or(""); };
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  card += "N:" + escape(t(PersonProperty::LastName)) + ";" + escape(t(PersonProperty::FirstName)) + ";" +
          escape(t(PersonProperty::MiddleName)) + ";;\r\n";
  std::vector<std::string> names;
  for (auto p : {PersonProperty::FirstName, PersonProperty::MiddleName, PersonProperty::LastName})
    if (!t(p).empty()) names.push_back(t(p));
  std::string full = text::join(names, " ");
  // vCard 3.0 requires an FN line, so it is written even when there is neither a name nor an
  // organization to show.
  if (full.empty()) full = t(PersonProperty::Organization);
  card += "FN:" + escape(full) + "\r\n";
  // Either of the two is enough, because the department is known only by its second place: Sales
  // alone is written as "ORG:;Sales", and reading skips the empty first part.
  if (texts_[textIndex(PersonProperty::Organization)] || texts_[textIndex(PersonProperty::Department)])
    card += "ORG:" + escape(t(PersonProperty::Organization)) + ";" + escape(t(PersonProperty::Department)) + "\r\n";
  if (texts_[textIndex(PersonProperty::JobTitle)]) card += "TITLE:" + escape(t(PersonProperty::JobTitle)) + "\r\n";
  if (texts_[textIndex(PersonProperty::Note)]) card += "NOTE:" + escape(t(PersonProperty::Note)) + "\r\n";
  for (const auto& e : phones_.entries()) card += "TEL;TYPE=" + e.label + ":" + escape(e.value) + "\r\n";
  for (const auto& e : emails_.entries()) card += "EMAIL;TYPE=" + e.label + ":" + escape(e.value) + "\r\n";
  if (image_) card += "PHOTO;ENCODING=b:" + image_->base64() + "\r\n";
  // Lets a person keep its id across save and load; one outside a book has none to write.
  if (recordID_ != kInvalidRecordID) card += "X-RECORD-ID:" + std::to_string(recordID_) + "\r\n";
  card += "END:VCARD\r\n";
  return card;
}

// Uses the first card and ignores further ones. A stored id is not taken over, as it could clash
// in the receiving book; addRecord gives a new one.
std::shared_ptr<Person> Person::personWithVCard(const std::string& card) {
  auto cards = cardsOf(card);
  if (cards.empty()) return nullptr;
  return personFromLines(cards.front(), nullptr);
}

// ---- AddressBook ------------------------------------------------------------------

std::string AddressBook::path() {
  auto& s = addressBookSettings();
  std::lock_guard lock(s.mutex);
  return s.path ? *s.path : path::append(AppHome::library(), kFileName);
}

void AddressBook::setPath(const std::optional<std::string>& newPath) {
  auto& s = addressBookSettings();
  std::lock_guard lock(s.mutex);
  s.path = newPath;
}

std::shared_ptr<AddressBook> AddressBook::create(Error* error) {
  {
    // The lock must end before load(), which calls path() and takes the same mutex; holding it
    // there would deadlock.
    auto& s = addressBookSettings();
    std::lock_guard lock(s.mutex);
    if (!s.granted) {
      fail(error, 3, "Access to the address book is denied");
      return nullptr;
    }
  }
  // The book must be owned by a shared_ptr before load() runs, or weak_from_this() would give the
  // people an empty link.
  auto book = std::make_shared<AddressBook>();
  book->load();
  return book;
}

namespace {

// The id a new record takes: the one after the highest so far, or, once ids
// reach the top of the range, the lowest that no record holds.
int takeFreeRecordID(int& next, const std::unordered_set<int>& taken) {
  // With next at 5 and 5 free, returns 5 and leaves 6. The upper bound keeps the increment from
  // overflowing; at the top the search below starts from 1 and next stays as it is.
  if (next > 0 && next < std::numeric_limits<int>::max() && !taken.count(next)) return next++;
  int id = 1;
  while (taken.count(id)) ++id;  // at most one step more than there are records
  return id;
}

}  // namespace

// Replaces all people with those of the file; a file that cannot be read gives an empty book.
// Cards with ids 7, none and 7 end up with 7, 8 and 9. Ids handed out here do not mark the book
// unsaved; they reach the file with the next save.
void AddressBook::load() {
  people_.clear();
  nextRecordID_ = 1;
  unsaved_ = false;
  auto data = Data::dataWithContentsOfFile(path());
  if (!data) return;
  std::unordered_set<int> taken;
  for (const auto& lines : cardsOf(text::decodeLossy(*data))) {
    int id = Person::kInvalidRecordID;
    auto person = personFromLines(lines, &id);
    // A card without a usable id (or with one already taken) gets a new one.
    if (id <= 0 || taken.count(id)) id = takeFreeRecordID(nextRecordID_, taken);
    taken.insert(id);
    person->recordID_ = id;
    // Linked only after the card has been read in, so filling the person could not mark the book
    // unsaved.
    person->book_ = weak_from_this();
    // An id at the top of the range leaves the next as it was.
    if (id < std::numeric_limits<int>::max()) nextRecordID_ = std::max(nextRecordID_, id + 1);
    people_.push_back(std::move(person));
  }
}

std::shared_ptr<Person> AddressBook::personWithRecordID(int recordID) const {
  if (recordID == Person::kInvalidRecordID) return nullptr;
  for (const auto& p : people_)
    if (p->recordID_ == recordID) return p;
  return nullptr;
}

bool AddressBook::addRecord(const std::shared_ptr<Person>& person, Error* error) {
  if (!person) {
    fail(error, 4, "No person");
    return false;
  }
  // Only a living book blocks the call; a person whose book is gone can be added again and gets a
  // new id.
  if (person->book_.lock()) {
    fail(error, 5, "The person is already in an address book");
    return false;
  }
  std::unordered_set<int> taken;
  for (const auto& p : people_) taken.insert(p->recordID_);
  person->recordID_ = takeFreeRecordID(nextRecordID_, taken);
  person->book_ = weak_from_this();
  people_.push_back(person);
  unsaved_ = true;
  return true;
}

// Finds the person by pointer, so an equal copy is refused. The removed person loses its link and
// id but stays usable, and may be added to a book again.
bool AddressBook::removeRecord(const std::shared_ptr<Person>& person, Error* error) {
  auto it = std::find(people_.begin(), people_.end(), person);
  if (it == people_.end()) {
    fail(error, 6, "The person is not in this address book");
    return false;
  }
  (*it)->book_.reset();
  (*it)->recordID_ = Person::kInvalidRecordID;
  people_.erase(it);
  unsaved_ = true;
  return true;
}

bool AddressBook::save(Error* error) {
  std::string all;
  for (const auto& p : people_) all += p->vCardRepresentation();
  // Fetched before the lock below, since path() locks the same mutex.
  std::string file = path();
  bool writable = true;
  {
    auto& s = addressBookSettings();
    std::lock_guard lock(s.mutex);
    writable = s.writable;
  }
  // The result is not checked here: without the folder the write below fails and reports the
  // error.
  FileManager::createDirectoryAtPath(path::parent(file), true);
  if (!writable || !Data::fromString(all).writeToFileAtomically(file)) {
    log::error("AddressBook", "could not write the address book");
    fail(error, 7, "The address book could not be written");
    return false;
  }
  // Cleared only after a successful write, so a failed save keeps the changes pending and can be
  // tried again.
  unsaved_ = false;
  return true;
}

void AddressBook::revert() {
  // Unlinks the old people first, so changes to those that callers still hold no longer mark this
  // book. Callers must fetch people anew afterwards; the callback runs last, when the new ones are
  // in place.
  for (const auto& p : people_) p->book_.reset();
  load();
  if (externalChange_) externalChange_();
}

namespace testing {
// Consulted only by create(); books already open keep working.
void setAddressBookAccessGranted(bool granted) {
  auto& s = addressBookSettings();
  std::lock_guard lock(s.mutex);
  s.granted = granted;
}
void setAddressBookWritable(bool writable) {
  auto& s = addressBookSettings();
  std::lock_guard lock(s.mutex);
  s.writable = writable;
}
}  // namespace testing

}  // namespace platform::device
