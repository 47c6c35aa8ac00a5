#pragma once
// The module's hashes and ciphers: MD5 texts, DES keyed by a text (the
// sign-in password form), DES with an explicit vector and option word, and
// RSA encryption under a company key kept in the credential store.
#include "platform/core/Data.h"

#include <memory>
#include <optional>
#include <string>

class AlgorithmHelper {
 public:
  // The cipher option word: PKCS#7 padding, ECB mode, or both (3).
  static constexpr unsigned kOptionPKCS7Padding = 1;
  static constexpr unsigned kOptionECBMode = 2;
  static constexpr int kOperationEncrypt = 0;
  static constexpr int kOperationDecrypt = 1;
  // User default naming the vector of the explicit-vector form when the
  // caller gives none; unset, the long-standing default applies.
  static constexpr const char* kDESInitVectorDefaultsKey = "AlgorithmHelperDESInitVector";
  static constexpr const char* kDefaultDESInitVector = "90617305";

  static std::shared_ptr<AlgorithmHelper> init();

  // 32 lower-case hex digits; nothing for the empty text.
  static std::optional<std::string> md5_Encrypt(const std::string& text);

  // DES-CBC with PKCS#7; key and vector are the key text's first 8 UTF-8
  // bytes (zero-padded). Cipher text as padded Base64 without line breaks.
  static std::optional<std::string> des_EncryptKey(const std::string& plainText, const std::string& key);
  static std::optional<platform::Data> des_Encrypt2DataKey(const std::string& plainText, const std::string& key);
  static std::optional<std::string> des_DecryptKey(const std::string& base64Text, const std::string& key);
  // Nothing when the plain bytes are not UTF-8.
  static std::optional<std::string> des_DecryptWithDataKey(const platform::Data& cipher, const std::string& key);
  static std::optional<platform::Data> des_Decrypt2DataWithDataKey(const platform::Data& cipher, const std::string& key);

  // `padding` is the option word; 0 becomes PKCS#7 (1) and is written back.
  // Without a vector the configured default is used.
  std::optional<platform::Data> des_EncryptKeyIvPadding(const platform::Data& plain, const platform::Data& key,
                                                        const std::optional<std::string>& iv, unsigned* padding);
  std::optional<platform::Data> des_DecryptKeyIvPadding(const platform::Data& cipher, const platform::Data& key,
                                                        const std::optional<std::string>& iv, unsigned* padding);
  // DES-CBC with PKCS#7, the 8 key bytes serving as the vector too.
  std::optional<platform::Data> doCipherKeyContext(const platform::Data& input, const platform::Data& key, int operation);
  std::optional<platform::Data> doCipherKeyContextIvPadding(const platform::Data& input, const platform::Data& key,
                                                            int operation, const std::optional<std::string>& iv,
                                                            unsigned* padding);

  // PKCS#1 v1.5 blocks of at most (modulus length - 11) bytes each, joined,
  // as Base64. `publicKey` is the Base64 of an X.509 public key.
  static std::optional<std::string> rsa_encryptPublicKeyCust3gNo(const std::string& plainText,
                                                                 const std::string& publicKey,
                                                                 const std::string& cust3gNo);
  // The key reference is the key's PKCS#1 bytes as stored under `tag`.
  static std::optional<platform::Data> addPeerPublicKeyKeyBits(const std::string& tag,
                                                               const std::optional<platform::Data>& keyBits);
  static std::optional<platform::Data> getKeyRefWithPersistentKeyRef(const platform::Data& persistentRef);
  // X.509 SubjectPublicKeyInfo of an RSA key to its bare PKCS#1 key.
  static std::optional<platform::Data> stripPublicKeyHeader(const std::optional<platform::Data>& der);
};
