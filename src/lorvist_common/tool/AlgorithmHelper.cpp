/*
 * Provides MD5 texts, two DES forms and RSA encryption under a company's public key. The
 * text-keyed DES calls narrow down to doCipherKeyContext, and the explicit-vector calls to
 * doCipherKeyContextIvPadding, where the option word picks mode and padding. RSA runs in a fixed
 * order: the Base64 key is decoded, stripped to its bare form, stored under a company tag, and
 * then used block by block. Failures come back as an empty optional, so callers must test each
 * result before using it.
 */
#include "lorvist_common/tool/AlgorithmHelper.h"

#include "platform/core/Bundle.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Crypto.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

using platform::Data;
namespace crypto = platform::crypto;

namespace {

// DES has blocks and keys of the same size, so one length serves both keys and vectors.
constexpr size_t kDESBlock = 8;

// The first 8 bytes, zero-padded: short keys and vectors never read past
// their end.
Data eightBytes(const Data& bytes) {
  // "abc" becomes its three bytes and five zeros, while "0123456789" is cut to "01234567". Two
  // keys that agree in their first 8 bytes are therefore the same key.
  std::vector<uint8_t> out(kDESBlock, 0);
  // An empty key has no bytes to copy (its pointer may be null).
  std::copy_n(bytes.vector().begin(), std::min(bytes.length(), kDESBlock), out.begin());
  return Data(std::move(out));
}

// Any value other than kOperationDecrypt encrypts, unknown numbers included.
crypto::CipherOperation operationOf(int operation) {
  return operation == AlgorithmHelper::kOperationDecrypt ? crypto::CipherOperation::Decrypt
                                                         : crypto::CipherOperation::Encrypt;
}

// An empty setting counts as unset. The setting is read at each call, so changing it between
// encryption and decryption changes the vector and spoils the first block.
std::string defaultInitVector() {
  auto configured = platform::UserDefaults::standardUserDefaults()->stringForKey(AlgorithmHelper::kDESInitVectorDefaultsKey);
  return configured && !configured->empty() ? *configured : AlgorithmHelper::kDefaultDESInitVector;
}

}  // namespace

std::shared_ptr<AlgorithmHelper> AlgorithmHelper::init() { return std::make_shared<AlgorithmHelper>(); }

std::optional<std::string> AlgorithmHelper::md5_Encrypt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return crypto::md5(text).hex();
}

// The key is cut to 8 bytes here and again in doCipherKeyContext; the second cut leaves 8 bytes as
// they are.
std::optional<Data> AlgorithmHelper::des_Encrypt2DataKey(const std::string& plainText, const std::string& key) {
  return init()->doCipherKeyContext(Data::fromString(plainText), eightBytes(Data::fromString(key)), kOperationEncrypt);
}

std::optional<std::string> AlgorithmHelper::des_EncryptKey(const std::string& plainText, const std::string& key) {
  auto cipher = des_Encrypt2DataKey(plainText, key);
  if (!cipher) return std::nullopt;
  return cipher->base64();
}

std::optional<Data> AlgorithmHelper::des_Decrypt2DataWithDataKey(const Data& cipher, const std::string& key) {
  return init()->doCipherKeyContext(cipher, eightBytes(Data::fromString(key)), kOperationDecrypt);
}

// An empty result has two causes that the caller cannot tell apart: the cipher step failed, or its
// output was not text. Use des_Decrypt2DataWithDataKey for binary content.
std::optional<std::string> AlgorithmHelper::des_DecryptWithDataKey(const Data& cipher, const std::string& key) {
  auto plain = des_Decrypt2DataWithDataKey(cipher, key);
  if (!plain || !platform::text::isValidUtf8(plain->view())) return std::nullopt;
  return plain->toString();
}

std::optional<std::string> AlgorithmHelper::des_DecryptKey(const std::string& base64Text, const std::string& key) {
  auto cipher = Data::fromBase64(base64Text);
  if (!cipher) return std::nullopt;
  return des_DecryptWithDataKey(*cipher, key);
}

// The final true asks for PKCS#7, which always adds bytes: 5 plain bytes give 8 cipher bytes, and
// 8 give 16.
std::optional<Data> AlgorithmHelper::doCipherKeyContext(const Data& input, const Data& key, int operation) {
  Data k = eightBytes(key);
  return crypto::desCbc(operationOf(operation), k, k, input, true);
}

std::optional<Data> AlgorithmHelper::doCipherKeyContextIvPadding(const Data& input, const Data& key, int operation,
                                                                 const std::optional<std::string>& iv,
                                                                 unsigned* padding) {
  // A null pointer is treated like 0, but then there is nowhere to write the chosen option back.
  // Word 1 means CBC with padding, 3 means ECB with padding, and 2 means ECB without it, where the
  // input must already be a multiple of 8 bytes.
  unsigned options = padding ? *padding : 0;
  if (options == 0) {
    options = kOptionPKCS7Padding;
    if (padding) *padding = options;
  }
  Data k = eightBytes(key);
  bool pkcs7 = (options & kOptionPKCS7Padding) != 0;
  // ECB uses no vector, so this returns before one is chosen and any given `iv` is ignored.
  if (options & kOptionECBMode) return crypto::desEcb(operationOf(operation), k, input, pkcs7);
  // Only a missing `iv` selects the default; an empty one is padded to eight zero bytes.
  Data vector = eightBytes(Data::fromString(iv ? *iv : defaultInitVector()));
  return crypto::desCbc(operationOf(operation), k, vector, input, pkcs7);
}

std::optional<Data> AlgorithmHelper::des_EncryptKeyIvPadding(const Data& plain, const Data& key,
                                                             const std::optional<std::string>& iv, unsigned* padding) {
  return doCipherKeyContextIvPadding(plain, key, kOperationEncrypt, iv, padding);
}

std::optional<Data> AlgorithmHelper::des_DecryptKeyIvPadding(const Data& cipher, const Data& key,
                                                             const std::optional<std::string>& iv, unsigned* padding) {
  return doCipherKeyContextIvPadding(cipher, key, kOperationDecrypt, iv, padding);
}

// Steps over the outer sequence header, the algorithm identifier and the bit string header. For a
// usual 1024-bit key of 162 bytes starting 30 81 9F, i is 3, the bit string tag is at 18 and its
// length bytes 81 8D announce 141. Then i becomes 21, exactly 141 bytes remain, and 140 are
// returned.
std::optional<Data> AlgorithmHelper::stripPublicKeyHeader(const std::optional<Data>& der) {
  static const uint8_t kRsaAlgorithm[15] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                            0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
  if (!der || der->length() < 2 || der->bytes()[0] != 0x30) return std::nullopt;
  const uint8_t* b = der->bytes();
  size_t n = der->length();
  // From 0x81 up, the low bits of the length byte count the length bytes that follow, so 0x82 puts
  // the next element at 4.
  size_t i = b[1] < 0x81 ? 2 : 2 + (b[1] - 0x80);
  // The bounds test must stay first: it covers the 15 compared bytes, the tag at i + 15 and the
  // length byte at i + 16.
  if (i + 17 > n || std::memcmp(b + i, kRsaAlgorithm, sizeof kRsaAlgorithm) != 0 || b[i + 15] != 0x03) {
    return std::nullopt;
  }
  uint8_t lengthByte = b[i + 16];
  size_t lengthBytes = lengthByte < 0x81 ? 0 : lengthByte - 0x80u;
  // The first limit keeps the shifts below from overflowing size_t, the second keeps their reads
  // inside the data.
  if (lengthBytes > sizeof(size_t) || i + 17 + lengthBytes > n) return std::nullopt;
  size_t bitStringLength = lengthByte;
  if (lengthBytes > 0) {
    bitStringLength = 0;
    // Most significant byte first: 01 0F gives 271.
    for (size_t k = 0; k < lengthBytes; ++k) bitStringLength = (bitStringLength << 8) | b[i + 17 + k];
  }
  i += 17 + lengthBytes;
  // A key cut short of the length its header announces is refused.
  if (i >= n || b[i] != 0x00 || bitStringLength < 2 || bitStringLength > n - i) return std::nullopt;
  // Skips the zero byte checked above, which counts the unused bits of the bit string and is not
  // part of the key.
  return der->subdata(i + 1, n - i - 1);
}

std::optional<Data> AlgorithmHelper::getKeyRefWithPersistentKeyRef(const Data& persistentRef) {
  return platform::CredentialStore::shared()->publicKeyForPersistentRef(persistentRef);
}

std::optional<Data> AlgorithmHelper::addPeerPublicKeyKeyBits(const std::string& tag, const std::optional<Data>& keyBits) {
  auto store = platform::CredentialStore::shared();
  auto existing = store->publicKeyForTag(tag);
  // A company that changed its key gets the new one used; the same key is
  // left as stored.
  bool replace = existing && keyBits && !keyBits->empty() && *existing != *keyBits;
  // Absent or empty bits store nothing, and the key already held under the tag is returned, if
  // there is one. The same lookup follows when addPublicKey gives no reference.
  if (keyBits && !keyBits->empty()) {
    if (auto ref = store->addPublicKey(tag, *keyBits, replace)) return getKeyRefWithPersistentKeyRef(*ref);
  }
  return store->publicKeyForTag(tag);
}

std::optional<std::string> AlgorithmHelper::rsa_encryptPublicKeyCust3gNo(const std::string& plainText,
                                                                         const std::string& publicKey,
                                                                         const std::string& cust3gNo) {
  // The company number is part of the tag, so each company has its own stored key.
  std::string tag = platform::Bundle::mainBundle()->bundleIdentifier() + "." + cust3gNo;
  auto der = Data::fromBase64(publicKey);
  auto keyRef = addPeerPublicKeyKeyBits(tag, stripPublicKeyHeader(der));
  if (!keyRef) return std::nullopt;
  auto blockSize = crypto::rsaBlockSize(*keyRef);
  // The padding takes 11 bytes of each block. With a smaller block the subtraction would wrap
  // round, and with exactly 11 the loop below would never advance.
  if (!blockSize || *blockSize <= 11) return std::nullopt;
  size_t piece = *blockSize - 11;
  Data plain = Data::fromString(plainText);
  Data out;
  // With a 128-byte block, piece is 117, so 300 bytes go as 117, 117 and 66 and yield 384 cipher
  // bytes. One failed block discards the whole result, and an empty text runs no round.
  for (size_t offset = 0; offset < plain.length(); offset += piece) {
    auto block = crypto::rsaPkcs1v15Encrypt(*keyRef, plain.subdata(offset, piece));
    if (!block) return std::nullopt;
    out.append(*block);
  }
  return out.base64();
}
