/*
 * Keeps the list of users who have logged in as one text in the user defaults, and also supports
 * keyed archiving of a single user. Each user becomes a record in braces with comma separated
 * fields, and records are joined by semicolons. Storing replaces the whole text, so an update
 * reads the list, changes it and writes all of it back. Phone users and the others share that text
 * and are told apart by isPhone.
 */
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"

#include "platform/core/Format.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

namespace {

// Runs during static initialization, so that the archiver can map the class name to its decoder
// before a user is unarchived.
const bool kLoggedInUserRegistered = [] {
  platform::KeyedArchiver::registerClass(QZLoggedInUser::kArchiveClassName, [](const platform::KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(QZLoggedInUser::initWithCoder(coder));
  });
  return true;
}();

constexpr const char* kRecordSeparator = ";";
constexpr const char* kFieldSeparator = ",";

// The characters that would break the stored form, and the escape itself.
std::string escapeField(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case ',': out += "%2C"; break;
      case ';': out += "%3B"; break;
      case '{': out += "%7B"; break;
      case '}': out += "%7D"; break;
      // Escaping the percent sign keeps text that looks like an escape intact: "%2C" is stored as
      // "%252C" and reads back as "%2C".
      case '%': out += "%25"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the five escapes written above are read back; any other "%" stays.
std::string unescapeField(const std::string& s) {
  static const std::pair<const char*, char> escapes[] = {
      {"2C", ','}, {"3B", ';'}, {"7B", '{'}, {"7D", '}'}, {"25", '%'}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Two characters must follow the percent sign; in "a%2" it is copied as it is.
    if (s[i] == '%' && i + 2 < s.size()) {
      // Uppercasing lets "%2c" be read as well as "%2C".
      std::string code = platform::text::uppercase(s.substr(i + 1, 2));
      auto it = std::find_if(std::begin(escapes), std::end(escapes),
                             [&code](const auto& e) { return code == e.first; });
      if (it != std::end(escapes)) {
        out += it->second;
        // Together with the loop's own step this passes the whole escape, so a decoded percent
        // sign is not decoded a second time.
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::shared_ptr<platform::UserDefaults> loggedInUserDefaults() { return platform::UserDefaults::standardUserDefaults(); }

// No text removes the key altogether, which makes retrieveLoggedInUsers return null instead of an
// empty list.
void storeText(const std::optional<std::string>& text) {
  auto d = loggedInUserDefaults();
  if (text) {
    (void)d->setObjectForKey(platform::Value(*text), QZLoggedInUser::kLoggedInUsersKey);
  } else {
    d->removeObjectForKey(QZLoggedInUser::kLoggedInUsersKey);
  }
  (void)d->synchronize();
}

std::string loggedInUserJoined(const QZLoggedInUser::Users& users) {
  std::vector<std::string> records;
  records.reserve(users.size());
  for (const auto& u : users) records.push_back(u->format());
  return platform::text::join(records, kRecordSeparator);
}

// A larger loggedInTime comes first; users with equal times keep their order.
void sortMostRecentFirst(QZLoggedInUser::Users& users) {
  std::stable_sort(users.begin(), users.end(),
                   [](const auto& a, const auto& b) { return a->loggedInTime > b->loggedInTime; });
}

}  // namespace

std::shared_ptr<QZLoggedInUser> QZLoggedInUser::initWithIdentifierLoggedInTime(const Text& identifier,
                                                                             unsigned loggedInTime) {
  auto u = init();
  u->identifier = identifier;
  u->loggedInTime = loggedInTime;
  return u;
}

std::shared_ptr<QZLoggedInUser> QZLoggedInUser::initWithIdentifierLoggedInTimeAndAvatarURL(const Text& identifier,
                                                                                         unsigned loggedInTime,
                                                                                         const Text& avatarURL) {
  auto u = initWithIdentifierLoggedInTime(identifier, loggedInTime);
  u->avatarURL = avatarURL;
  return u;
}

// User "42" with time 1000, no avatar URL and no phone flag gives "{42,1000,,0}". The empty avatar
// field stays in the text so that the phone flag keeps its place.
std::string QZLoggedInUser::format() const {
  Text id = identifier ? Text(escapeField(*identifier)) : std::nullopt;
  return platform::format("{%@,%d,%@,%d}", {id, static_cast<int>(loggedInTime),
                                           escapeField(avatarURL.value_or("")), isPhone ? 1 : 0});
}

std::shared_ptr<QZLoggedInUser> QZLoggedInUser::parse(const Text& record) {
  // The shortest accepted record has one character between its braces, so "{}" is refused before
  // any splitting.
  if (!record || record->size() < 3) return nullptr;
  if (record->front() != '{' || record->back() != '}') return nullptr;
  // Splitting is only correct because commas and braces inside fields were escaped; unescaping
  // must therefore come after it.
  auto parts = platform::text::split(std::string_view(*record).substr(1, record->size() - 2), kFieldSeparator);
  // Identifier and time are required. The last two fields may be missing, so "{42,1000}" is still
  // read and the members keep their initial values.
  if (parts.size() < 2) return nullptr;
  auto u = init();
  u->identifier = unescapeField(parts[0]);
  u->loggedInTime = static_cast<unsigned>(platform::text::intValue(parts[1]));
  if (parts.size() > 2) u->avatarURL = unescapeField(parts[2]);
  if (parts.size() > 3) u->isPhone = platform::text::boolValue(parts[3]);
  return u;
}

// Null means that nothing is stored. Pieces that do not parse are left out, so the list may also
// be empty.
std::shared_ptr<QZLoggedInUser::Users> QZLoggedInUser::retrieveLoggedInUsers() {
  auto stored = loggedInUserDefaults()->stringForKey(kLoggedInUsersKey);
  if (!stored) return nullptr;
  auto users = std::make_shared<Users>();
  for (const auto& piece : platform::text::split(*stored, kRecordSeparator))
    if (auto u = parse(piece)) users->push_back(std::move(u));
  return users;
}

// Unlike retrieveLoggedInUsers, this returns a list even when nothing is stored, so callers need
// no null check.
std::shared_ptr<QZLoggedInUser::Users> QZLoggedInUser::getLoggedInUsersIsPhone(bool isPhone) {
  auto matching = std::make_shared<Users>();
  if (auto all = retrieveLoggedInUsers())
    for (const auto& u : *all)
      if (u->isPhone == isPhone) matching->push_back(u);
  return matching;
}

void QZLoggedInUser::storeLoggedInUsers(const std::shared_ptr<Users>& users) {
  if (!users || users->empty()) {
    storeText(std::nullopt);
    return;
  }
  // Sorts the caller's own list, not a copy.
  sortMostRecentFirst(*users);
  storeText(loggedInUserJoined(*users));
}

// Replaces only the users of one kind. The other kind is read first and written back, because
// storing overwrites the text for both.
void QZLoggedInUser::storeLoggedInUsersIsIphone(const std::shared_ptr<Users>& users, bool isPhone) {
  auto others = getLoggedInUsersIsPhone(!isPhone);
  if (!users || users->empty()) {
    storeText(others->empty() ? std::nullopt : std::optional<std::string>(loggedInUserJoined(*others)));
    return;
  }
  sortMostRecentFirst(*users);
  // The others follow the sorted users in their stored order, so the whole text is not sorted by
  // time. The caller's list also holds them afterwards.
  users->insert(users->end(), others->begin(), others->end());
  storeText(loggedInUserJoined(*users));
}

// Changes every record with this identifier, of either kind. Parsed records have an identifier
// set, so an unset one matches none. The list is sorted and stored again even when nothing
// matched.
void QZLoggedInUser::updateUserUrl(const Text& identifier, const Text& url) {
  auto users = retrieveLoggedInUsers();
  if (!users || users->empty()) return;
  for (const auto& u : *users)
    if (u->identifier == identifier) u->avatarURL = url;
  storeLoggedInUsers(users);
}

// An unset identifier is left out, while an unset avatar URL is written as a null value. The keys
// must stay the same as those in initWithCoder.
void QZLoggedInUser::encodeWithCoder(platform::KeyedEncoder& coder) const {
  if (identifier) coder.encodeValueForKey(*identifier, "identifier");
  coder.encodeBoolForKey(isPhone, "isPhone");
  coder.encodeIntForKey(static_cast<int>(loggedInTime), "loggedInTime");
  coder.encodeValueForKey(avatarURL ? platform::Value(*avatarURL) : platform::Value(), "avatarURL");
}

std::shared_ptr<QZLoggedInUser> QZLoggedInUser::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kLoggedInUserRegistered;
  auto u = init();
  u->identifier = coder.decodeStringForKey("identifier");
  u->isPhone = coder.decodeBoolForKey("isPhone");
  u->loggedInTime = static_cast<unsigned>(coder.decodeIntForKey("loggedInTime"));
  u->avatarURL = coder.decodeStringForKey("avatarURL");
  return u;
}
