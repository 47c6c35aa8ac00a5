/*
 * Checks the crypto helpers for digests, DES, AES-GCM and RSA against known vectors, against their
 * own inverses and, for RSA, against OpenSSL called directly. Bad keys, lengths or tags must come
 * back as a result that tests false, so the refusal cases need no exception handling. The last
 * test differs from the rest: it starts a child process and ends it while worker queues are still
 * hashing.
 */
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace platform;
using crypto::CipherOperation;

namespace {

// Takes two digits per step, so "0123" gives the bytes 01 and 23, and an odd last digit is
// dropped. Comparing i + 1 with the size, and not i with size - 1, keeps empty text from wrapping
// the unsigned bound.
Data fromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return Data(std::move(out));
}

}  // namespace

TEST(CryptoTest, DigestsMatchKnownVectors) {
  EXPECT_EQ(crypto::md5("abc").hex(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(crypto::md5("").hex(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(crypto::sha1(Data::fromString("abc")).hex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(crypto::sha256(Data::fromString("abc")).hex(),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(crypto::hmacSha1(Data::fromString("Jefe"), Data::fromString("what do ya want for nothing?")).hex(),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(CryptoTest, DesMatchesTheClassicVectorAndRoundTrips) {
  Data key = fromHex("133457799bbcdff1");
  // The last argument turns padding off. With padding, a whole 8-byte block would gain a second
  // block and the result would be longer than the vector.
  auto block = crypto::desEcb(CipherOperation::Encrypt, key, fromHex("0123456789abcdef"), false);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->hex(), "85e813540f0ab405");
  // CBC with a zero vector enciphers the first block as ECB does.
  auto cbc = crypto::desCbc(CipherOperation::Encrypt, key, Data(std::vector<uint8_t>(8, 0)),
                            fromHex("0123456789abcdef"), false);
  ASSERT_TRUE(cbc);
  EXPECT_EQ(cbc->hex(), "85e813540f0ab405");

  Data iv = Data::fromString("12345678");
  // The lengths are chosen around the 8-byte block: nothing, one byte short, exactly one block,
  // and several blocks with multi-byte characters.
  for (std::string plain : {"", "1234567", "12345678", "a longer text of several blocks, 中文"}) {
    auto sealed = crypto::desCbc(CipherOperation::Encrypt, key, iv, Data::fromString(plain));
    ASSERT_TRUE(sealed);
    // Padding adds 1 to 8 bytes, never none, so 0 and 7 bytes give 8 while 8 bytes give 16.
    // plain.size() counts UTF-8 bytes, as the cipher does.
    EXPECT_EQ(sealed->length(), (plain.size() / 8 + 1) * 8) << plain;
    auto opened = crypto::desCbc(CipherOperation::Decrypt, key, iv, *sealed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->toString(), plain);
    auto ecb = crypto::desEcb(CipherOperation::Encrypt, key, Data::fromString(plain));
    ASSERT_TRUE(ecb);
    EXPECT_EQ(crypto::desEcb(CipherOperation::Decrypt, key, *ecb)->toString(), plain);
  }
}

TEST(CryptoTest, DesRefusesBadInput) {
  Data key = Data::fromString("8bytekey");
  Data iv = Data::fromString("12345678");
  // DES takes an 8-byte key and CBC an 8-byte vector. The 5-byte key here and the 3-byte vector
  // below are refused, not filled up.
  EXPECT_FALSE(crypto::desCbc(CipherOperation::Encrypt, Data::fromString("short"), iv, Data::fromString("x")));
  EXPECT_FALSE(crypto::desCbc(CipherOperation::Encrypt, key, Data::fromString("abc"), Data::fromString("x")));
  // Not a whole block: without padding nothing can be done, with it the padding check fails.
  EXPECT_FALSE(crypto::desCbc(CipherOperation::Encrypt, key, iv, Data::fromString("abc"), false));
  EXPECT_FALSE(crypto::desCbc(CipherOperation::Decrypt, key, iv, Data::fromString("abcdefghij")));
}

TEST(CryptoTest, LegacyCiphersStayOutOfTheDefaultContext) {
  // This must come first: it makes the helper load whatever it needs for DES, so the fetch below
  // would find the cipher if that had reached the default context.
  ASSERT_TRUE(crypto::desEcb(CipherOperation::Encrypt, Data::fromString("8bytekey"), Data::fromString("x")));
  // A null library context means OpenSSL's default one, which the rest of the process shares.
  EVP_CIPHER* fromDefault = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
  EXPECT_EQ(fromDefault, nullptr);
  EVP_CIPHER_free(fromDefault);
}

TEST(CryptoTest, AesGcmRoundTripsAndDetectsChanges) {
  Data key = *crypto::randomBytes(32);
  Data nonce = *crypto::randomBytes(crypto::kAesGcmNonceLength);
  Data plain = Data::fromString("secret value");
  auto sealed = crypto::aes256GcmSeal(key, nonce, plain);
  ASSERT_TRUE(sealed);
  // GCM leaves the text's length as it was, so the 12 bytes of plain text grow by the tag alone.
  EXPECT_EQ(sealed->length(), plain.length() + crypto::kAesGcmTagLength);
  EXPECT_EQ(crypto::aes256GcmOpen(key, nonce, *sealed), plain);

  Data tampered = *sealed;
  // One flipped bit is enough: the tag covers all of the sealed text, so opening yields nothing
  // instead of slightly wrong text.
  tampered.mutableBytes()[0] ^= 1;
  EXPECT_FALSE(crypto::aes256GcmOpen(key, nonce, tampered));
  EXPECT_FALSE(crypto::aes256GcmOpen(*crypto::randomBytes(32), nonce, *sealed));
  // Four bytes are fewer than the 12 of sealed text, so the tag is cut off as well.
  EXPECT_FALSE(crypto::aes256GcmOpen(key, nonce, sealed->subdata(0, 4)));
  EXPECT_FALSE(crypto::aes256GcmSeal(Data::fromString("short"), nonce, plain));
}

TEST(CryptoTest, RsaEncryptionDecryptsWithThePrivateKey) {
  // A modulus of 1024 bits is 128 bytes, which is the block size and sealed length expected below.
  EVP_PKEY* pair = EVP_RSA_gen(1024);
  ASSERT_NE(pair, nullptr);
  // A null pointer makes i2d_PublicKey allocate the buffer itself, hence OPENSSL_free below. The
  // key is used after that call, so publicKey must hold its own bytes.
  unsigned char* der = nullptr;
  int derLength = i2d_PublicKey(pair, &der);
  ASSERT_GT(derLength, 0);
  Data publicKey(der, static_cast<size_t>(derLength));
  OPENSSL_free(der);

  EXPECT_EQ(crypto::rsaBlockSize(publicKey), 128u);
  // PKCS#1 v1.5 padding takes at least 11 bytes of the block: 128 - 11 = 117 is the longest text
  // that fits, and 118 is refused further down.
  Data plain = Data::fromString(std::string(117, 'p'));
  auto sealed = crypto::rsaPkcs1v15Encrypt(publicKey, plain);
  ASSERT_TRUE(sealed);
  ASSERT_EQ(sealed->length(), 128u);

  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pair, nullptr);
  ASSERT_GT(EVP_PKEY_decrypt_init(ctx), 0);
  ASSERT_GT(EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING), 0);
  std::vector<uint8_t> out(128);
  // Goes in as the buffer's capacity and comes back as the length of the text, 117 here, to which
  // out is then cut.
  size_t outLength = out.size();
  ASSERT_GT(EVP_PKEY_decrypt(ctx, out.data(), &outLength, sealed->bytes(), sealed->length()), 0);
  out.resize(outLength);
  EXPECT_EQ(Data(out), plain);
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(pair);

  EXPECT_FALSE(crypto::rsaPkcs1v15Encrypt(publicKey, Data::fromString(std::string(118, 'p'))));
  EXPECT_FALSE(crypto::rsaPkcs1v15Encrypt(Data::fromString("not a key"), plain));
  EXPECT_FALSE(crypto::rsaBlockSize(Data()));
}

// Four chains, three on the global queue and one on a serial queue, each hash 20 times and then
// queue themselves again, so they never end. The main thread waits for 400 rounds, 8000 digests,
// to be sure they are under way, and then exits. Exit handlers and static destructors thus run
// beside live hashing, and only exit code 0 passes.
TEST(CryptoTest, AProcessExitsCleanlyWhileItsQueuesStillHash) {
  // The threadsafe style runs the test program anew for the child, so it does not inherit a fork
  // of a process whose worker threads are gone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Picture caches name their files by digest on their own queues and
        // keep at it whatever the main thread does.
        static std::atomic<int> rounds{0};
        static std::function<void(dispatch::Queue&)> hash = [](dispatch::Queue& queue) {
          for (int i = 0; i < 20; ++i) crypto::md5("a picture's cache key");
          rounds.fetch_add(1, std::memory_order_relaxed);
          // The reference stays good because the queues outlive the test body, and hash is static,
          // so the block can name it without capturing it.
          queue.async([&queue] { hash(queue); });
        };
        // Kept for the process's life, as the caches keep theirs.
        static auto* serial = new std::shared_ptr<dispatch::Queue>(dispatch::serialQueue("test.hash"));
        for (auto* queue : {&dispatch::globalQueue(), &dispatch::globalQueue(), &dispatch::globalQueue(), serial->get()})
          queue->async([queue] { hash(*queue); });
        while (rounds.load(std::memory_order_relaxed) < 400) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
