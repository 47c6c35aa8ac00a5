#pragma once
// Hashes and ciphers over OpenSSL 3. Single DES lives only in OpenSSL's
// legacy provider, which we load into a library context of our own so the
// process-wide default context keeps its usual algorithms.
#include "platform/core/Data.h"

#include <optional>
#include <string_view>

namespace platform::crypto {

Data md5(const Data& in);
Data sha1(const Data& in);
Data sha256(const Data& in);
Data hmacSha1(const Data& key, const Data& in);
inline Data md5(std::string_view text) { return md5(Data::fromString(text)); }

// PBKDF2 with HMAC-SHA256: `length` bytes derived from the secret, the salt
// and `rounds` iterations. Nothing for zero rounds or length, or when
// OpenSSL fails.
std::optional<Data> pbkdf2HmacSha256(const Data& secret, const Data& salt, unsigned rounds, size_t length);

// Equal lengths and bytes, in time that depends only on the lengths.
bool constantTimeEquals(const Data& a, const Data& b);

// Cryptographically strong random bytes; nothing when the generator fails.
std::optional<Data> randomBytes(size_t count);

enum class CipherOperation { Encrypt = 0, Decrypt = 1 };

// DES with an 8-byte key (and 8-byte vector for CBC). With `pkcs7Padding`
// off the input must be a whole number of blocks. Nothing on a wrong key
// length, bad padding or a missing provider.
std::optional<Data> desCbc(CipherOperation op, const Data& key, const Data& iv, const Data& in,
                           bool pkcs7Padding = true);
std::optional<Data> desEcb(CipherOperation op, const Data& key, const Data& in, bool pkcs7Padding = true);

// AES-256-GCM with a 32-byte key and 12-byte nonce. The sealed form is the
// ciphertext followed by the 16-byte tag; opening fails on any change.
constexpr size_t kAesGcmNonceLength = 12;
constexpr size_t kAesGcmTagLength = 16;
std::optional<Data> aes256GcmSeal(const Data& key, const Data& nonce, const Data& plain);
std::optional<Data> aes256GcmOpen(const Data& key, const Data& nonce, const Data& sealed);

// The modulus length in bytes of a PKCS#1 RSAPublicKey, nothing when the
// bytes are not one.
std::optional<size_t> rsaBlockSize(const Data& pkcs1Der);
// One block of PKCS#1 v1.5 encryption; `data` must fit in the block size - 11.
std::optional<Data> rsaPkcs1v15Encrypt(const Data& pkcs1Der, const Data& data);

}  // namespace platform::crypto
