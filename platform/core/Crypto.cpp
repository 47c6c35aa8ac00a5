/*
 * Wraps OpenSSL for hashing, HMAC, key derivation, random bytes, DES, AES-256-GCM and RSA
 * encryption. DES runs through runCipher() with ciphers fetched once from a private library
 * context; AES-GCM drives its own context because it also has to write or check a tag. Failures
 * come back as nullopt, or as empty Data from the digests and HMAC. Contexts and keys made for one
 * call sit in unique_ptr wrappers, so early returns free them.
 */
#include "platform/core/Crypto.h"

#include "platform/core/Log.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>
#include <mutex>

namespace platform::crypto {

namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Our own library context with the legacy and default providers, made once.
// The ciphers fetched from it are kept for the process's life.
struct LegacyCiphers {
  OSSL_LIB_CTX* ctx = nullptr;
  EVP_CIPHER* desCbc = nullptr;
  EVP_CIPHER* desEcb = nullptr;
};

const LegacyCiphers& legacyCiphers() {
  // On a failure the cipher pointers may stay null, and call_once does not try again; runCipher()
  // answers a null cipher with a log line and nullopt.
  static LegacyCiphers ciphers;
  static std::once_flag once;
  std::call_once(once, [] {
    ciphers.ctx = OSSL_LIB_CTX_new();
    if (!ciphers.ctx) return;
    // OpenSSL 3 keeps single DES in the legacy provider. Loading a provider explicitly turns off
    // the automatic loading of the default one, so both are named. The private context leaves the
    // process's default one as it was.
    if (!OSSL_PROVIDER_load(ciphers.ctx, "legacy") || !OSSL_PROVIDER_load(ciphers.ctx, "default")) {
      log::error("crypto", "the legacy cipher provider is not available");
      return;
    }
    ciphers.desCbc = EVP_CIPHER_fetch(ciphers.ctx, "DES-CBC", nullptr);
    ciphers.desEcb = EVP_CIPHER_fetch(ciphers.ctx, "DES-ECB", nullptr);
    if (!ciphers.desCbc || !ciphers.desEcb) log::error("crypto", "DES is not available");
  });
  return ciphers;
}

Data digest(const EVP_MD* md, const Data& in) {
  // Sized for the largest digest; `len` receives the real size, such as 16 for MD5 or 32 for
  // SHA-256.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!EVP_Digest(in.bytes(), in.length(), out, &len, md, nullptr)) return Data();
  return Data(out, len);
}

std::optional<Data> runCipher(const EVP_CIPHER* cipher, CipherOperation op, const Data& key, const Data* iv,
                              const Data& in, bool padding) {
  if (!cipher) {
    log::error("crypto", "cipher unavailable");
    return std::nullopt;
  }
  // OpenSSL gets bare pointers and reads as many bytes as the cipher wants, so a short key or
  // vector would be read past its end. DES wants 8 bytes of each.
  if (key.length() != static_cast<size_t>(EVP_CIPHER_get_key_length(cipher))) {
    log::error("crypto", "wrong key length");
    return std::nullopt;
  }
  // A null `iv` means the mode has no vector, as with ECB.
  if (iv && iv->length() != static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher))) {
    log::error("crypto", "wrong vector length");
    return std::nullopt;
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !EVP_CipherInit_ex2(ctx.get(), cipher, key.bytes(), iv ? iv->bytes() : nullptr,
                                  op == CipherOperation::Encrypt ? 1 : 0, nullptr)) {
    return std::nullopt;
  }
  // Without padding the input has to be whole blocks: 13 bytes under DES make EVP_CipherFinal_ex
  // fail, and the result is nullopt.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // One spare block for the padding. PKCS#7 adds 1 to 8 bytes under DES, so 13 bytes become 16 and
  // 16 become 24.
  std::vector<uint8_t> out(in.length() + static_cast<size_t>(EVP_CIPHER_get_block_size(cipher)));
  int produced = 0;
  int last = 0;
  if (!EVP_CipherUpdate(ctx.get(), out.data(), &produced, in.bytes(), static_cast<int>(in.length())) ||
      !EVP_CipherFinal_ex(ctx.get(), out.data() + produced, &last)) {
    return std::nullopt;
  }
  // Cut to what was really written: decryption drops the padding and ends up shorter than the
  // buffer.
  out.resize(static_cast<size_t>(produced + last));
  return Data(std::move(out));
}

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey rsaPublicKey(const Data& pkcs1Der) {
  // d2i_PublicKey moves the pointer it is given, so it gets a local one. Input it cannot parse
  // gives an empty Pkey.
  const unsigned char* p = pkcs1Der.bytes();
  EVP_PKEY* key = d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(pkcs1Der.length()));
  return Pkey(key);
}

}  // namespace

Data md5(const Data& in) { return digest(EVP_md5(), in); }
Data sha1(const Data& in) { return digest(EVP_sha1(), in); }
Data sha256(const Data& in) { return digest(EVP_sha256(), in); }

namespace {

struct MacCtxFree {
  void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};
using MacCtx = std::unique_ptr<EVP_MAC_CTX, MacCtxFree>;

// HMAC over SHA-1 set up once (the one-shot call looks the algorithm and the
// digest up by name at every use); each signature works on a copy of it.
const EVP_MAC_CTX* hmacSha1Template() {
  // Built on first use and kept for the process. A failure is kept as well: the pointer stays null
  // and hmacSha1() uses the one-shot call each time.
  static EVP_MAC_CTX* ctx = [] {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac) return static_cast<EVP_MAC_CTX*>(nullptr);
    EVP_MAC_CTX* c = EVP_MAC_CTX_new(mac);
    // The context holds its own reference to the algorithm, so ours can be dropped at once.
    EVP_MAC_free(mac);
    // An array because the parameter takes a non-const char pointer; the length 0 passed below
    // lets OpenSSL measure the string.
    char digestName[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digestName, 0), OSSL_PARAM_construct_end()};
    if (c && !EVP_MAC_CTX_set_params(c, params)) {
      EVP_MAC_CTX_free(c);
      c = nullptr;
    }
    return c;
  }();
  return ctx;
}

}  // namespace

Data hmacSha1(const Data& key, const Data& in) {
  unsigned char out[EVP_MAX_MD_SIZE];
  if (const EVP_MAC_CTX* prepared = hmacSha1Template()) {
    // Initializing with a key changes a context, so the shared template is duplicated and not used
    // directly.
    MacCtx ctx(EVP_MAC_CTX_dup(prepared));
    // An empty key is still a key: a null one would mean "the previous".
    static const unsigned char kNoKey[1] = {0};
    size_t len = 0;
    if (ctx && EVP_MAC_init(ctx.get(), key.length() ? key.bytes() : kNoKey, key.length(), nullptr) &&
        EVP_MAC_update(ctx.get(), in.bytes() ? in.bytes() : kNoKey, in.length()) &&
        EVP_MAC_final(ctx.get(), out, &len, sizeof out))
      return Data(out, len);
  }
  // Reached when there is no template or a step on the copy failed.
  unsigned int len = 0;
  if (!HMAC(EVP_sha1(), key.bytes(), static_cast<int>(key.length()), in.bytes(), in.length(), out, &len)) {
    return Data();
  }
  return Data(out, len);
}

std::optional<Data> pbkdf2HmacSha256(const Data& secret, const Data& salt, unsigned rounds, size_t length) {
  // OpenSSL takes both numbers as int, and a larger value would change in the casts below. Zero
  // rounds or a zero length is refused too.
  if (rounds == 0 || length == 0 || rounds > static_cast<unsigned>(INT_MAX) || length > static_cast<size_t>(INT_MAX))
    return std::nullopt;
  Data out{std::vector<uint8_t>(length)};
  if (!PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(secret.bytes()), static_cast<int>(secret.length()),
                         salt.bytes(), static_cast<int>(salt.length()), static_cast<int>(rounds), EVP_sha256(),
                         static_cast<int>(length), out.mutableBytes()))
    return std::nullopt;
  return out;
}

bool constantTimeEquals(const Data& a, const Data& b) {
  // A difference in length shows at once; it is the comparison of the contents that takes the same
  // time wherever the bytes differ.
  if (a.length() != b.length()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.bytes(), b.bytes(), a.length()) == 0;
}

std::optional<Data> randomBytes(size_t count) {
  std::vector<uint8_t> out(count);
  // A count of 0 skips the generator and gives empty Data, not nullopt.
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    log::error("crypto", "random generator failed");
    return std::nullopt;
  }
  return Data(std::move(out));
}

std::optional<Data> desCbc(CipherOperation op, const Data& key, const Data& iv, const Data& in, bool pkcs7Padding) {
  return runCipher(legacyCiphers().desCbc, op, key, &iv, in, pkcs7Padding);
}

std::optional<Data> desEcb(CipherOperation op, const Data& key, const Data& in, bool pkcs7Padding) {
  return runCipher(legacyCiphers().desEcb, op, key, nullptr, in, pkcs7Padding);
}

std::optional<Data> aes256GcmSeal(const Data& key, const Data& nonce, const Data& plain) {
  if (key.length() != 32 || nonce.length() != kAesGcmNonceLength) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes(), nonce.bytes())) {
    return std::nullopt;
  }
  // GCM ciphertext is as long as the plain text, and the tag follows it: 100 bytes in give 116
  // out. aes256GcmOpen() expects this same layout.
  std::vector<uint8_t> out(plain.length() + kAesGcmTagLength);
  int produced = 0;
  int last = 0;
  if (!EVP_EncryptUpdate(ctx.get(), out.data(), &produced, plain.bytes(), static_cast<int>(plain.length())) ||
      !EVP_EncryptFinal_ex(ctx.get(), out.data() + produced, &last) ||
      !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagLength, out.data() + produced + last)) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(produced + last) + kAesGcmTagLength);
  return Data(std::move(out));
}

std::optional<Data> aes256GcmOpen(const Data& key, const Data& nonce, const Data& sealed) {
  if (key.length() != 32 || nonce.length() != kAesGcmNonceLength || sealed.length() < kAesGcmTagLength) {
    return std::nullopt;
  }
  // The reverse of sealing: of 116 bytes the first 100 are ciphertext and the last 16 the tag. The
  // length check above keeps this from wrapping below zero.
  size_t cipherLength = sealed.length() - kAesGcmTagLength;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes(), nonce.bytes())) {
    return std::nullopt;
  }
  std::vector<uint8_t> out(cipherLength + 16);
  int produced = 0;
  int last = 0;
  // Copied out because the control call takes a non-const pointer.
  std::vector<uint8_t> tag(sealed.bytes() + cipherLength, sealed.bytes() + sealed.length());
  // The update step already writes plain text, but nothing has vouched for it yet. The tag must be
  // set before EVP_DecryptFinal_ex, which compares it; on a mismatch the buffer is dropped and the
  // caller gets nullopt.
  if (!EVP_DecryptUpdate(ctx.get(), out.data(), &produced, sealed.bytes(), static_cast<int>(cipherLength)) ||
      !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagLength, tag.data()) ||
      EVP_DecryptFinal_ex(ctx.get(), out.data() + produced, &last) <= 0) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(produced + last));
  return Data(std::move(out));
}

std::optional<size_t> rsaBlockSize(const Data& pkcs1Der) {
  Pkey key = rsaPublicKey(pkcs1Der);
  if (!key) return std::nullopt;
  // The length of the modulus in bytes, 256 for a 2048-bit key, which is also the length of one
  // encrypted block.
  return static_cast<size_t>(EVP_PKEY_get_size(key.get()));
}

std::optional<Data> rsaPkcs1v15Encrypt(const Data& pkcs1Der, const Data& data) {
  Pkey key = rsaPublicKey(pkcs1Der);
  if (!key) {
    log::error("crypto", "not an RSA public key");
    return std::nullopt;
  }
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                 &EVP_PKEY_CTX_free);
  // This padding takes at least 11 bytes, so a 2048-bit key accepts at most 245 bytes of data;
  // longer input ends in nullopt. The padding is random, so the same data encrypts differently
  // each time.
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    return std::nullopt;
  }
  size_t outLength = 0;
  // With a null output the call only reports the room needed. The second call encrypts and sets
  // the length actually used.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLength, data.bytes(), data.length()) <= 0) return std::nullopt;
  std::vector<uint8_t> out(outLength);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &outLength, data.bytes(), data.length()) <= 0) return std::nullopt;
  out.resize(outLength);
  return Data(std::move(out));
}

}  // namespace platform::crypto
