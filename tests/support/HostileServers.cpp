/*
 * Builds the difficult answers, files and servers that tests put before a client. The answer
 * helpers only fill in a FakeServer::Response, and the server does the slow, endless or compressed
 * sending. The image builders write small files by hand whose headers declare huge pictures, so a
 * reader that allocates by the declared size is put to the test. FakeTlsServer makes a certificate
 * of its own, listens with TLS, and passes each request to an inner FakeServer that records and
 * routes it but never listens.
 */
#include "support/HostileServers.h"

#include "platform/core/Json.h"
#include "support/RunLoopDriving.h"

#include <httplib.h>
#include <zlib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace platform::testing::hostile {

// The body has 4122 bytes and goes out one piece a second, so 32 bytes per second take 129 pieces,
// about two minutes, while 4096 per second need just two. Zero is raised to one byte.
FakeServer::Response trickle(size_t bytesPerSecond) {
  // Long enough that, at this pace, it would last for minutes.
  std::string body = R"({"success":true,"data":")" + std::string(4096, 'x') + R"("})";
  FakeServer::Response r = FakeServer::text(std::move(body), 200, "application/json;charset=UTF-8");
  r.trickleBytes = std::max<size_t>(1, bytesPerSecond);
  r.trickleInterval = 1;
  return r;
}

// The length is only a number here; the bytes are made while they are sent, so the size costs the
// server no memory. Spaces are white space in JSON, so a parser meets no wrong character on the
// way.
FakeServer::Response oversized(long long bytes) {
  FakeServer::Response r = FakeServer::text("", 200, "application/json;charset=UTF-8");
  r.generatedLength = bytes;
  r.fillByte = ' ';
  return r;
}

FakeServer::Response gzipBomb(long long inflatedBytes) {
  FakeServer::Response r = oversized(inflatedBytes);
  // A type the server library leaves uncompressed: one gzip layer, ours.
  r.contentType = "application/octet-stream";
  // A run of equal bytes shrinks about a thousandfold under deflate, so little traffic inflates to
  // the full length.
  r.gzip = true;
  return r;
}

void redirectEverything(FakeServer& server, const std::string& targetBase, int status) {
  server.setFallback(
      [targetBase, status](const FakeServer::Request& r) { return FakeServer::redirect(targetBase + r.target, status); });
}

FakeServer::Response headerInjecting(const std::string& key) {
  return FakeServer::json(Value{{"success", true}, {"data", Value{{key, kInjectedToken}}}});
}

namespace {

// PNG stores its numbers with the high byte first: 20000 is 0x4E20 and goes out as 00 00 4E 20.
void putBigEndian32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}
void putLittleEndian16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first, so 54 becomes 36 00 00 00, the order BMP needs.
void putLittleEndian32(std::string& out, uint32_t v) {
  putLittleEndian16(out, v & 0xffff);
  putLittleEndian16(out, v >> 16);
}

// The length counts the payload alone, while the checksum covers type and payload together, hence
// the joined string. The type must have four characters.
void pngChunk(std::string& out, const char* type, const std::string& payload) {
  putBigEndian32(out, static_cast<uint32_t>(payload.size()));
  std::string typed = std::string(type, 4) + payload;
  out += typed;
  putBigEndian32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                   static_cast<uInt>(typed.size()))));
}

// A GIF screen with no colour table.
std::string gifScreen(unsigned width, unsigned height) {
  std::string out = "GIF89a";
  putLittleEndian16(out, width);
  putLittleEndian16(out, height);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  out += std::string("\x00\x00\x00", 3);
  return out;
}

// One frame of `width` x `height` with a local two-colour table and the
// shortest LZW data (clear, end).
void gifFrame(std::string& out, unsigned width, unsigned height) {
  out += '\x2C';
  putLittleEndian16(out, 0);
  putLittleEndian16(out, 0);
  putLittleEndian16(out, width);
  putLittleEndian16(out, height);
  out += '\x80';                                // a local table of 2 colours
  out += std::string("\x00\x00\x00\xff\xff\xff", 6);
  // With code size 2, clear is 4 and end is 5, each 3 bits wide and packed from the low bit: 4 +
  // (5 << 3) = 44 = 0x2C.
  out += std::string("\x02\x01\x2c\x00", 4);  // code size 2; one block: clear, end; terminator
}

}  // namespace

// Declares 20000 x 20000 pixels of 3 bytes, 1.2 GB when decoded, but carries two rows. The
// checksums are right, so a decoder does not stop at the header.
std::string pngBomb() {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian32(header, 20000);
  putBigEndian32(header, 20000);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  pngChunk(out, "IHDR", header);
  // Two rows of zeros; the rest is missing, as a decoder finds out only at the end.
  std::string rows(2 * (1 + 20000 * 3), '\0');
  uLongf packedLength = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedLength, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), 9);
  // compress2 has set packedLength to the real size; the buffer was made for the worst case and is
  // cut to fit.
  packed.resize(packedLength);
  pngChunk(out, "IDAT", packed);
  pngChunk(out, "IEND", "");
  return out;
}

// Holds a frame header but no tables and no scan, so the size is all a decoder learns. 0x4E20 is
// 20000.
std::string jpegBomb() {
  std::string out("\xFF\xD8", 2);
  out += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  // Baseline frame header: precision 8, 20000 lines of 20000, one component.
  out += std::string("\xFF\xC0\x00\x0B\x08\x4E\x20\x4E\x20\x01\x01\x11\x00", 13);
  out += std::string("\xFF\xD9", 2);
  return out;
}

// The two headers take 14 + 40 = 54 bytes, which is both the file size and the offset of the
// pixels, so the file ends where they would begin.
std::string bmpBomb() {
  std::string out = "BM";
  putLittleEndian32(out, 54);
  putLittleEndian32(out, 0);
  putLittleEndian32(out, 54);
  putLittleEndian32(out, 40);
  putLittleEndian32(out, 20000);
  putLittleEndian32(out, 20000);
  putLittleEndian16(out, 1);
  putLittleEndian16(out, 24);
  for (int i = 0; i < 6; ++i) putLittleEndian32(out, 0);
  return out;
}

// The screen has the largest sides 16 bits can hold, about 17 GB at four bytes a pixel, while its
// one frame is a single pixel.
std::string gifScreenBomb() {
  std::string out = gifScreen(65535, 65535);
  gifFrame(out, 1, 1);
  out += '\x3B';
  return out;
}

// A frame takes 20 bytes, so the file has 13 + 200 * 20 + 1 = 4014. Kept decoded at four bytes a
// pixel, the frames need 12.8 GB.
std::string gifFramesBomb() {
  std::string out = gifScreen(4000, 4000);
  for (int i = 0; i < 200; ++i) gifFrame(out, 4000, 4000);
  out += '\x3B';
  return out;
}

// Makes a self-signed certificate that is also a CA, so a client can be given it as its own root.
// On false, one or both files may still have been created.
bool makeTestCertificate(const std::string& certPath, const std::string& keyPath, const std::string& commonName,
                         const std::string& ipAddress, int validDays) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) return false;
  // Versions count from zero: 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  // The mask keeps the serial number from being negative and within a 32-bit long.
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::hash<std::string>{}(commonName) & 0x7fffffff));
  if (validDays >= 0) {
    // Starts an hour back, so a small clock difference does not matter; zero days count as one.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * std::max(1, validDays));
  } else {
    // With -1 the certificate is valid from two days ago until one day ago, so it has already
    // expired.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 86400L * (validDays - 1));
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * validDays);
  }
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Subject and issuer are the same certificate. The "hash" key identifier is computed from its
  // public key, so the key has to be set before this.
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  std::string altName = "IP:" + ipAddress;
  for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                            std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                            std::pair{NID_subject_alt_name, altName.c_str()},
                            std::pair{NID_subject_key_identifier, "hash"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    X509_add_ext(cert.get(), ext, -1);
    // The certificate took a copy, so this one is freed here.
    X509_EXTENSION_free(ext);
  }
  // The signature covers the fields above, so signing comes last.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
  FILE* c = std::fopen(certPath.c_str(), "wb");
  FILE* k = std::fopen(keyPath.c_str(), "wb");
  bool ok = c && k && PEM_write_X509(c, cert.get()) == 1 &&
            PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  return ok;
}

struct FakeTlsServer::Impl {
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  // Routes, records and answers, as a fake server's; it listens on nothing itself.
  FakeServer routes;
};

namespace {
// Together with the process id, keeps the folders of several servers and of parallel test runs
// apart.
std::atomic<int> tlsServerCounter{0};
}  // namespace

// A failed certificate is not reported here: the server pointer stays null and start() returns
// false.
FakeTlsServer::FakeTlsServer(Certificate certificate) : impl_(std::make_unique<Impl>()) {
  folder_ = (std::filesystem::temp_directory_path() /
             ("fake-tls-" + std::to_string(::getpid()) + "-" + std::to_string(tlsServerCounter++)))
                .string();
  std::filesystem::create_directories(folder_);
  certPath_ = folder_ + "/server.pem";
  keyPath_ = folder_ + "/server.key";
  std::string ip = certificate == Certificate::WrongHost ? "127.0.0.2" : "127.0.0.1";
  int days = certificate == Certificate::Expired ? -1 : 1;
  if (makeTestCertificate(certPath_, keyPath_, "fake tls server", ip, days))
    impl_->server = std::make_unique<httplib::SSLServer>(certPath_.c_str(), keyPath_.c_str());
}

FakeTlsServer::~FakeTlsServer() {
  stop();
  // The error code form does not throw, as a destructor must not.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void FakeTlsServer::on(const std::string& method, const std::string& path, FakeServer::Handler handler) {
  impl_->routes.on(method, path, std::move(handler));
}

bool FakeTlsServer::start() {
  auto& s = impl_->server;
  if (!s || !s->is_valid()) return false;
  // A second thread must not be assigned over a running one, which would end the program.
  if (s->is_running()) return true;
  s->set_keep_alive_max_count(1);  // so stopping does not wait out a kept connection
  auto h = [this](const httplib::Request& req, httplib::Response& res) { impl_->routes.serve(req, res); };
  s->Get(".*", h);
  s->Post(".*", h);
  s->Put(".*", h);
  s->Delete(".*", h);
  // Binding comes before the thread starts, so the port is known at once; listening blocks and
  // needs the thread.
  port_ = s->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  impl_->thread = std::thread([&s] { s->listen_after_bind(); });
  // Waits up to a second. If this gives false, the thread still exists and stop() joins it.
  return platform::testing::pollUntil([&s] { return s->is_running(); }, std::chrono::seconds(1), std::chrono::milliseconds(2));
}

void FakeTlsServer::stop() {
  // Must come first: the join below waits for handlers still at work, and a stalled answer would
  // hold it up.
  impl_->routes.stop();  // releases answers that wait
  if (impl_->server) impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeTlsServer::baseURL() const { return "https://127.0.0.1:" + std::to_string(port_); }

size_t FakeTlsServer::requestCount() const { return impl_->routes.requestCount(); }

}  // namespace platform::testing::hostile
