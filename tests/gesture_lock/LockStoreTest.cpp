// The lock's store: the pattern kept as a salted PBKDF2 hash and checked in
// constant time, an item of an older release in digit form checked once and
// replaced, a damaged item matching nothing; the flags and the stop time.
#include "LockFixture.h"

#include "auth/QZLockControl.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Crypto.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"

using namespace gesture_lock;

namespace {

// Reads the item straight from the credential store, past the lock. A missing item reads as an
// empty text, so tests assert on parseRecord before they look into a record.
std::string storedItem() {
  return platform::CredentialStore::shared()->string(QZLockControl::kCredentialService, QZLockControl::kLockPasswordKey)
      .value_or("");
}

// Plants any text under the lock's key without setLockPassword, which is how damaged and digit
// items get there. Callers relaunch() afterwards so that the next lock starts from the planted
// text. A failed ASSERT here only leaves this helper; the test itself runs on.
void storeItem(const std::string& text) {
  ASSERT_TRUE(platform::CredentialStore::shared()->setString(QZLockControl::kCredentialService,
                                                             QZLockControl::kLockPasswordKey, text));
}

// A fresh process over the same app home.
void relaunch() {
  // The order matters: store writes are waited for and the defaults synchronized while the old
  // objects still exist, and only then are those dropped. Pointers fetched before this call belong
  // to the old run, so tests ask for shared() again.
  QZLockControl::waitForStoreWrites();
  platform::UserDefaults::standardUserDefaults()->synchronize();
  platform::testing::resetSingletons();
  platform::UserDefaults::resetForTesting();
  platform::CredentialStore::resetForTesting();
}

// Well-formed fields of 16 and 32 bytes, so that a damaged record built from them is refused for
// its one broken part.
const std::string kSalt16 = platform::Data(std::vector<uint8_t>(16, 7)).base64();
const std::string kHash32 = platform::Data(std::vector<uint8_t>(32, 9)).base64();

class LockStoreTest : public LockTest {};

TEST_F(LockStoreTest, Pbkdf2MatchesTheStandardVectorAndTheCompareLooksAtEveryByte) {
  auto derived = platform::crypto::pbkdf2HmacSha256(platform::Data::fromString("password"),
                                                    platform::Data::fromString("salt"), 1, 32);
  ASSERT_TRUE(derived);
  EXPECT_EQ(derived->hex(), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  // A count of zero yields an empty result, so a caller has to test the result before using it.
  EXPECT_FALSE(platform::crypto::pbkdf2HmacSha256(platform::Data::fromString("p"), {}, 0, 32));
  using platform::Data;
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {{"", "", true}, {"0123", "0123", true}, {"0123", "0124", false}, {"0123", "012", false},
               {"x0123", "y0123", false}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::crypto::constantTimeEquals(Data::fromString(c.a), Data::fromString(c.b)), c.equal) << c.a;
}

TEST_F(LockStoreTest, ThePatternIsKeptAsASaltedHashWithItsCountNeverAsDigits) {
  auto lock = QZLockControl::shared();
  ASSERT_TRUE(lock->setLockPassword("01258"));
  const std::string first = storedItem();
  EXPECT_EQ(first.find("01258"), std::string::npos);
  auto record = QZLockControl::parseRecord(first);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, QZLockRecord::Kind::Hash);
  EXPECT_EQ(record->rounds, 100000u);
  EXPECT_EQ(record->salt.size(), 16u);
  EXPECT_EQ(record->hash.size(), 32u);
  // rfind with position 0 can match only at the very start, so this means "begins with".
  EXPECT_EQ(first.rfind("pbkdf2-sha256$100000$", 0), 0u);
  EXPECT_TRUE(lock->checkLockPassword("01258"));
  EXPECT_FALSE(lock->checkLockPassword("0125"));
  EXPECT_FALSE(lock->checkLockPassword("012587"));
  EXPECT_FALSE(lock->checkLockPassword(""));
  // The same pattern again: a new salt, so a new item.
  ASSERT_TRUE(lock->setLockPassword("01258"));
  EXPECT_NE(storedItem(), first);
  // The item outlives the process; the count read from it is the one used.
  relaunch();
  EXPECT_TRUE(QZLockControl::shared()->checkLockPassword("01258"));
  auto salt = std::vector<unsigned char>(16, 1);
  // 1000 rounds in place of 100000: if the check hashed with a fixed count, "3456" would give
  // another hash and fail. 1000 is accepted here, while 999 is refused among the damaged items.
  storeItem(*QZLockControl::makeRecord("3456", salt, 1000));
  relaunch();
  EXPECT_TRUE(QZLockControl::shared()->checkLockPassword("3456"));
  EXPECT_FALSE(QZLockControl::shared()->checkLockPassword("0125"));
}

TEST_F(LockStoreTest, AnItemStillInDigitsIsCheckedOnceThenReplacedByItsHash) {
  // One right and one wrong first try. With "0245" the check fails, yet the item still becomes a
  // hash of the stored "0246", not of the try, so the right pattern passes afterwards.
  for (const char* tried : {"0246", "0245"}) {
    SCOPED_TRACE(tried);
    storeItem("0246");
    relaunch();
    auto lock = QZLockControl::shared();
    EXPECT_EQ(lock->checkLockPassword(tried), std::string(tried) == "0246");
    // Read without waiting for store writes, so the replacement has to be readable as soon as the
    // check returns.
    auto record = QZLockControl::parseRecord(storedItem());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, QZLockRecord::Kind::Hash);
    EXPECT_EQ(storedItem().find("0246"), std::string::npos);
    EXPECT_TRUE(lock->checkLockPassword("0246"));
    EXPECT_FALSE(lock->checkLockPassword("0245"));
  }
}

TEST_F(LockStoreTest, ADamagedItemCountsAsNoPatternAndEveryTryFails) {
  // Item texts that are neither digits of a pattern nor a sound record.
  const std::string cases[] = {
      "",
      "0123456789",                                   // a tenth digit
      "0119",                                         // repeated and out of range
      "9",
      "01a2",
      "pbkdf2-sha256",
      "pbkdf2-sha256$100000$" + kSalt16,
      "pbkdf2-sha1$100000$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$0$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$999$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$4000000000$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$0100000$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$1e5$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$-100000$" + kSalt16 + "$" + kHash32,
      "pbkdf2-sha256$100000$AAAA$" + kHash32,
      "pbkdf2-sha256$100000$" + kSalt16 + "$" + kSalt16,
      "pbkdf2-sha256$100000$" + kSalt16 + "$" + kHash32 + "$",
      "pbkdf2-sha256$100000$" + kSalt16 + "$ " + kHash32,
      "pbkdf2-sha256$100000$%%%%$" + kHash32,
      std::string("0123\0", 5),
  };
  // Near misses count as damage too: "0100000" has the right value but a leading zero, "AAAA"
  // decodes to a salt of only 3 bytes, and kSalt16 in the last field is a hash of 16 bytes where
  // 32 are needed.
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(QZLockControl::parseRecord(text));
    storeItem(text);
    relaunch();
    auto lock = QZLockControl::shared();
    EXPECT_FALSE(lock->hasLockPassword());
    // Some tries equal the item on purpose: "" against the empty item and "9" against "9" must
    // fail although the texts agree, and "0123" must not match the item that carries a zero byte
    // after those digits.
    for (const char* tried : {"0123", "012345678", "", "9"}) EXPECT_FALSE(lock->checkLockPassword(tried)) << tried;
  }
  // No item at all.
  ASSERT_TRUE(platform::CredentialStore::shared()->removeItem(QZLockControl::kCredentialService,
                                                              QZLockControl::kLockPasswordKey));
  // Without a new run the lock from the last row would answer, not the emptied store.
  relaunch();
  EXPECT_FALSE(QZLockControl::shared()->checkLockPassword("0123"));
}

TEST_F(LockStoreTest, TheFlagsLiveInUserDefaultsAndTheStopTimeStartsUnsetAtEachLaunch) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  auto lock = QZLockControl::shared();
  EXPECT_FALSE(lock->isSetDone());
  EXPECT_EQ(lock->stopTime(), -1.0);
  lock->setIsSetDone(true);
  lock->setHasBeenUsed(true);
  lock->setStopTime(12345.5);
  EXPECT_TRUE(defaults->boolForKey("kIsSetDone"));
  EXPECT_EQ(defaults->doubleForKey("kStopTime"), 12345.5);
  EXPECT_EQ(lock->stopTime(), 12345.5);
  Global::shared()->setAppState(2);
  Global::shared()->setIsAutoLogin(true);
  relaunch();
  defaults = platform::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults->integerForKey("appState"), 2);
  EXPECT_TRUE(defaults->boolForKey("kAutoLogin"));
  // Checked before the new run touches the lock; afterwards the same key holds -1.0.
  EXPECT_EQ(defaults->doubleForKey("kStopTime"), 12345.5);
  lock = QZLockControl::shared();
  EXPECT_TRUE(lock->isSetDone());
  EXPECT_TRUE(lock->hasBeenUsed());
  // The new process's first use resets the stop time, kept value and all.
  EXPECT_EQ(lock->stopTime(), -1.0);
  EXPECT_EQ(defaults->doubleForKey("kStopTime"), -1.0);
  // Written by another hand while unset: read from the default.
  defaults->setDoubleForKey(77.0, "kStopTime");
  EXPECT_EQ(lock->stopTime(), 77.0);
}

}  // namespace
