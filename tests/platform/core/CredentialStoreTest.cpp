/*
 * Checks a store that keeps credentials encrypted in one file, with its key in a second file, both
 * in the app's library folder. Most tests write through the shared store, reopen it and read
 * again, so that the answer comes from disk and not from memory. They also cover batches that are
 * applied whole or not at all, recovery from a damaged file or key, public keys found by tag or
 * reference, and names the store refuses.
 */
#include "platform/core/CredentialStore.h"

#include "platform/core/AppHome.h"
#include "platform/core/Testing.h"
#include "support/PlatformTest.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A distinctive value, so finding it in the file or the log can't be a coincidence.
constexpr const char* kSecret = "s3cr3t-password-value";

class CredentialStoreTest : public PlatformTest {
 protected:
  // Drops the singletons so that the next shared() builds a store from the files. Pointers fetched
  // earlier still refer to the old instance, so tests go on with the returned one.
  std::shared_ptr<CredentialStore> reopen() {
    platform::testing::resetSingletons();
    return CredentialStore::shared();
  }
  std::string file(const char* name) const { return (fs::path(AppHome::library()) / name).string(); }
  // The struct starts as zeros, so a missing file yields mode 0 and fails the comparison with 0600
  // instead of comparing garbage.
  static unsigned modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }
};

}  // namespace

TEST_F(CredentialStoreTest, ItemsSurviveReopeningAndStayEncrypted) {
  auto store = CredentialStore::shared();
  EXPECT_FALSE(store->item("svc", "password"));
  ASSERT_TRUE(store->setString("svc", "password", kSecret));
  ASSERT_TRUE(store->setItem("svc", "token", Data::fromString("tok")));
  ASSERT_TRUE(store->setString("svc", "token", "tok2"));  // replaces
  ASSERT_TRUE(store->setString("other", "password", "x"));

  auto again = reopen();
  // The old store is still held, so a different pointer proves that a new instance answers the
  // checks below.
  ASSERT_NE(again, store);
  EXPECT_EQ(again->string("svc", "password"), kSecret);
  EXPECT_EQ(again->string("svc", "token"), "tok2");
  EXPECT_EQ(again->string("other", "password"), "x");
  EXPECT_TRUE(again->removeItem("svc", "token"));
  // The result tells whether something was removed, so repeating the call gives false.
  EXPECT_FALSE(again->removeItem("svc", "token"));
  EXPECT_FALSE(reopen()->item("svc", "token"));

  std::string bytes = Data::dataWithContentsOfFile(file("credentials.bin"))->toString();
  // Service and account names must be hidden as well as values. "bplist" opens a binary property
  // list, so finding it would mean the contents were written unencrypted.
  for (const char* plain : {kSecret, "password", "svc", "bplist"}) {
    EXPECT_EQ(bytes.find(plain), std::string::npos) << plain;
  }
  EXPECT_EQ(modeOf(file("credentials.bin")), 0600u);
  EXPECT_EQ(modeOf(file("credentials.key")), 0600u);
  EXPECT_EQ(Data::dataWithContentsOfFile(file("credentials.key"))->length(), 32u);
  EXPECT_FALSE(logs().contains(kSecret));
}

TEST_F(CredentialStoreTest, ABatchOfChangesIsKeptWholeOrNotAtAll) {
  auto store = CredentialStore::shared();
  ASSERT_TRUE(store->setString("svc", "old", "1"));
  // Adds two items and removes two in one call; removing an item that was never there doesn't make
  // the batch fail.
  ASSERT_TRUE(store->apply({{"svc", "a", Data::fromString("A")},
                            {"svc", "b", Data::fromString("B")},
                            {"svc", "old", std::nullopt},
                            {"svc", "never-there", std::nullopt}}));
  auto again = reopen();
  EXPECT_EQ(again->string("svc", "a"), "A");
  EXPECT_EQ(again->string("svc", "b"), "B");
  EXPECT_FALSE(again->item("svc", "old"));

  // A refused name anywhere in the batch refuses all of it.
  EXPECT_FALSE(again->apply({{"svc", "a", Data::fromString("changed")}, {std::string("\0", 1), "x", Data()}}));
  // The valid change stood before the refused one, so this shows that names are checked before
  // anything is stored.
  EXPECT_EQ(reopen()->string("svc", "a"), "A");

  // Saving what the store holds already leaves its file as it is.
  auto inode = [&] {
    struct stat st {};
    ::stat(file("credentials.bin").c_str(), &st);
    return st.st_ino;
  };
  auto kept = inode();
  store = CredentialStore::shared();
  // Both changes are already true: a holds A, and old was removed earlier. The call still
  // succeeds, since there is nothing left to do.
  ASSERT_TRUE(store->apply({{"svc", "a", Data::fromString("A")}, {"svc", "old", std::nullopt}}));
  ASSERT_TRUE(store->setString("svc", "b", "B"));
  EXPECT_EQ(inode(), kept);
  ASSERT_TRUE(store->setString("svc", "b", "B2"));
  EXPECT_NE(inode(), kept);
  EXPECT_EQ(reopen()->string("svc", "b"), "B2");
}

// Damages the stored data in three ways: a changed byte, a missing key and a key of the wrong
// length. Each time the reopened store must be empty but usable, with the unreadable file kept
// under another name.
TEST_F(CredentialStoreTest, UndecryptableFileIsMovedAsideAndTheStoreStartsEmpty) {
  ASSERT_TRUE(CredentialStore::shared()->setString("svc", "password", kSecret));
  for (int variant = 0; variant < 3; ++variant) {
    // The round before left a store that holds only "fresh", so the secret has to be written
    // again.
    ASSERT_TRUE(CredentialStore::shared()->setString("svc", "password", kSecret));
    if (variant == 0) {
      // One flipped bit fails the tag.
      std::fstream f(file("credentials.bin"), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(20);
      char c = 0;
      // A file stream needs a seek between writing and reading, and the read moves the position
      // on, so the write below must seek back to byte 20. Leaving the block closes the stream,
      // which puts the change on disk before the store is reopened.
      f.seekg(20);
      f.get(c);
      f.seekp(20);
      f.put(static_cast<char>(c ^ 1));
    } else if (variant == 1) {
      fs::remove(file("credentials.key"));  // the key is lost
    } else {
      // Five bytes where the key file normally has 32.
      std::ofstream(file("credentials.key"), std::ios::trunc) << "short";
    }
    auto store = reopen();
    EXPECT_FALSE(store->item("svc", "password")) << variant;
    EXPECT_TRUE(fs::exists(file("credentials.bin.corrupt"))) << variant;
    EXPECT_FALSE(fs::exists(file("credentials.bin"))) << variant;
    // Recovery must leave a store that can save, and whose new file can be read after another
    // reopening.
    ASSERT_TRUE(store->setString("svc", "fresh", "1"));
    EXPECT_EQ(reopen()->string("svc", "fresh"), "1") << variant;
    // Removed so that the next round's check can only be met by a file from that round.
    fs::remove(file("credentials.bin.corrupt"));
  }
  EXPECT_FALSE(logs().contains(kSecret));
}

TEST_F(CredentialStoreTest, PublicKeysByTagKeepTheFirstUnlessReplaced) {
  auto store = CredentialStore::shared();
  auto ref = store->addPublicKey("com.example.app.123", Data::fromString("key-one"));
  ASSERT_TRUE(ref);
  // Without the replace argument a tag in use is refused, and the key stored first stays.
  EXPECT_FALSE(store->addPublicKey("com.example.app.123", Data::fromString("key-two")));
  EXPECT_EQ(store->publicKeyForTag("com.example.app.123"), Data::fromString("key-one"));
  // An empty key is refused even for an unused tag.
  EXPECT_FALSE(store->addPublicKey("empty", Data()));

  auto again = reopen();
  // The reference was issued by the earlier instance, so it must stay valid across reopening.
  EXPECT_EQ(again->publicKeyForPersistentRef(*ref), Data::fromString("key-one"));
  auto replaced = again->addPublicKey("com.example.app.123", Data::fromString("key-two"), true);
  ASSERT_TRUE(replaced);
  // A reference belongs to one key and not to the tag, so replacing the key ends the old reference
  // instead of pointing it at the new key.
  EXPECT_FALSE(again->publicKeyForPersistentRef(*ref));
  EXPECT_EQ(again->publicKeyForPersistentRef(*replaced), Data::fromString("key-two"));
  EXPECT_TRUE(again->removePublicKey("com.example.app.123"));
  EXPECT_FALSE(reopen()->publicKeyForTag("com.example.app.123"));
}

TEST_F(CredentialStoreTest, AnExistingKeyFileIsNeverReplaced) {
  // Another instance made the key first: both must end up using it.
  CredentialStore first(AppHome::library());
  // Both stores exist before there is a key file, so the second can't rely on what it saw when it
  // was built.
  CredentialStore second(AppHome::library());
  ASSERT_TRUE(first.setString("svc", "a", "1"));
  Data key = *Data::dataWithContentsOfFile(file("credentials.key"));
  ASSERT_TRUE(second.setString("svc", "b", "2"));
  // If the second store wrote its own key here, whatever had been encrypted with the first one
  // could no longer be read.
  EXPECT_EQ(*Data::dataWithContentsOfFile(file("credentials.key")), key);
  EXPECT_EQ(CredentialStore(AppHome::library()).string("svc", "b"), "2");
}

TEST_F(CredentialStoreTest, RefusesNamesThatWouldNotSurviveTheFile) {
  auto store = CredentialStore::shared();
  ASSERT_TRUE(store->setString("svc", "kept", "v"));
  // In order: a zero byte inside a name, a zero byte alone, a UTF-8 sequence cut short, a byte
  // that never occurs in UTF-8, and an encoded surrogate. The explicit lengths are needed because
  // a string built from a plain literal would stop at the zero byte.
  const std::string badNames[] = {std::string("a\0b", 3), std::string("\0", 1), "caf\xc3", "\xff", "a\xed\xa0\x80"};
  for (const auto& bad : badNames) {
    // Shown as hex, since these bytes can't be printed readably when a check fails.
    SCOPED_TRACE(Data::fromString(bad).hex());
    EXPECT_FALSE(store->setString(bad, "account", "v"));
    EXPECT_FALSE(store->setString("svc", bad, "v"));
    EXPECT_FALSE(store->addPublicKey(bad, Data::fromString("key")));
    // Reading by a refused name finds nothing, just as for a name that was never stored.
    EXPECT_FALSE(store->item(bad, "account"));
  }
  EXPECT_TRUE(logs().contains("refused a name"));
  auto again = reopen();
  EXPECT_EQ(again->string("svc", "kept"), "v");
  // The rule is about valid text and not about ASCII, so Chinese names must still work.
  ASSERT_TRUE(again->setString("中文", "账号", "v"));
  EXPECT_EQ(reopen()->string("中文", "账号"), "v");
}
