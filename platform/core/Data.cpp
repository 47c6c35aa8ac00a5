/*
 * Implements the byte container's conversions to and from text and its file reads and writes.
 * Reading loads a regular file up to a limit; the text forms are built from, or parsed into, the
 * one byte vector the object owns. Writing goes through a temporary sibling and a rename, and the
 * variant for unchanged content compares the file on disk first, then hands over to the plain
 * write. Failed file calls and bad Base64 come back as an empty optional or false.
 */
#include "platform/core/Data.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

Data::Data(const void* bytes, size_t length)
    : bytes_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length) {}

std::optional<Data> Data::dataWithContentsOfFile(const std::string& path, size_t maxLength) {
  // Missing files are ordinary (nothing stored yet); anything else is worth a line.
  auto failed = [&](const std::string& why) {
    log::warning("files", "cannot read " + path + ": " + why);
    return std::nullopt;
  };
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here before fstat could
  // reject it; O_NOCTTY keeps a terminal device from becoming the controlling one.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return failed(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    ::close(fd);
    return failed(S_ISDIR(st.st_mode) ? "it is a folder" : err ? std::strerror(err) : "not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > maxLength) {
    ::close(fd);
    return failed(std::to_string(st.st_size) + " bytes is more than " + std::to_string(maxLength));
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // The file may have grown since; read on up to the limit.
      if (bytes.size() >= maxLength) {
        // A one-byte probe tells a file that ends exactly at the limit from one that goes on,
        // without growing the buffer past maxLength.
        char extra = 0;
        ssize_t more = ::read(fd, &extra, 1);
        if (more > 0) {
          ::close(fd);
          return failed("longer than " + std::to_string(maxLength) + " bytes");
        }
        break;
      }
      // Files that report size zero start at 4096. With no limit in the way, a 5000-byte file
      // fills its buffer, which grows to 10000; the next read returns 0 and the final resize trims
      // it back to 5000.
      bytes.resize(std::min(maxLength, std::max<size_t>(bytes.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return failed(std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return Data(std::move(bytes));
}

Data Data::subdata(size_t location, size_t length) const {
  if (location >= bytes_.size()) return Data();
  // Clipping the length before adding keeps the sum from wrapping, even for a length of SIZE_MAX.
  size_t end = location + std::min(length, bytes_.size() - location);
  return Data(std::vector<uint8_t>(bytes_.begin() + static_cast<long>(location), bytes_.begin() + static_cast<long>(end)));
}

void Data::append(const Data& other) { bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end()); }

void Data::append(const void* bytes, size_t length) {
  auto p = static_cast<const uint8_t*>(bytes);
  bytes_.insert(bytes_.end(), p, p + length);
}

std::string Data::hex() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes_.size() * 2);
  for (uint8_t b : bytes_) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string Data::description() const {
  std::string h = hex();
  std::string out = "<";
  for (size_t i = 0; i < h.size(); i += 8) {
    if (i) out += ' ';
    out += h.substr(i, 8);
  }
  return out + ">";
}

std::string Data::base64(bool lines) const {
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes.
  for (; i + 2 < bytes_.size(); i += 3) {
    uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8) | bytes_[i + 2];
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  // One byte left over gives two symbols and two pads: 0x4D becomes 0x4D0000, whose top sextets
  // are 19 and 16, so "TQ==".
  if (i + 1 == bytes_.size()) {
    uint32_t n = bytes_[i] << 16;
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes_.size()) {
    uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  if (!lines || out.size() <= 64) return out;
  std::string wrapped;
  // The break goes before each line but the first, so the text never ends in CRLF: 68 symbols
  // become 64, CRLF, 4.
  for (size_t p = 0; p < out.size(); p += 64) {
    if (p) wrapped += "\r\n";
    wrapped += out.substr(p, 64);
  }
  return wrapped;
}

std::optional<Data> Data::fromBase64(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  int padding = 0;
  size_t symbols = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    if (padding) return std::nullopt;  // data after padding
    // The length of 64 leaves out the array's terminator, so a NUL character in the text is
    // rejected too.
    const char* pos = std::char_traits<char>::find(kBase64, 64, c);
    if (!pos) return std::nullopt;
    // Old bits fall off the top of the unsigned accumulator harmlessly, since at most 10 are
    // pending at a time.
    acc = (acc << 6) | static_cast<uint32_t>(pos - kBase64);
    bits += 6;
    ++symbols;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Padding may be left out altogether, but if present it must complete a group of four: "TQ" and
  // "TQ==" both decode to 0x4D, "TQ=" is refused.
  if (padding > 2 || (padding && symbols % 4 != 0)) return std::nullopt;
  return Data(std::move(out));
}

bool Data::writeToFileAtomically(const std::string& path, unsigned mode) const {
  // The process id and object address keep different writers of one path off each other's
  // temporary file.
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  size_t written = 0;
  while (written < bytes_.size()) {
    ssize_t n = ::write(fd, bytes_.data() + written, bytes_.size() - written);
    if (n <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // Flushed before the rename, so that after a crash the final name does not stand for contents
  // that never reached the disk.
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool Data::writeToFileAtomicallyIfChanged(const std::string& path, unsigned mode) const {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == bytes_.size();
    if (same) {
      std::vector<uint8_t> held(bytes_.size());
      size_t got = 0;
      while (got < held.size()) {
        ssize_t n = ::read(fd, held.data() + got, held.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      // A file that shrank during the read leaves got short and counts as different. The mode
      // plays no part in the comparison.
      same = got == held.size() && held == bytes_;
    }
    ::close(fd);
    if (same) return true;
  }
  return writeToFileAtomically(path, mode);
}

}  // namespace platform
