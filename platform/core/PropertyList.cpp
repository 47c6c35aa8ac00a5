#include "platform/core/PropertyList.h"

#include "platform/core/BinaryPropertyList.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/Saturating.h"

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace platform {

namespace {

constexpr const char* kPropertyListTag = "plist";

struct PlistFree {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// Nested containers deeper than this are refused, so a hostile file cannot
// exhaust the stack.
constexpr int kMaxDepth = 256;

// Nesting of an XML list's containers, counted before the library's
// recursive reader sees it.
bool xmlDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    std::string_view tag = text.substr(at + 1);
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    size_t nameLength = tag.rfind("array", 0) == 0 ? 5 : tag.rfind("dict", 0) == 0 ? 4 : 0;
    if (!nameLength) continue;
    size_t end = tag.find('>');
    if (end == std::string_view::npos) return false;
    if (closing) {
      --depth;
    } else if (tag[end - 1] != '/' && ++depth > maxDepth) {
      return false;
    }
  }
  return true;
}

// The library keeps integers as 64 bits and tells −1 from 2^64 − 1 only
// when writing them out.
bool xmlIntegerIsNegative(plist_t node) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(node, &xml, &length);
  bool negative = xml && std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
  plist_to_xml_free(xml);
  return negative;
}

// An integer node that writes as the unsigned number `u` (above 2^63).
Plist bigUnsignedNode(uint64_t u) {
  std::string xml = "<plist><integer>" + std::to_string(u) + "</integer></plist>";
  plist_t node = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
  return Plist(node);
}

std::optional<Value> propertyListToValue(plist_t node, int depth) {
  if (depth > kMaxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // The library hands signed numbers over unsigned.
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) && !xmlIntegerIsNegative(node)) return Value(u);
      return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* s = plist_get_string_ptr(node, &length);
      return Value(text::toValidUtf8(std::string_view(s ? s : "", s ? length : 0)));
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* p = plist_get_data_ptr(node, &length);
      return valueFromData(Data(p, p ? length : 0));
    }
    case PLIST_DATE: {
      int32_t sec = 0;
      int32_t usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // Before 2001 the library hands over the fraction without its sign.
      double fraction = std::abs(usec) / 1e6;
      return valueFromDate(Date::dateWithTimeIntervalSinceReferenceDate(sec < 0 ? sec - fraction : sec + fraction));
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      return Value{{"CF$UID", u}};
    }
    case PLIST_ARRAY: {
      Value out = Value::array();
      uint32_t n = plist_array_get_size(node);
      for (uint32_t i = 0; i < n; ++i) {
        auto item = propertyListToValue(plist_array_get_item(node, i), depth + 1);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
      }
      return out;
    }
    case PLIST_DICT: {
      Value out = Value::object();
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        auto v = propertyListToValue(item, depth + 1);
        std::string k = text::toValidUtf8(key ? key : "");
        std::free(key);
        if (!v) {
          std::free(it);
          return std::nullopt;
        }
        out[k] = std::move(*v);
      }
      std::free(it);
      return out;
    }
    default: return std::nullopt;
  }
}

// XML has no form for U+0000; the library would cut the text there.
bool xmlCanHold(const std::string& s) {
  if (s.find('\0') == std::string::npos) return true;
  log::error(kPropertyListTag, "a text holding U+0000 has no XML property-list form");
  return false;
}

Plist propertyListFromValue(const Value& v, int depth) {
  if (depth > kMaxDepth) return nullptr;
  switch (v.type()) {
    case Value::value_t::boolean: return Plist(plist_new_bool(v.get<bool>() ? 1 : 0));
    case Value::value_t::number_integer: return Plist(plist_new_uint(static_cast<uint64_t>(v.get<int64_t>())));
    case Value::value_t::number_unsigned: {
      uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return bigUnsignedNode(u);
      return Plist(plist_new_uint(u));
    }
    case Value::value_t::number_float: return Plist(plist_new_real(v.get<double>()));
    case Value::value_t::string: {
      const std::string& s = v.get_ref<const std::string&>();
      if (!xmlCanHold(s)) return nullptr;
      return Plist(plist_new_string(text::toValidUtf8(s).c_str()));
    }
    case Value::value_t::binary: {
      if (auto date = dateFromValue(v)) {
        // Whole microseconds first, then split toward zero (the library splits
        // negative times that way too), so the fraction never rounds up to a
        // whole second of its own. The binary form keeps the microseconds; the
        // XML form has whole seconds only, the seconds part here.
        double micros = std::round(date->timeIntervalSinceReferenceDate() * 1e6);
        if (!std::isfinite(micros) || std::fabs(micros) > 9e18) return nullptr;
        auto total = platform::saturatingCast<long long>(micros);
        long long whole = total / 1000000;
        if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) return nullptr;
        return Plist(plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(total % 1000000)));
      }
      const auto& bytes = v.get_binary();
      return Plist(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::value_t::array: {
      Plist out(plist_new_array());
      for (const Value& item : v) {
        Plist node = propertyListFromValue(item, depth + 1);
        if (!node) return nullptr;
        plist_array_append_item(out.get(), node.release());
      }
      return out;
    }
    case Value::value_t::object: {
      Plist out(plist_new_dict());
      for (auto it = v.begin(); it != v.end(); ++it) {
        Plist node = propertyListFromValue(it.value(), depth + 1);
        if (!node || !xmlCanHold(it.key())) return nullptr;
        plist_dict_set_item(out.get(), text::toValidUtf8(it.key()).c_str(), node.release());
      }
      return out;
    }
    default: return nullptr;  // null and discarded values have no plist form
  }
}

// A quick reader for the lists of the plainest shape, which are most of
// what is read (resources and the settings this program writes): a
// prologue, then dicts, arrays, keys, texts with the five named entities,
// decimal integers and booleans, in tags without attributes. Anything else
// (comments, other entities or tags, carriage returns, control bytes,
// ill-formed UTF-8, a key given twice, deep nesting) is left to the
// library, which then reads the whole text: what this reader gives equals
// what the library would.
class PlainXmlReader {
 public:
  explicit PlainXmlReader(std::string_view text) : s_(text) {}

  std::optional<Value> document() {
    // Outside texts only the exact tags and spaces below are taken: bytes
    // of any other kind need a look in texts alone.
    skipSpace();
    // The prologues this program and the usual writers put, word for word.
    if (take("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") || take("<?xml version=\"1.0\"?>")) skipSpace();
    if (take("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"))
      skipSpace();
    if (!take("<plist>") && !take("<plist version=\"1.0\">")) return std::nullopt;
    skipSpace();
    Value root;
    if (!value(root, 0)) return std::nullopt;
    skipSpace();
    if (!take("</plist>")) return std::nullopt;
    skipSpace();
    if (at_ != s_.size()) return std::nullopt;
    return root;
  }

 private:
  // Well within the nesting the library path allows.
  static constexpr int kPlainMaxDepth = 64;

  void skipSpace() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n')) ++at_;
  }
  bool take(std::string_view literal) {
    if (s_.compare(at_, literal.size(), literal) != 0) return false;
    at_ += literal.size();
    return true;
  }

  // The text up to the next tag, which must be `closing`.
  bool text(std::string& out, std::string_view closing) {
    size_t end = s_.find('<', at_);
    if (end == std::string_view::npos) return false;
    std::string_view raw = s_.substr(at_, end - at_);
    bool ascii = true;
    for (unsigned char c : raw) {
      if (c < 0x20 && c != '\t' && c != '\n') return false;
      ascii = ascii && c < 0x80;
    }
    if (!ascii && !text::isValidUtf8(raw)) return false;
    out.clear();
    for (size_t amp = raw.find('&'); !raw.empty(); amp = raw.find('&')) {
      out.append(raw.substr(0, amp));
      if (amp == std::string_view::npos) break;
      raw.remove_prefix(amp);
      if (raw.starts_with("&amp;")) out.push_back('&'), raw.remove_prefix(5);
      else if (raw.starts_with("&lt;")) out.push_back('<'), raw.remove_prefix(4);
      else if (raw.starts_with("&gt;")) out.push_back('>'), raw.remove_prefix(4);
      else if (raw.starts_with("&quot;")) out.push_back('"'), raw.remove_prefix(6);
      else if (raw.starts_with("&apos;")) out.push_back('\''), raw.remove_prefix(6);
      else return false;
    }
    at_ = end;
    return take(closing);
  }

  bool value(Value& out, int depth) {
    if (depth > kPlainMaxDepth) return false;
    std::string scratch;
    if (take("<string>")) {
      if (!text(scratch, "</string>")) return false;
      out = Value(std::move(scratch));
      return true;
    }
    if (take("<string/>")) {
      out = Value(std::string());
      return true;
    }
    if (take("<dict>")) {
      out = Value::object();
      for (;;) {
        skipSpace();
        if (take("</dict>")) return true;
        if (!take("<key>") || !text(scratch, "</key>")) return false;
        skipSpace();
        Value item;
        if (!value(item, depth + 1) || out.contains(scratch)) return false;
        out.emplace(std::move(scratch), std::move(item));
      }
    }
    if (take("<array>")) {
      out = Value::array();
      for (;;) {
        skipSpace();
        if (take("</array>")) return true;
        Value item;
        if (!value(item, depth + 1)) return false;
        out.push_back(std::move(item));
      }
    }
    if (take("<integer>")) {
      if (!text(scratch, "</integer>")) return false;
      // Decimal digits without a plus, spaces or leading zeros, short
      // enough that they cannot overflow.
      std::string_view digits = scratch;
      if (digits.starts_with('-')) digits.remove_prefix(1);
      if (digits.empty() || digits.size() > 18 || (digits[0] == '0' && (digits.size() > 1 || scratch[0] == '-')))
        return false;
      for (char c : digits)
        if (c < '0' || c > '9') return false;
      out = Value(static_cast<int64_t>(std::strtoll(scratch.c_str(), nullptr, 10)));
      return true;
    }
    if (take("<true/>")) {
      out = Value(true);
      return true;
    }
    if (take("<false/>")) {
      out = Value(false);
      return true;
    }
    if (take("<dict/>")) {
      out = Value::object();
      return true;
    }
    if (take("<array/>")) {
      out = Value::array();
      return true;
    }
    return false;
  }

  std::string_view s_;
  size_t at_ = 0;
};

std::optional<Value> readXmlWithLibrary(const Data& data) {
  if (!xmlDepthWithin(data.view(), kMaxDepth)) {
    log::warning(kPropertyListTag, "refused a property list nested too deeply");
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_xml(reinterpret_cast<const char*>(data.bytes()), static_cast<uint32_t>(data.length()), &root);
  if (!root) {
    log::warning(kPropertyListTag, "refused a property list that does not read");
    return std::nullopt;
  }
  Plist owned(root);
  auto v = propertyListToValue(root, 0);
  if (!v) log::warning(kPropertyListTag, "refused a property list holding what has no value form");
  return v;
}

}  // namespace

namespace PropertyListTesting {
std::optional<Value> readPlainXml(std::string_view text) { return PlainXmlReader(text).document(); }
std::optional<Value> readXmlWithLibrary(const Data& data) { return platform::readXmlWithLibrary(data); }
}  // namespace PropertyListTesting

Value valueFromDate(Date date) {
  uint64_t bits = std::bit_cast<uint64_t>(date.timeIntervalSince1970());
  std::vector<uint8_t> bytes(8);
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  return Value::binary(std::move(bytes), kDateValueSubtype);
}

bool isDateValue(const Value& v) {
  return v.is_binary() && v.get_binary().has_subtype() && v.get_binary().subtype() == kDateValueSubtype &&
         v.get_binary().size() == 8;
}

std::optional<Date> dateFromValue(const Value& v) {
  if (!isDateValue(v)) return std::nullopt;
  uint64_t bits = 0;
  for (uint8_t b : v.get_binary()) bits = (bits << 8) | b;
  return Date(std::bit_cast<double>(bits));
}

Value valueFromData(const Data& data) { return Value::binary(data.vector()); }

std::optional<Data> dataFromValue(const Value& v) {
  if (!v.is_binary() || isDateValue(v)) return std::nullopt;
  return Data(std::vector<uint8_t>(v.get_binary().begin(), v.get_binary().end()));
}

std::optional<Value> PropertyList::read(const Data& data) {
  if (data.empty()) return std::nullopt;
  if (data.length() > kMaxLength) {
    log::warning(kPropertyListTag, "refused a property list of " + std::to_string(data.length()) + " bytes");
    return std::nullopt;
  }
  std::string error;
  if (bplist::hasBinaryHeader(data.bytes(), data.length())) {
    auto v = bplist::read(data.bytes(), data.length(), error);
    if (!v) log::warning(kPropertyListTag, "refused a binary property list: " + error);
    return v;
  }
  if (auto plain = PlainXmlReader(data.view()).document()) return plain;
  return readXmlWithLibrary(data);
}

std::optional<Value> PropertyList::readFile(const std::string& path) {
  auto data = Data::dataWithContentsOfFile(path, kMaxLength);
  if (!data) return std::nullopt;
  auto v = read(*data);
  if (!v && !data->empty()) log::warning(kPropertyListTag, "unreadable property list " + path);
  return v;
}

std::optional<Data> PropertyList::serialize(const Value& v, PropertyListFormat format) {
  if (format == PropertyListFormat::Binary) {
    std::string error;
    auto bytes = bplist::write(v, error);
    if (!bytes) {
      log::error(kPropertyListTag, "value has no property-list form: " + error);
      return std::nullopt;
    }
    return Data(std::move(*bytes));
  }
  Plist root = propertyListFromValue(v, 0);
  if (!root) {
    log::error(kPropertyListTag, "value has no property-list form");
    return std::nullopt;
  }
  char* out = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &out, &length);
  if (!out) {
    log::error(kPropertyListTag, "serialisation failed");
    return std::nullopt;
  }
  Data data(out, length);
  plist_to_xml_free(out);
  return data;
}

bool PropertyList::write(const Value& v, PropertyListFormat format, const std::string& path) {
  auto data = serialize(v, format);
  if (!data) return false;
  if (!data->writeToFileAtomically(path)) {
    log::error(kPropertyListTag, "could not write " + path);
    return false;
  }
  return true;
}

}  // namespace platform
