/*
 * Keeps the gesture lock's pattern in the credential store and its flags and stop time in the user
 * defaults. A pattern is stored as scheme, rounds, salt and hash joined by "$"; a record of bare
 * digits is also accepted and is rewritten in hashed form when first checked. mutex_ guards the
 * cached record_, while the slow hashing runs outside it. Setters change the defaults at once and
 * leave the flush to a serial queue, which waitForStoreWrites can drain. Global, at the end, keeps
 * its sign-in flag and app state the same way.
 */
#include "auth/QZLockControl.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Crypto.h"
#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"

#include <cctype>
#include <charconv>

namespace {

std::shared_ptr<platform::UserDefaults> lockDefaults() { return platform::UserDefaults::standardUserDefaults(); }

platform::dispatch::Queue& lockStoreQueue() {
  static auto queue = platform::dispatch::serialQueue("qz.lock.store");
  return *queue;
}

// Empty fields are kept, and splitting stops at five parts, enough for parseRecord to see that a
// text has more than four. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitRecord(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (parts.size() < 5) {
    size_t end = text.find('$', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::optional<std::vector<unsigned char>> base64Bytes(std::string_view text, size_t length) {
  // Only the plain alphabet: white space or lines would be a damaged item.
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return std::nullopt;
  auto data = platform::Data::fromBase64(text);
  // The decoded size must match exactly, so a cut or padded salt or hash is refused.
  if (!data || data->length() != length) return std::nullopt;
  return std::vector<unsigned char>(data->bytes(), data->bytes() + data->length());
}

platform::Data dataOf(const std::vector<unsigned char>& bytes) { return platform::Data(bytes.data(), bytes.size()); }

}  // namespace

std::shared_ptr<QZLockControl> QZLockControl::shared() {
  static auto* slot = new ResettableShared<QZLockControl>("QZLockControl");
  return slot->get([] {
    auto control = std::make_shared<QZLockControl>();
    // Goes through the setter, so a new instance writes -1 to the defaults as well as to memory.
    control->setStopTime(-1.0);
    return control;
  });
}

void QZLockControl::persistDefaults() {
  lockStoreQueue().async([] { lockDefaults()->synchronize(); });
}

void QZLockControl::waitForStoreWrites() {
  // An empty block on a serial queue returns only after the flushes queued before it have run.
  lockStoreQueue().sync([] {});
}

// Accepts one to nine different digits from 0 to 8: "0124" passes, "0012" repeats a dot and "09"
// is out of range. The four-dot minimum belongs to the setup screen, not to this check.
bool QZLockControl::isPatternText(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  bool seen[9] = {};
  for (char c : text) {
    // The range test comes first, since it keeps the index into seen within bounds.
    if (c < '0' || c > '8' || seen[c - '0']) return false;
    seen[c - '0'] = true;
  }
  return true;
}

std::optional<QZLockRecord> QZLockControl::parseRecord(std::string_view text) {
  // Bare digits contain no "$", so the two forms cannot be confused.
  if (isPatternText(text)) {
    QZLockRecord digits;
    digits.kind = QZLockRecord::Kind::Digits;
    digits.digits = std::string(text);
    return digits;
  }
  auto parts = splitRecord(text);
  if (parts.size() != 4 || parts[0] != kRecordScheme) return std::nullopt;
  unsigned rounds = 0;
  const auto& count = parts[1];
  // At most nine digits, so the largest value, 999999999, fits a 32-bit unsigned. A leading zero
  // is refused because makeRecord never writes one.
  if (count.empty() || count.size() > 9 || count[0] == '0') return std::nullopt;
  auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), rounds);
  // The whole field has to be consumed; digits followed by a letter would otherwise parse as a
  // number.
  if (error != std::errc() || end != count.data() + count.size()) return std::nullopt;
  if (rounds < kMinRounds || rounds > kMaxRounds) return std::nullopt;
  auto salt = base64Bytes(parts[2], kSaltLength);
  auto hash = base64Bytes(parts[3], kHashLength);
  if (!salt || !hash) return std::nullopt;
  QZLockRecord record;
  record.rounds = rounds;
  record.salt = std::move(*salt);
  record.hash = std::move(*hash);
  return record;
}

std::optional<std::string> QZLockControl::makeRecord(const std::string& pattern, const std::vector<unsigned char>& salt,
                                                     unsigned rounds) {
  auto hash = platform::crypto::pbkdf2HmacSha256(platform::Data::fromString(pattern), dataOf(salt), rounds, kHashLength);
  if (!hash) return std::nullopt;
  // Base64 has no "$", so splitRecord can take the text apart again.
  return std::string(kRecordScheme) + "$" + std::to_string(rounds) + "$" + dataOf(salt).base64() + "$" + hash->base64();
}

// The caller holds mutex_. A missing item is not cached, so the next call asks the store again.
std::optional<std::string> QZLockControl::loadRecordLocked() {
  if (!record_) record_ = platform::CredentialStore::shared()->string(kCredentialService, kLockPasswordKey);
  return record_;
}

bool QZLockControl::storeRecordLocked(const std::string& record) {
  // The store is written before the cache, so after a refused write record_ still matches what is
  // stored.
  if (!platform::CredentialStore::shared()->setString(kCredentialService, kLockPasswordKey, record)) return false;
  record_ = record;
  return true;
}

// Hashes before taking the lock, so other threads can read the record meanwhile. The new salt
// gives the same pattern a different record each time. The pattern's form is not checked here.
bool QZLockControl::setLockPassword(const std::string& pattern) {
  auto salt = platform::crypto::randomBytes(kSaltLength);
  if (!salt) return false;
  auto record = makeRecord(pattern, salt->vector());
  if (!record) return false;
  std::lock_guard lock(mutex_);
  return storeRecordLocked(*record);
}

// Runs all the hashing rounds on the calling thread, so keep it off the main one. A missing or
// unreadable record counts as a wrong pattern.
bool QZLockControl::checkLockPassword(const std::string& pattern) {
  std::optional<std::string> text;
  {
    std::lock_guard lock(mutex_);
    text = loadRecordLocked();
  }
  if (!text) return false;
  auto record = parseRecord(*text);
  if (!record) return false;
  if (record->kind == QZLockRecord::Kind::Digits) {
    const bool same = platform::crypto::constantTimeEquals(platform::Data::fromString(pattern),
                                                           platform::Data::fromString(record->digits));
    // The digits leave the store at their first check, whatever the verdict.
    if (auto salt = platform::crypto::randomBytes(kSaltLength)) {
      // If the salt, the hash or the write fails, the digits stay and the next check tries again;
      // the verdict is unaffected.
      if (auto hashed = makeRecord(record->digits, salt->vector())) {
        std::lock_guard lock(mutex_);
        // Only when no new pattern came in meanwhile.
        if (loadRecordLocked() == text) (void)storeRecordLocked(*hashed);
      }
    }
    return same;
  }
  // Uses the rounds kept in the record, so records made with another count can still be checked.
  auto hash = platform::crypto::pbkdf2HmacSha256(platform::Data::fromString(pattern), dataOf(record->salt),
                                                 record->rounds, kHashLength);
  return hash && platform::crypto::constantTimeEquals(*hash, dataOf(record->hash));
}

bool QZLockControl::hasLockPassword() {
  std::lock_guard lock(mutex_);
  auto text = loadRecordLocked();
  // A damaged record counts as no password.
  return text && parseRecord(*text).has_value();
}

std::optional<std::string> QZLockControl::lockRecord() {
  std::lock_guard lock(mutex_);
  return loadRecordLocked();
}

bool QZLockControl::isSetDone() {
  // The defaults are read on each call; the member only mirrors the last answer.
  isSetDone_ = lockDefaults()->boolForKey(kIsSetDoneKey);
  return isSetDone_;
}

void QZLockControl::setIsSetDone(bool done) {
  // Only the flag changes; the stored record stays when the lock goes off.
  isSetDone_ = done;
  lockDefaults()->setBoolForKey(done, kIsSetDoneKey);
  persistDefaults();
}

bool QZLockControl::hasBeenUsed() {
  hasBeenUsed_ = lockDefaults()->boolForKey(kHasBeenUsedKey);
  return hasBeenUsed_;
}

void QZLockControl::setHasBeenUsed(bool used) {
  hasBeenUsed_ = used;
  lockDefaults()->setBoolForKey(used, kHasBeenUsedKey);
  persistDefaults();
}

double QZLockControl::stopTime() {
  // A negative value in memory means the defaults are to be asked.
  if (stopTime_ < 0) stopTime_ = lockDefaults()->doubleForKey(kStopTimeKey);
  return stopTime_;
}

void QZLockControl::setStopTime(double seconds) {
  stopTime_ = seconds;
  lockDefaults()->setDoubleForKey(seconds, kStopTimeKey);
  persistDefaults();
}

// --- Global -------------------------------------------------------------------

std::shared_ptr<Global> Global::shared() {
  static auto* slot = new ResettableShared<Global>("Global");
  return slot->get([] { return std::make_shared<Global>(); });
}

void Global::setIsAutoLogin(bool autoLogin) {
  isAutoLogin_ = autoLogin;
  lockDefaults()->setBoolForKey(autoLogin, kAutoLoginKey);
  QZLockControl::persistDefaults();
}

void Global::setAppState(unsigned state) {
  appState_ = state;
  // Widened to 64 bits for the value type.
  lockDefaults()->setObjectForKey(platform::Value(static_cast<uint64_t>(state)), kAppStateKey);
  QZLockControl::persistDefaults();
}
