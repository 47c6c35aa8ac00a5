/*
 * Checks the helper's hashing, DES and RSA functions against fixed results and against OpenSSL.
 * The DES tests go from the simple calls with a text key to the form with its own vector and
 * option word. The RSA tests generate a key pair, encrypt through the helper with the public half
 * and decrypt with the private one. Public keys and the default vector live in shared stores, so
 * inside a test the order of calls matters: what one call stores, a later one uses.
 */
#include "lorvist_common/tool/AlgorithmHelper.h"

#include "platform/core/Bundle.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/UserDefaults.h"
#include "support/PlatformTest.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

using platform::Data;

namespace {

// A generated 1024-bit key pair, with its public half as X.509 and PKCS#1 DER.
struct TestKeyPair {
  TestKeyPair() : pkey(EVP_RSA_gen(1024)) {
    // With a null pointer OpenSSL allocates the buffer itself, and OPENSSL_free has to release it.
    unsigned char* der = nullptr;
    int n = i2d_PUBKEY(pkey, &der);
    spki = Data(der, static_cast<size_t>(n));
    OPENSSL_free(der);
    // Reset before the second call, since OpenSSL would otherwise write through the pointer that
    // was just freed.
    der = nullptr;
    n = i2d_PublicKey(pkey, &der);
    pkcs1 = Data(der, static_cast<size_t>(n));
    OPENSSL_free(der);
  }
  // The struct owns the key. A copy would hold the same pointer and free it a second time, so
  // tests use the pair in place.
  ~TestKeyPair() { EVP_PKEY_free(pkey); }
  std::optional<Data> decrypt(const Data& block) const {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pkey, nullptr);
    std::vector<uint8_t> out(256);
    // Goes in as the room available and comes out as the number of bytes decrypted, which is why
    // out is cut to it below.
    size_t length = out.size();
    bool ok = EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
              EVP_PKEY_decrypt(ctx, out.data(), &length, block.bytes(), block.length()) > 0;
    // Released before the result is looked at, so a failed decryption does not leak the context.
    EVP_PKEY_CTX_free(ctx);
    if (!ok) return std::nullopt;
    out.resize(length);
    return Data(out);
  }
  EVP_PKEY* pkey;
  Data spki, pkcs1;
};

class AlgorithmHelperTest : public PlatformTest {};

}  // namespace

TEST_F(AlgorithmHelperTest, Md5IsLowerCaseHexAndNoneForEmptyText) {
  EXPECT_EQ(AlgorithmHelper::md5_Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(AlgorithmHelper::md5_Encrypt("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
  // MD5 itself has a value for empty input, but the helper returns none, so callers have to check
  // before they use the result.
  EXPECT_FALSE(AlgorithmHelper::md5_Encrypt(""));
}

TEST_F(AlgorithmHelperTest, DesWithATextKeyMatchesOpenSslAndRoundTrips) {
  // The key text serves as key and vector (cross-checked with the openssl tool).
  EXPECT_EQ(AlgorithmHelper::des_EncryptKey("password123", "zhangsan"), "ZhE4E+tvBdbxRNBVzwpLBY==");
  // Short keys are zero-padded; the empty text is one padding block.
  EXPECT_EQ(AlgorithmHelper::des_EncryptKey("", "ab"), "RBF3r7q3MOE=");
  // One block of 8 bytes becomes 12 base64 characters, including the padding sign.
  EXPECT_EQ(AlgorithmHelper::des_EncryptKey("", "")->size(), 12u);

  // Keys below, at and above the 8 bytes that DES takes. The Chinese key has 12 bytes, so the cut
  // falls inside its third character; that is harmless, as keys are handled as bytes.
  for (std::string key : {"", "k", "zhangsan", "a much longer key text", "中文密钥"}) {
    // "exactly8" fills one block, so the padding adds a whole second one, which decryption has to
    // remove again.
    for (std::string plain : {"", "x", "exactly8", "密码 with ümlauts and more than one block"}) {
      auto cipher = AlgorithmHelper::des_EncryptKey(plain, key);
      ASSERT_TRUE(cipher);
      // The base64 text must come in one piece, without the line breaks that some encoders insert.
      EXPECT_EQ(cipher->find('\n'), std::string::npos);
      EXPECT_EQ(AlgorithmHelper::des_DecryptKey(*cipher, key), plain) << key << " / " << plain;
    }
  }
  // Only the first 8 key bytes count.
  EXPECT_EQ(AlgorithmHelper::des_EncryptKey("text", "12345678-one"), AlgorithmHelper::des_EncryptKey("text", "12345678-two"));
}

TEST_F(AlgorithmHelperTest, DesDecryptionRefusesBadInput) {
  std::string cipher = *AlgorithmHelper::des_EncryptKey("secret", "zhangsan");
  EXPECT_FALSE(AlgorithmHelper::des_DecryptKey("not base64 !!", "zhangsan"));
  EXPECT_FALSE(AlgorithmHelper::des_DecryptKey("", "zhangsan"));
  EXPECT_FALSE(AlgorithmHelper::des_DecryptKey("QUJD", "zhangsan"));  // 3 bytes: not a whole block
  EXPECT_FALSE(AlgorithmHelper::des_DecryptKey(cipher, "lisi0000"));  // wrong key: the padding check fails
  EXPECT_FALSE(AlgorithmHelper::des_Decrypt2DataWithDataKey(Data(), "zhangsan"));
  // Bytes that decipher but are not UTF-8 give no text.
  auto notText = AlgorithmHelper::init()->doCipherKeyContext(Data::fromString("\xff\xfe"), Data::fromString("zhangsan"),
                                                             AlgorithmHelper::kOperationEncrypt);
  ASSERT_TRUE(notText);
  // Decryption itself works and gives the two bytes back. Only the next call, which has to return
  // text, refuses them.
  EXPECT_TRUE(AlgorithmHelper::des_Decrypt2DataWithDataKey(*notText, "zhangsan"));
  EXPECT_FALSE(AlgorithmHelper::des_DecryptWithDataKey(*notText, "zhangsan"));
}

TEST_F(AlgorithmHelperTest, ExplicitVectorFormUsesTheConfiguredDefaultAndOptionWord) {
  auto helper = AlgorithmHelper::init();
  Data key = Data::fromString("12345678");
  Data plain = Data::fromString("hello world");
  // The option word is passed by pointer because the helper may change it. The calls below go on
  // with the value it wrote.
  unsigned padding = 0;
  auto cipher = helper->des_EncryptKeyIvPadding(plain, key, std::nullopt, &padding);
  EXPECT_EQ(padding, AlgorithmHelper::kOptionPKCS7Padding);  // 0 is written back as 1
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->base64(), "owZuY5bJ4jwIxQBDZFT6VQ==");  // vector "90617305"
  // Naming the vector gives the same bytes as leaving it out, which shows what the default is.
  EXPECT_EQ(helper->des_EncryptKeyIvPadding(plain, key, std::string("90617305"), &padding), cipher);
  EXPECT_EQ(helper->des_DecryptKeyIvPadding(*cipher, key, std::nullopt, &padding), plain);

  // The default vector is a setting.
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(platform::Value("00000000"),
                                                                  AlgorithmHelper::kDESInitVectorDefaultsKey);
  auto other = helper->des_EncryptKeyIvPadding(plain, key, std::nullopt, &padding);
  // The same helper object picks up the new setting, so the vector is read at each call and not
  // kept from init().
  EXPECT_NE(other, cipher);
  EXPECT_EQ(helper->des_EncryptKeyIvPadding(plain, key, std::string("00000000"), &padding), other);

  // ECB ignores the vector; without PKCS#7 only whole blocks pass.
  unsigned ecb = AlgorithmHelper::kOptionECBMode | AlgorithmHelper::kOptionPKCS7Padding;
  // The two calls differ only in their vectors, so equal results show that ECB mode does not use
  // them.
  auto a = helper->des_EncryptKeyIvPadding(plain, key, std::string("aaaaaaaa"), &ecb);
  EXPECT_EQ(helper->des_EncryptKeyIvPadding(plain, key, std::string("bbbbbbbb"), &ecb), a);
  EXPECT_EQ(helper->des_DecryptKeyIvPadding(*a, key, std::nullopt, &ecb), plain);
  // Only zero is turned into PKCS#7. This word is not zero, so it stays without padding.
  unsigned ecbOnly = AlgorithmHelper::kOptionECBMode;
  // "hello world" has 11 bytes, not a multiple of 8, and is refused. The 8 bytes of the next line
  // pass and stay 8, as no padding block is added.
  EXPECT_FALSE(helper->des_EncryptKeyIvPadding(plain, key, std::nullopt, &ecbOnly));
  EXPECT_EQ(helper->des_EncryptKeyIvPadding(Data::fromString("8 bytes!"), key, std::nullopt, &ecbOnly)->length(), 8u);
  // Short keys and vectors are zero-padded rather than read past their end.
  EXPECT_EQ(helper->des_EncryptKeyIvPadding(plain, Data::fromString("ab"), std::string("iv"), &padding),
            helper->des_EncryptKeyIvPadding(plain, Data::fromString(std::string("ab\0\0\0\0\0\0", 8)),
                                            std::string("iv\0\0\0\0\0\0", 8), &padding));
}

TEST_F(AlgorithmHelperTest, StripPublicKeyHeaderTakesOnlyRsaSubjectPublicKeyInfo) {
  TestKeyPair pair;
  // The header around the key is removed, and what remains is the bare PKCS#1 form that OpenSSL
  // writes for the same key.
  EXPECT_EQ(AlgorithmHelper::stripPublicKeyHeader(pair.spki), pair.pkcs1);
  EXPECT_FALSE(AlgorithmHelper::stripPublicKeyHeader(pair.pkcs1));  // already bare
  EXPECT_FALSE(AlgorithmHelper::stripPublicKeyHeader(std::nullopt));
  EXPECT_FALSE(AlgorithmHelper::stripPublicKeyHeader(Data()));
  // The cuts end inside the header, right after its 22 bytes with no key behind it, and within the
  // key. Each must be refused without reading past the end.
  for (size_t cut : {1u, 2u, 10u, 20u, 22u, 100u}) {
    EXPECT_FALSE(AlgorithmHelper::stripPublicKeyHeader(pair.spki.subdata(0, cut))) << cut;
  }
  Data wrongAlgorithm = pair.spki;
  // Byte 16 lies in the part that names the algorithm, so a single flipped bit there is enough for
  // a refusal.
  wrongAlgorithm.mutableBytes()[16] ^= 0x01;
  EXPECT_FALSE(AlgorithmHelper::stripPublicKeyHeader(wrongAlgorithm));
}

TEST_F(AlgorithmHelperTest, RsaEncryptionDecryptsWithThePrivateKey) {
  // The bundle identifier from this file becomes the first part of the tag under which the key is
  // stored, so it must be in place before the first encryption.
  writeResource("Info.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.example.shell</string></dict></plist>");
  platform::Bundle::setResourcesPath(resourcesPath());
  TestKeyPair pair;
  std::string plain(300, 'p');
  // Replaces 6 letters by two characters of 3 bytes each, so the text stays 300 bytes long.
  plain.replace(0, 6, "中文");
  auto cipher = AlgorithmHelper::rsa_encryptPublicKeyCust3gNo(plain, pair.spki.base64(), "123");
  ASSERT_TRUE(cipher);
  // A 1024-bit key with this padding takes 128 - 11 = 117 bytes per block, so 300 bytes split into
  // 117, 117 and 66. The 3 * 128 = 384 encrypted bytes make 512 base64 characters.
  EXPECT_EQ(cipher->size(), 512u);  // 3 blocks of 128 bytes
  Data bytes = *Data::fromBase64(*cipher);
  ASSERT_EQ(bytes.length(), 384u);
  Data joined;
  for (size_t i = 0; i < 3; ++i) {
    // Each block is decrypted by itself, in order; only the joined bytes are turned back into
    // text.
    auto piece = pair.decrypt(bytes.subdata(i * 128, 128));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->length(), i < 2 ? 117u : 66u);
    joined.append(*piece);
  }
  EXPECT_EQ(joined.toString(), plain);
  // The tag is the bundle identifier, a dot and the company number, and the stored key is the one
  // without its header.
  EXPECT_EQ(platform::CredentialStore::shared()->publicKeyForTag("com.example.shell.123"), pair.pkcs1);

  // A bare key cannot be stripped, so the stored key of the company is used.
  auto again = AlgorithmHelper::rsa_encryptPublicKeyCust3gNo("short", pair.pkcs1.base64(), "123");
  ASSERT_TRUE(again);
  EXPECT_EQ(pair.decrypt(*Data::fromBase64(*again))->toString(), "short");
  // A company whose key changed gets its new key used.
  TestKeyPair rotated;
  auto next = AlgorithmHelper::rsa_encryptPublicKeyCust3gNo("short", rotated.spki.base64(), "123");
  ASSERT_TRUE(next);
  EXPECT_EQ(rotated.decrypt(*Data::fromBase64(*next))->toString(), "short");

  // Nothing is stored for company 999, so there is no key to fall back on, and neither text yields
  // one.
  EXPECT_FALSE(AlgorithmHelper::rsa_encryptPublicKeyCust3gNo("x", "not a key", "999"));
  EXPECT_FALSE(AlgorithmHelper::rsa_encryptPublicKeyCust3gNo("x", pair.pkcs1.base64(), "999"));
}

TEST_F(AlgorithmHelperTest, PeerKeysKeepTheirPersistentReference) {
  TestKeyPair pair;
  EXPECT_EQ(AlgorithmHelper::addPeerPublicKeyKeyBits("tag.1", pair.pkcs1), pair.pkcs1);
  // Without a key the call only looks the tag up, and finds what the line before stored. "tag.2"
  // was never stored, so it gives nothing.
  EXPECT_EQ(AlgorithmHelper::addPeerPublicKeyKeyBits("tag.1", std::nullopt), pair.pkcs1);
  EXPECT_FALSE(AlgorithmHelper::addPeerPublicKeyKeyBits("tag.2", std::nullopt));
  auto ref = platform::CredentialStore::shared()->addPublicKey("tag.3", pair.pkcs1);
  ASSERT_TRUE(ref);
  // The reference alone leads back to the key, without its tag.
  EXPECT_EQ(AlgorithmHelper::getKeyRefWithPersistentKeyRef(*ref), pair.pkcs1);
  EXPECT_FALSE(AlgorithmHelper::getKeyRefWithPersistentKeyRef(Data::fromString("unknown")));
}
