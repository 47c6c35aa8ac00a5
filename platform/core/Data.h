#pragma once
// Bytes, as the phone's data object: sub-ranges, appending, hex and Base64
// forms, and atomic writes.
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Data {
 public:
  Data() = default;
  explicit Data(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Data(const void* bytes, size_t length);
  static Data fromString(std::string_view s) { return Data(s.data(), s.size()); }
  // Nothing for a missing file; a folder or other non-regular file, a file
  // longer than `maxLength` and any read error are logged too.
  static std::optional<Data> dataWithContentsOfFile(const std::string& path, size_t maxLength = SIZE_MAX);

  const uint8_t* bytes() const { return bytes_.data(); }
  uint8_t* mutableBytes() { return bytes_.data(); }
  size_t length() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const std::vector<uint8_t>& vector() const { return bytes_; }
  std::vector<uint8_t>& vector() { return bytes_; }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
  std::string toString() const { return std::string(view()); }

  // Clipped to the bytes that exist.
  Data subdata(size_t location, size_t length) const;
  void append(const Data& other);
  void append(const void* bytes, size_t length);

  // Lower-case hex without separators.
  std::string hex() const;
  // The phone's description: "<0123abcd 4567ef01>", groups of four bytes.
  std::string description() const;
  // Padded Base64; with `lines` in 64-column CRLF lines.
  std::string base64(bool lines = false) const;
  // White space is skipped; nothing on invalid input.
  static std::optional<Data> fromBase64(std::string_view text);

  // Writes to a temporary file in the same folder, then renames it into
  // place. The file is created with `mode` (before the umask), so a private
  // file is never readable by others, not even for a moment.
  bool writeToFileAtomically(const std::string& path, unsigned mode = 0644) const;
  // The same, except that a file already holding exactly these bytes is
  // left as it is: saving unchanged settings costs a read, not a durable
  // write.
  bool writeToFileAtomicallyIfChanged(const std::string& path, unsigned mode = 0644) const;

  bool operator==(const Data& other) const = default;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace platform
