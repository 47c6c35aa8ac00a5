#pragma once
// The gesture lock's state: whether a pattern is set ("kIsSetDone"), when
// the application last went inactive ("kStopTime", -1.0 from the first use
// in a process), and the pattern itself in the secure credential store under
// "kLockPW".
//
// The pattern is never kept as its digits: the item holds a salted hash,
// "pbkdf2-sha256$<rounds>$<salt>$<hash>" (random 16-byte salt, PBKDF2 with
// HMAC-SHA256, 100,000 rounds, salt and hash in Base64), compared in
// constant time. An item still holding the digits of an older release is
// checked once and replaced by its hash; an item that is neither counts as
// no pattern, so every check fails.
//
// Hashing and checking take tens of milliseconds: call `setLockPassword`
// and `checkLockPassword` off the main thread. The flags and the stop time
// belong to the main thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a "kLockPW" item holds once read.
struct QZLockRecord {
  enum class Kind { Hash, Digits };
  Kind kind = Kind::Hash;
  unsigned rounds = 0;
  std::vector<unsigned char> salt, hash;
  std::string digits;
};

class QZLockControl {
 public:
  static constexpr const char* kLockPasswordKey = "kLockPW";
  static constexpr const char* kIsSetDoneKey = "kIsSetDone";
  static constexpr const char* kHasBeenUsedKey = "kHasBeenUsed";
  static constexpr const char* kStopTimeKey = "kStopTime";
  // The credential store's service of the lock's item.
  static constexpr const char* kCredentialService = "qz.lock";
  static constexpr const char* kRecordScheme = "pbkdf2-sha256";
  static constexpr unsigned kRounds = 100000;
  static constexpr size_t kSaltLength = 16;
  static constexpr size_t kHashLength = 32;
  // Stored round counts outside this range mark a damaged item.
  static constexpr unsigned kMinRounds = 1000;
  static constexpr unsigned kMaxRounds = 2000000;

  // The one store, made on first use; its stop time starts at -1.0.
  static std::shared_ptr<QZLockControl> shared();

  // A pattern: the digits 0 to 8 of the dots in touch order, each at most once.
  static bool isPatternText(std::string_view text);
  // The item's text read, or nothing for a damaged one.
  static std::optional<QZLockRecord> parseRecord(std::string_view text);
  // The record of `pattern` under `salt` with `rounds` (nothing when the
  // hash cannot be made).
  static std::optional<std::string> makeRecord(const std::string& pattern, const std::vector<unsigned char>& salt,
                                               unsigned rounds = kRounds);

  // Hashes the pattern under a fresh salt and keeps it; false when no salt
  // could be drawn or the store could not be written (the old item stays).
  bool setLockPassword(const std::string& pattern);
  // Whether `pattern` is the kept one.
  bool checkLockPassword(const std::string& pattern);
  // Whether a sound item is kept (digits or hash).
  bool hasLockPassword();
  // The item's text as stored (for checks; never logged).
  std::optional<std::string> lockRecord();

  bool isSetDone();
  void setIsSetDone(bool done);
  bool hasBeenUsed();
  void setHasBeenUsed(bool used);
  // Seconds since 1 January 2001; negative: none since launch.
  double stopTime();
  void setStopTime(double seconds);
  bool isReadyToEnterPW() const { return isReadyToEnterPW_; }
  // The lock's user defaults reach the disk on a queue of their own; this
  // waits until every write asked for so far is done.
  static void waitForStoreWrites();
  // Asks for such a write (any thread).
  static void persistDefaults();
  void setIsReadyToEnterPW(bool ready) { isReadyToEnterPW_ = ready; }

 private:
  std::optional<std::string> loadRecordLocked();
  bool storeRecordLocked(const std::string& record);

  std::mutex mutex_;
  std::optional<std::string> record_;
  bool isSetDone_ = false;
  bool hasBeenUsed_ = false;
  double stopTime_ = -1.0;
  bool isReadyToEnterPW_ = false;
};

// The small process-wide state of the lock screens.
class Global {
 public:
  static constexpr const char* kAutoLoginKey = "kAutoLogin";
  static constexpr const char* kAppStateKey = "appState";

  static std::shared_ptr<Global> shared();

  bool isAutoLogin() const { return isAutoLogin_; }
  void setIsAutoLogin(bool autoLogin);
  unsigned appState() const { return appState_; }
  void setAppState(unsigned state);
  bool isEntering() const { return isEntering_; }
  void setIsEntering(bool entering) { isEntering_ = entering; }

 private:
  bool isAutoLogin_ = false;
  unsigned appState_ = 0;
  bool isEntering_ = false;
};
