/*
 * Converts between UTF-8 text and bytes in other encodings by way of UTF-16, with ICU doing the
 * mapping. Decoding runs a strict converter from bytes to UTF-16 and then makes UTF-8; encoding
 * goes the other way, and UTF-8 itself needs only a validity check. The strict paths give no
 * result on bad input, while the lossy and detecting ones end in replacement characters. Each
 * conversion opens and closes its own converter, so calls share no state.
 */
#include "platform/core/Encoding.h"

#include "platform/core/Text.h"

#include <unicode/ucnv.h>

#include <memory>

namespace platform::text {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that fails on any unmappable or ill-formed input.
Converter strictConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  // ICU substitutes bad input by default and reports success; the stop callbacks turn it into an
  // error status that the callers test.
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return c;
}

std::optional<std::u16string> toUnicode(std::string_view bytes, const char* name) {
  Converter c = strictConverter(name);
  if (!c) return std::nullopt;
  // Two units per byte leave room for surrogate pairs, and the resize below cuts the rest: 3 ASCII
  // bytes get 8 units and keep 3.
  std::u16string out(bytes.size() * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::UTF8: return "UTF-8";
    case Encoding::ASCII: return "US-ASCII";
    case Encoding::GB18030: return "GB18030";
    case Encoding::GBK: return "GBK";
    case Encoding::GB2312: return "GB2312";
    case Encoding::ShiftJIS: return "Shift_JIS";
  }
  // Reached only by a value outside the enum.
  return "UTF-8";
}

std::string decodeLossy(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  // The UTF-16 round trip replaces each ill-formed sequence with U+FFFD.
  return fromUtf16(toUtf16(bytes));
}

std::optional<std::string> decode(std::string_view bytes, Encoding encoding) {
  if (encoding == Encoding::UTF8) {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  std::optional<std::u16string> u = toUnicode(bytes, encodingName(encoding));
  if (!u) return std::nullopt;
  return fromUtf16(*u);
}

std::optional<Data> encode(std::string_view text, Encoding encoding) {
  // Checked first because toUtf16 would turn ill-formed text into U+FFFD, which GB18030 can
  // represent, and the loss would pass as success.
  if (!isValidUtf8(text)) return std::nullopt;
  if (encoding == Encoding::UTF8) return Data::fromString(text);
  Converter c = strictConverter(encodingName(encoding));
  if (!c) return std::nullopt;
  std::u16string u = toUtf16(text);
  // GB18030 takes up to four bytes for one UTF-16 unit, the longest form among these encodings.
  std::string out(u.size() * 4 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  return Data(out.data(), static_cast<size_t>(n));
}

bool canEncode(std::string_view text, Encoding encoding) { return encode(text, encoding).has_value(); }

// Empty text also gives 0; canEncode tells it apart from text that has no encoded form.
size_t byteLength(std::string_view text, Encoding encoding) {
  std::optional<Data> data = encode(text, encoding);
  return data ? data->length() : 0;
}

std::string detectAndDecode(const Data& data) {
  std::string_view bytes = data.view();
  if (bytes.starts_with("\xEF\xBB\xBF")) return decodeLossy(bytes.substr(3));
  // The mark picks the byte order and is cut off: FF FE 41 00 leaves 41 00, which is "A" in
  // little-endian. If the rest is not valid UTF-16, such as an odd number of bytes, control falls
  // through to the guesses below.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    if (auto u = toUnicode(bytes.substr(2), bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE")) return fromUtf16(*u);
  }
  // UTF-8 must be tried before GB18030, since the UTF-8 bytes of Chinese text can also be valid
  // GB18030 and would decode to the wrong characters.
  if (isValidUtf8(bytes)) return std::string(bytes);
  if (auto text = decode(bytes, Encoding::GB18030)) return *text;
  return decodeLossy(bytes);
}

}  // namespace platform::text
