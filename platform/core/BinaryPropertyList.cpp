/*
 * Converts between a Value and the bytes of a binary property list. Reading checks the trailer and
 * offset table, then walks the object graph twice: once to measure its expanded size and depth,
 * and once to build the Value. Writing also makes two passes, because the number of objects
 * decides the width of the references stored inside them. Both directions share the marker kinds,
 * the depth limit and big-endian numbers, and report failure as an empty optional with a reason in
 * the caller's string.
 */
#include "platform/core/BinaryPropertyList.h"

#include "platform/core/Date.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace platform::bplist {

namespace {

constexpr char kHeader[] = "bplist00";
constexpr size_t kHeaderLength = 8;
// Six bytes the reader ignores, the offset width, the reference width, then three 8-byte numbers:
// object count, top object's index and start of the offset table.
constexpr size_t kTrailerLength = 32;
// Containers nested deeper than this are refused, so no file can exhaust the stack.
constexpr int kBinaryPropertyListMaxDepth = 256;
// Shared references are legal, but a list may expand to at most this many
// values per byte of its own (each reference takes a byte at least, so
// lists without shared containers stay far below it) ...
constexpr uint64_t kNodesPerByte = 2;
// Gives small lists room to share: a 100-byte file may expand to 100 * 2 + 1024 = 1224 values.
constexpr uint64_t kNodeAllowance = 1024;
// ... and its texts and bytes to at most this many times its size.
constexpr uint64_t kPayloadPerByte = 64;
constexpr uint64_t kPayloadAllowance = 1 << 20;

// The high four bits of an object's marker byte. The low four carry a size or count, so 0x53 is an
// ASCII text of three characters.
enum Kind : uint8_t {
  kSimple = 0x0,
  kInt = 0x1,
  kReal = 0x2,
  kDate = 0x3,
  kData = 0x4,
  kAscii = 0x5,
  kUtf16 = 0x6,
  kUid = 0x8,
  kArray = 0xA,
  kDict = 0xD,
};

// n must be at most 8, or the leading bytes are shifted out. The caller checks that the bytes
// exist.
uint64_t bigEndian(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Stops at the maximum instead of wrapping, so an enormous total still compares as over budget.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Borrows the bytes and the error string, so both must outlive it. The tables filled by run()
// serve the other methods, which index them without checking.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n, std::string& error) : p_(p), n_(n), error_(error) {}

  std::optional<Value> run() {
    // The two extra bytes are the least possible content, one object byte and one offset byte.
    // This check also keeps the subtractions of the trailer length below from wrapping.
    if (n_ < kHeaderLength + kTrailerLength + 2) return fail("too short");
    const uint8_t* t = p_ + n_ - kTrailerLength;
    offsetSize_ = t[6];
    refSize_ = t[7];
    uint64_t count = bigEndian(t + 8, 8);
    uint64_t top = bigEndian(t + 16, 8);
    tableAt_ = bigEndian(t + 24, 8);
    // Widths of 1 to 8 fit bigEndian() and rule out a division by zero in the count check.
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return fail("bad trailer");
    if (tableAt_ < kHeaderLength + 1 || tableAt_ >= n_ - kTrailerLength) return fail("bad offset table");
    // Dividing the room left avoids the overflow that multiplying count could cause, and it bounds
    // the vectors sized from count by the file's own length.
    if (count == 0 || count > (n_ - kTrailerLength - tableAt_) / offsetSize_ || top >= count) {
      return fail("bad object count");
    }
    offsets_.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
      offsets_[i] = bigEndian(p_ + tableAt_ + i * offsetSize_, offsetSize_);
      // With this held for each offset, object() can read a marker byte without a check of its
      // own.
      if (offsets_[i] < kHeaderLength || offsets_[i] >= tableAt_) return fail("object offset out of range");
    }
    memo_.assign(count, Weight{});
    state_.assign(count, 0);
    nodeBudget_ = saturatingAdd(n_ * kNodesPerByte, kNodeAllowance);
    payloadBudget_ = saturatingAdd(n_ * kPayloadPerByte, kPayloadAllowance);
    // Counted before anything is built: a few hundred bytes of shared
    // references can stand for billions of values.
    auto total = weigh(top, 0);
    if (!total) return std::nullopt;
    if (total->nodes > nodeBudget_ || total->payload > payloadBudget_) return fail("object graph expands too far");
    // build() has no cycle or depth check; it relies on weigh() having accepted the same graph
    // first.
    return build(top, 0);
  }

 private:
  // The size of an object once expanded: a shared child counts again for each reference to it.
  struct Weight {
    uint64_t nodes = 0;
    uint64_t payload = 0;
    int height = 0;  // containers below, at most
  };
  struct Object {
    uint8_t kind = 0;
    uint8_t info = 0;
    uint64_t count = 0;  // the element count of sized objects
    uint64_t at = 0;     // where the payload starts
  };

  // Keeps the first reason given, and its return type converts to whichever optional the calling
  // method returns.
  std::nullopt_t fail(const char* why) {
    if (error_.empty()) error_ = why;
    return std::nullopt;
  }

  // Bytes [at, at + length) lie before the offset table.
  bool within(uint64_t at, uint64_t length) const { return at <= tableAt_ && length <= tableAt_ - at; }

  // Decodes one marker and proves that its payload ends before the offset table, without following
  // references. The index must be below offsets_.size(), which run() checks for the top object and
  // ref() for the others.
  std::optional<Object> object(uint64_t index) {
    Object o;
    uint64_t at = offsets_[index];
    uint8_t marker = p_[at++];
    o.kind = marker >> 4;
    o.info = marker & 0xF;
    auto sized = [&](uint64_t unit) -> bool {
      o.count = o.info;
      // A low half of 15 means the count follows as an integer object. The bytes 5F 10 14 are a
      // text: 10 announces a one-byte integer, and 14 makes the count 20.
      if (o.info == 0xF) {
        if (!within(at, 1)) return false;
        uint8_t intMarker = p_[at++];
        if ((intMarker >> 4) != kInt || (intMarker & 0xF) > 3) return false;
        size_t bytes = size_t{1} << (intMarker & 0xF);
        if (!within(at, bytes)) return false;
        o.count = bigEndian(p_ + at, bytes);
        at += bytes;
      }
      o.at = at;
      // The division comes first so that count * unit cannot overflow in the second test.
      return o.count <= (tableAt_ - at) / unit && within(at, o.count * unit);
    };
    bool ok = false;
    switch (o.kind) {
      case kSimple: ok = o.info == 0x8 || o.info == 0x9; break;
      case kInt: ok = o.info <= 4 && within(at, size_t{1} << o.info); break;
      case kReal: ok = (o.info == 2 || o.info == 3) && within(at, size_t{1} << o.info); break;
      case kDate: ok = o.info == 3 && within(at, 8); break;
      // The width here is the low half plus one, not a power of two as for the numbers above.
      case kUid: ok = o.info <= 7 && within(at, o.info + 1u); break;
      case kData:
      case kAscii: ok = sized(1); break;
      case kUtf16: ok = sized(2); break;
      case kArray: ok = sized(refSize_); break;
      case kDict: ok = o.count <= std::numeric_limits<uint64_t>::max() / 2 && sized(2 * refSize_); break;
      default: break;
    }
    if (!ok) return fail("malformed object");
    // Fixed-size payloads start right after the marker; sized() has already set the start for the
    // others, past any count bytes.
    if (o.kind != kData && o.kind != kAscii && o.kind != kUtf16 && o.kind != kArray && o.kind != kDict) o.at = at;
    return o;
  }

  // Needs i within the references that object() bounded: count for an array, twice count for a
  // dictionary.
  std::optional<uint64_t> ref(const Object& o, uint64_t i) {
    uint64_t r = bigEndian(p_ + o.at + i * refSize_, refSize_);
    if (r >= offsets_.size()) return fail("reference out of range");
    return r;
  }

  // Measures depth first and remembers each finished object, so sharing costs one lookup instead
  // of another walk. If an array refers twice to an array of three integers, the inner one weighs
  // 4 nodes and the outer 1 + 4 + 4 = 9, with heights 1 and 2.
  std::optional<Weight> weigh(uint64_t index, int depth) {
    // State 1 means the object is still open further up the recursion, so this reference closes a
    // loop.
    if (state_[index] == 1) return fail("object refers to itself");
    // A remembered object may now be reached at a greater depth than before, so its height is
    // added: depth 250 with height 10 makes 260 and is refused.
    if (depth > kBinaryPropertyListMaxDepth || (state_[index] == 2 && depth + memo_[index].height > kBinaryPropertyListMaxDepth)) {
      return fail("nested too deeply");
    }
    if (state_[index] == 2) return memo_[index];
    auto o = object(index);
    if (!o) return std::nullopt;
    Weight w{1, 0, 0};
    if (o->kind == kData || o->kind == kAscii) w.payload = o->count;
    if (o->kind == kUtf16) w.payload = o->count * 2;
    if (o->kind == kArray || o->kind == kDict) {
      state_[index] = 1;
      uint64_t refs = o->kind == kDict ? o->count * 2 : o->count;
      for (uint64_t i = 0; i < refs; ++i) {
        auto r = ref(*o, i);
        if (!r) return std::nullopt;
        auto child = weigh(*r, depth + 1);
        if (!child) return std::nullopt;
        w.nodes = saturatingAdd(w.nodes, child->nodes);
        w.payload = saturatingAdd(w.payload, child->payload);
        w.height = std::max(w.height, child->height + 1);
        // Checked after each child, so an oversized graph stops early.
        if (w.nodes > nodeBudget_ || w.payload > payloadBudget_) return fail("object graph expands too far");
      }
    }
    state_[index] = 2;
    memo_[index] = w;
    return w;
  }

  std::optional<std::string> text(const Object& o) {
    const uint8_t* s = p_ + o.at;
    if (o.kind == kAscii) return text::toValidUtf8(std::string_view(reinterpret_cast<const char*>(s), o.count));
    // build() sends only the two text kinds here for values, so this is reached only through a
    // dictionary key.
    if (o.kind != kUtf16) return fail("dictionary key is not a text");
    std::u16string units(o.count, u'\0');
    for (uint64_t i = 0; i < o.count; ++i) units[i] = static_cast<char16_t>(bigEndian(s + 2 * i, 2));
    return text::fromUtf16(units);
  }

  // Builds a separate copy for each reference to a shared object, which is the expansion the
  // budgets bound.
  std::optional<Value> build(uint64_t index, int depth) {
    auto o = object(index);
    if (!o) return std::nullopt;
    const uint8_t* at = p_ + o->at;
    switch (o->kind) {
      case kSimple: return Value(o->info == 0x9);
      case kInt: {
        size_t bytes = size_t{1} << o->info;
        // Widths of 1, 2 and 4 bytes are unsigned, so a single FF is 255; eight bytes are two's
        // complement, so eight FF bytes are -1.
        if (bytes < 8) return Value(static_cast<int64_t>(bigEndian(at, bytes)));
        if (bytes == 8) return Value(static_cast<int64_t>(bigEndian(at, 8)));
        // 128 bits: unsigned numbers above 2^63, or a sign extension.
        uint64_t high = bigEndian(at, 8);
        uint64_t low = bigEndian(at + 8, 8);
        if (high == 0) return Value(low);
        if (high == std::numeric_limits<uint64_t>::max() && (low >> 63)) return Value(static_cast<int64_t>(low));
        // Numbers that fit neither 64-bit type are clamped to the nearest end, with the top bit of
        // the high half giving the sign.
        return (high >> 63) ? Value(std::numeric_limits<int64_t>::min()) : Value(std::numeric_limits<uint64_t>::max());
      }
      case kReal:
        if (o->info == 2) return Value(static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bigEndian(at, 4)))));
        return Value(std::bit_cast<double>(bigEndian(at, 8)));
      case kDate:
        return valueFromDate(Date::dateWithTimeIntervalSinceReferenceDate(std::bit_cast<double>(bigEndian(at, 8))));
      case kData: return Value::binary(std::vector<uint8_t>(at, at + o->count));
      case kAscii:
      case kUtf16: {
        auto s = text(*o);
        if (!s) return std::nullopt;
        return Value(std::move(*s));
      }
      case kUid: return Value{{"CF$UID", bigEndian(at, o->info + 1u)}};
      case kArray: {
        Value out = Value::array();
        out.get_ref<Value::array_t&>().reserve(o->count);
        for (uint64_t i = 0; i < o->count; ++i) {
          auto r = ref(*o, i);
          auto item = r ? build(*r, depth + 1) : std::nullopt;
          if (!item) return std::nullopt;
          out.push_back(std::move(*item));
        }
        return out;
      }
      case kDict: {
        Value out = Value::object();
        for (uint64_t i = 0; i < o->count; ++i) {
          auto keyRef = ref(*o, i);
          // All key references come before all value references: with three entries, entry 1 has
          // its key at reference 1 and its value at reference 4.
          auto valueRef = ref(*o, o->count + i);
          if (!keyRef || !valueRef) return std::nullopt;
          auto keyObject = object(*keyRef);
          auto key = keyObject ? text(*keyObject) : std::nullopt;
          auto item = key ? build(*valueRef, depth + 1) : std::nullopt;
          if (!item) return std::nullopt;
          // When a key is repeated, the later entry replaces the earlier one.
          out[*key] = std::move(*item);
        }
        return out;
      }
      default: return fail("malformed object");
    }
  }

  const uint8_t* p_;
  uint64_t n_;
  std::string& error_;
  size_t offsetSize_ = 0;
  size_t refSize_ = 0;
  uint64_t tableAt_ = 0;
  std::vector<uint64_t> offsets_;
  std::vector<Weight> memo_;
  std::vector<uint8_t> state_;  // 0 unseen, 1 being weighed, 2 weighed
  uint64_t nodeBudget_ = 0;
  uint64_t payloadBudget_ = 0;
};

// Only powers of two, because an integer marker stores the base-two logarithm of its width.
size_t bytesFor(uint64_t v) {
  if (v <= 0xFF) return 1;
  if (v <= 0xFFFF) return 2;
  if (v <= 0xFFFFFFFF) return 4;
  return 8;
}

void putBigEndian(std::string& out, uint64_t v, size_t n) {
  for (size_t i = n; i-- > 0;) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Turns each value and each dictionary key into its own entry in objects_, whose position is the
// number that references use. Nothing is shared between entries.
class Writer {
 public:
  explicit Writer(std::string& error) : error_(error) {}

  std::optional<std::vector<uint8_t>> run(const Value& root) {
    auto count = countObjects(root, 0);
    if (!count) return std::nullopt;
    // The width must be settled before add() writes its first reference.
    refSize_ = bytesFor(*count);
    objects_.reserve(*count);
    add(root);
    std::vector<uint8_t> out(kHeader, kHeader + kHeaderLength);
    std::vector<uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const auto& o : objects_) {
      offsets.push_back(out.size());
      out.insert(out.end(), o.begin(), o.end());
    }
    uint64_t tableAt = out.size();
    // Objects are laid out in order, so the last offset is the largest and its width suits them
    // all.
    size_t offsetSize = bytesFor(offsets.empty() ? 0 : offsets.back());
    std::string tail;
    for (uint64_t at : offsets) putBigEndian(tail, at, offsetSize);
    tail.append(6, '\0');
    tail += static_cast<char>(offsetSize);
    tail += static_cast<char>(refSize_);
    putBigEndian(tail, objects_.size(), 8);
    // The root is added first, so the top object's index is 0.
    putBigEndian(tail, 0, 8);
    putBigEndian(tail, tableAt, 8);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }

 private:
  // Must count exactly as add() appends, since the reference width rests on it. For {"a": [1, 2]}
  // that is 3 for the array, 1 for the key and 1 for the dictionary, 5 in all. It also refuses
  // whatever add() cannot write, before any output exists.
  std::optional<uint64_t> countObjects(const Value& v, int depth) {
    if (depth > kBinaryPropertyListMaxDepth) {
      error_ = "nested too deeply";
      return std::nullopt;
    }
    if (v.is_null() || v.is_discarded()) {
      error_ = "a null has no property-list form";
      return std::nullopt;
    }
    uint64_t n = 1;
    if (v.is_array()) {
      for (const Value& item : v) {
        auto c = countObjects(item, depth + 1);
        if (!c) return std::nullopt;
        n += *c;
      }
    } else if (v.is_object()) {
      for (const auto& member : v.items()) {
        auto c = countObjects(member.value(), depth + 1);
        if (!c) return std::nullopt;
        n += 1 + *c;
      }
    }
    return n;
  }

  // A count of 15 already needs the long form, as 15 is the escape itself. An array of 300 gives
  // AF 11 01 2C: the escape, a two-byte integer marker, then the count.
  static void marker(std::string& out, uint8_t kind, uint64_t count) {
    if (count < 15) {
      out += static_cast<char>((kind << 4) | count);
      return;
    }
    out += static_cast<char>((kind << 4) | 0xF);
    size_t bytes = bytesFor(count);
    out += static_cast<char>((kInt << 4) | std::countr_zero(bytes));
    putBigEndian(out, count, bytes);
  }

  static void integer(std::string& out, int64_t v) {
    // Negative numbers take all eight bytes because narrower integers are read as unsigned.
    if (v < 0) {
      out += static_cast<char>((kInt << 4) | 3);
      putBigEndian(out, static_cast<uint64_t>(v), 8);
      return;
    }
    size_t bytes = bytesFor(static_cast<uint64_t>(v));
    out += static_cast<char>((kInt << 4) | std::countr_zero(bytes));
    putBigEndian(out, static_cast<uint64_t>(v), bytes);
  }

  static void text(std::string& out, const std::string& s) {
    bool ascii = true;
    for (unsigned char c : s) ascii = ascii && c < 0x80;
    if (ascii) {
      marker(out, kAscii, s.size());
      out += s;
      return;
    }
    // One byte outside ASCII turns the whole text into UTF-16. The count written is in 16-bit
    // units, so a surrogate pair counts as two.
    std::u16string units = text::toUtf16(s);  // ill-formed bytes become U+FFFD
    marker(out, kUtf16, units.size());
    for (char16_t u : units) putBigEndian(out, u, 2);
  }

  void putRef(std::string& out, uint64_t index) const { putBigEndian(out, index, refSize_); }

  // Reserves its slot before visiting children, so a container's index comes before theirs. The
  // bytes are gathered in a local string because the recursion appends to objects_ and may move
  // its elements.
  uint64_t add(const Value& v) {
    uint64_t index = objects_.size();
    objects_.emplace_back();
    std::string out;
    switch (v.type()) {
      case Value::value_t::boolean: out += static_cast<char>(v.get<bool>() ? 0x09 : 0x08); break;
      case Value::value_t::number_integer: integer(out, v.get<int64_t>()); break;
      case Value::value_t::number_unsigned: {
        uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
          integer(out, static_cast<int64_t>(u));
        } else {
          // In eight bytes this number would read back as negative, so it takes sixteen with a
          // zero high half, which Reader returns as unsigned.
          out += static_cast<char>((kInt << 4) | 4);
          putBigEndian(out, 0, 8);
          putBigEndian(out, u, 8);
        }
        break;
      }
      case Value::value_t::number_float:
        out += static_cast<char>((kReal << 4) | 3);
        putBigEndian(out, std::bit_cast<uint64_t>(v.get<double>()), 8);
        break;
      case Value::value_t::string: text(out, v.get_ref<const std::string&>()); break;
      case Value::value_t::binary:
        // Dates travel as a binary Value, so this test has to come before the plain data case.
        if (auto date = dateFromValue(v)) {
          out += static_cast<char>((kDate << 4) | 3);
          putBigEndian(out, std::bit_cast<uint64_t>(date->timeIntervalSinceReferenceDate()), 8);
        } else {
          marker(out, kData, v.get_binary().size());
          out.append(v.get_binary().begin(), v.get_binary().end());
        }
        break;
      case Value::value_t::array: {
        std::vector<uint64_t> refs;
        refs.reserve(v.size());
        for (const Value& item : v) refs.push_back(add(item));
        marker(out, kArray, refs.size());
        for (uint64_t r : refs) putRef(out, r);
        break;
      }
      case Value::value_t::object: {
        std::vector<uint64_t> keys;
        std::vector<uint64_t> values;
        for (const auto& member : v.items()) {
          keys.push_back(objects_.size());
          objects_.emplace_back();
          // The reference from back() is used only within this call, which does not grow objects_;
          // the add() that follows may.
          text(objects_.back(), member.key());
          values.push_back(add(member.value()));
        }
        // The count is of entries, not references; the keys and then the values follow in the
        // order Reader expects.
        marker(out, kDict, keys.size());
        for (uint64_t r : keys) putRef(out, r);
        for (uint64_t r : values) putRef(out, r);
        break;
      }
      default: break;  // refused by countObjects
    }
    objects_[index] = std::move(out);
    return index;
  }

  std::string& error_;
  size_t refSize_ = 1;
  std::vector<std::string> objects_;
};

}  // namespace

bool hasBinaryHeader(const uint8_t* bytes, size_t length) {
  // The length test comes first so that a short input is never read past its end.
  return length >= kHeaderLength && std::memcmp(bytes, kHeader, kHeaderLength) == 0;
}

std::optional<Value> read(const uint8_t* bytes, size_t length, std::string& error) {
  // Reader does not check the header itself, so it must be done here.
  if (!hasBinaryHeader(bytes, length)) {
    error = "not a binary property list";
    return std::nullopt;
  }
  return Reader(bytes, length, error).run();
}

// The error is written only on failure; after a success the caller's string is as it was.
std::optional<std::vector<uint8_t>> write(const Value& v, std::string& error) { return Writer(error).run(v); }

}  // namespace platform::bplist
