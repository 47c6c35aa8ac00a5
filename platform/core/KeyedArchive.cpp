/*
 * Saves object graphs and plain values as a binary property list and rebuilds them. Each object
 * writes its fields into an encoder of its own, and the result becomes a nested record tagged with
 * the class name; a failure in a nested object fails the whole archive. Reading checks the
 * envelope first, then looks up a decode function by class name in a process-wide registry, so
 * classes must be registered before their archives are read. Keys starting with "$" belong to the
 * format, and escaping keeps those of plain values apart from them.
 */
#include "platform/core/KeyedArchive.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Saturating.h"

#include <climits>
#include <cmath>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kKeyedArchiveTag = "archive";
constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "platform.keyed";
constexpr const char* kVersionKey = "$version";
// Reading accepts exactly this number, so raising it makes existing archives unreadable.
constexpr int kVersion = 1;
constexpr const char* kRootKey = "$root";
constexpr const char* kClassKey = "$class";
constexpr const char* kNullKey = "$null";
// Deeper nesting than this is taken for a cycle between objects.
constexpr int kMaxObjectDepth = 100;

struct KeyedArchiveRegistry {
  std::mutex mutex;
  // Keyed by the name that `archiveClassName` writes into a record; the two must match for an
  // object to be read back.
  std::map<std::string, KeyedArchiver::DecodeFn> classes;
};

KeyedArchiveRegistry& keyedArchiveRegistry() {
  static KeyedArchiveRegistry r;
  return r;
}

bool isReservedKey(const std::string& k) { return !k.empty() && k[0] == '$'; }

// Plain values keep their "$" keys by gaining one more "$"; null, which a
// property list cannot hold, becomes {"$null":true}.
Value escapeValue(const Value& v) {
  if (v.is_null()) return Value{{kNullKey, true}};
  if (v.is_array()) {
    Value out = Value::array();
    for (const Value& item : v) out.push_back(escapeValue(item));
    return out;
  }
  if (v.is_object()) {
    Value out = Value::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
      // `{"$class":"x"}` becomes `{"$$class":"x"}`, so plain data can't pass for an object record,
      // and a key `$null` can't pass for the null marker.
      out[isReservedKey(it.key()) ? "$" + it.key() : it.key()] = escapeValue(it.value());
    }
    return out;
  }
  return v;
}

Value unescapeValue(const Value& v) {
  if (v.is_array()) {
    Value out = Value::array();
    for (const Value& item : v) out.push_back(unescapeValue(item));
    return out;
  }
  if (v.is_object()) {
    // Checked before the keys are looked at, since a null marker is an object too. A key `$null`
    // from the data arrives as `$$null` and does not match.
    if (v.size() == 1 && v.contains(kNullKey)) return nullptr;
    Value out = Value::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& k = it.key();
      // Removes the one "$" that escaping added: `$$a` gives `$a`, and `$$$a` gives `$$a`. Keys
      // with a single "$" are the format's own and are dropped.
      if (k.rfind("$$", 0) == 0) {
        out[k.substr(1)] = unescapeValue(it.value());
      } else if (!isReservedKey(k)) {
        out[k] = unescapeValue(it.value());
      }
    }
    return out;
  }
  return v;
}

bool isObjectRecord(const Value& v) {
  const Value* cls = find(v, kClassKey);
  return cls && cls->is_string();
}

std::shared_ptr<Archivable> decodeRecord(const Value& v) {
  if (!isObjectRecord(v)) return nullptr;
  std::string name = (*find(v, kClassKey)).get<std::string>();
  KeyedArchiver::DecodeFn decode;
  {
    auto& r = keyedArchiveRegistry();
    // Held for the lookup alone. The decode function may decode nested objects, which comes back
    // here and would lock the same mutex again.
    std::lock_guard lock(r.mutex);
    if (auto it = r.classes.find(name); it != r.classes.end()) decode = it->second;
  }
  if (!decode) {
    log::warning(kKeyedArchiveTag, "no class registered as " + name);
    return nullptr;
  }
  return decode(KeyedDecoder(v));
}

std::optional<Data> wrapRoot(std::optional<Value> root) {
  // Passes an encoding failure through, so no envelope is made around a missing root.
  if (!root) return std::nullopt;
  Value archive = Value::object();
  archive[kArchiverKey] = kArchiverName;
  archive[kVersionKey] = kVersion;
  archive[kRootKey] = std::move(*root);
  return PropertyList::serialize(archive, PropertyListFormat::Binary);
}

bool writeArchive(const std::optional<Data>& data, const std::string& path) {
  // Nothing was encoded, so the file at `path` is left as it was.
  if (!data) return false;
  if (!data->writeToFileAtomically(path)) {
    log::error(kKeyedArchiveTag, "could not write " + path);
    return false;
  }
  return true;
}

std::optional<Value> encodeList(const std::vector<std::shared_ptr<const Archivable>>& objects, int depth) {
  Value list = Value::array();
  for (const auto& o : objects) {
    if (!o) continue;  // a list cannot hold a null object
    auto encoded = KeyedEncoder::encodeObject(*o, depth);
    // One object that fails to encode fails the list; a shortened list is never returned.
    if (!encoded) return std::nullopt;
    list.push_back(std::move(*encoded));
  }
  return list;
}

}  // namespace

// --- encoder -----------------------------------------------------------------

std::optional<Value> KeyedEncoder::encodeObject(const Archivable& object, int depth) {
  // The root has depth 0, so a chain of 101 objects passes and the 102nd fails. Two objects that
  // encode each other end here instead of recursing without limit.
  if (depth > kMaxObjectDepth) {
    log::error(kKeyedArchiveTag, "objects nest too deeply to archive");
    return std::nullopt;
  }
  KeyedEncoder coder;
  coder.depth_ = depth;
  object.encodeWithCoder(coder);
  // `encodeWithCoder` does not report errors; a nested failure is noted in the coder and picked up
  // here, level by level up to the root.
  if (coder.failed_) return std::nullopt;
  Value out = std::move(coder.fields_);
  // Set after the object's own fields, so a field of the same name cannot replace the class.
  out[kClassKey] = object.archiveClassName();
  return out;
}

void KeyedEncoder::encodeObjectForKey(const std::shared_ptr<const Archivable>& object, const std::string& key) {
  // A null object writes no field, and decoding the absent key gives null again.
  if (object) encodeObjectForKey(*object, key);
}

void KeyedEncoder::encodeObjectForKey(const Archivable& object, const std::string& key) {
  auto encoded = encodeObject(object, depth_ + 1);
  if (!encoded) {
    failed_ = true;
    return;
  }
  fields_[key] = std::move(*encoded);
}

void KeyedEncoder::encodeObjectList(const std::vector<std::shared_ptr<const Archivable>>& objects,
                                    const std::string& key) {
  // The list itself adds no level: its elements get the same depth as a single nested object.
  auto list = encodeList(objects, depth_ + 1);
  if (!list) {
    failed_ = true;
    return;
  }
  fields_[key] = std::move(*list);
}

void KeyedEncoder::encodeValueForKey(const Value& value, const std::string& key) { fields_[key] = escapeValue(value); }
void KeyedEncoder::encodeBoolForKey(bool value, const std::string& key) { fields_[key] = value; }
void KeyedEncoder::encodeIntForKey(int value, const std::string& key) { fields_[key] = value; }
void KeyedEncoder::encodeInt32ForKey(int32_t value, const std::string& key) { fields_[key] = value; }
void KeyedEncoder::encodeInt64ForKey(long long value, const std::string& key) { fields_[key] = value; }
void KeyedEncoder::encodeDoubleForKey(double value, const std::string& key) { fields_[key] = value; }

// --- decoder -----------------------------------------------------------------

bool KeyedDecoder::containsValueForKey(const std::string& key) const {
  // Keeps the format's own entries, such as the class name, out of reach of the typed decoders,
  // which all look up their key through this test.
  return !isReservedKey(key) && find(fields_, key) != nullptr;
}

std::shared_ptr<Archivable> KeyedDecoder::decodeObjectForKey(const std::string& key) const {
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  return v ? decodeRecord(*v) : nullptr;
}

std::vector<std::shared_ptr<Archivable>> KeyedDecoder::decodeObjectsForKey(const std::string& key) const {
  std::vector<std::shared_ptr<Archivable>> out;
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  if (!v || !v->is_array()) return out;
  for (const Value& item : *v) {
    // Elements that are no records or whose class can't be decoded are left out, so the result may
    // be shorter than the stored list and positions may shift.
    if (auto o = decodeRecord(item)) out.push_back(std::move(o));
  }
  return out;
}

std::optional<Value> KeyedDecoder::decodeValueForKey(const std::string& key) const {
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  // Object records are refused here and need `decodeObjectForKey`. A stored null comes back as a
  // null Value, which differs from the empty result for an absent key.
  if (!v || isObjectRecord(*v)) return std::nullopt;
  return unescapeValue(*v);
}

std::optional<std::string> KeyedDecoder::decodeStringForKey(const std::string& key) const {
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

bool KeyedDecoder::decodeBoolForKey(const std::string& key) const {
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  // Any number but zero counts as true; texts and containers give false.
  if (v->is_number()) return v->get<double>() != 0;
  return false;
}

// Numbers beyond the asked type take its limits.
long long KeyedDecoder::decodeInt64ForKey(const std::string& key) const {
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  if (!v) return 0;
  // Tested before the signed case because the library counts unsigned numbers as integers too. A
  // stored 9223372036854775808 gives 9223372036854775807.
  if (v->is_number_unsigned()) return saturatingCast<long long>(v->get<unsigned long long>());
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number_float()) return saturatingCast<long long>(v->get<double>());
  return 0;
}

int KeyedDecoder::decodeIntForKey(const std::string& key) const {
  // Narrowed in a second step, so a stored 3000000000 gives 2147483647 where int has 32 bits.
  return saturatingCast<int>(decodeInt64ForKey(key));
}

int32_t KeyedDecoder::decodeInt32ForKey(const std::string& key) const { return decodeIntForKey(key); }

double KeyedDecoder::decodeDoubleForKey(const std::string& key) const {
  const Value* v = containsValueForKey(key) ? find(fields_, key) : nullptr;
  if (!v) return 0;
  if (v->is_number()) return v->get<double>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return 0;
}

// --- archiver ----------------------------------------------------------------

void KeyedArchiver::registerClass(const std::string& className, DecodeFn decode) {
  auto& r = keyedArchiveRegistry();
  std::lock_guard lock(r.mutex);
  // Registering a name again replaces its decode function.
  r.classes[className] = std::move(decode);
}

std::optional<Data> KeyedArchiver::archivedDataWithRootObject(const Archivable& object) {
  return wrapRoot(KeyedEncoder::encodeObject(object, 0));
}

std::optional<Data> KeyedArchiver::archivedDataWithObjectList(
    const std::vector<std::shared_ptr<const Archivable>>& objects) {
  // Each element starts at depth 0, as if it were a root of its own.
  return wrapRoot(encodeList(objects, 0));
}

std::optional<Data> KeyedArchiver::archivedDataWithRootValue(const Value& value) {
  // Escaping matters here above all: the reader tells objects from plain values just by the shape
  // of the root.
  return wrapRoot(escapeValue(value));
}

bool KeyedArchiver::archiveRootObjectToFile(const Archivable& object, const std::string& path) {
  return writeArchive(archivedDataWithRootObject(object), path);
}

bool KeyedArchiver::archiveRootValueToFile(const Value& value, const std::string& path) {
  return writeArchive(archivedDataWithRootValue(value), path);
}

UnarchiveResult KeyedArchiver::unarchiveObjectWithData(const Data& data) {
  UnarchiveResult result;
  auto plist = PropertyList::read(data);
  if (!plist) {
    result.status = UnarchiveStatus::Corrupt;
    return result;
  }
  const Value* archiver = find(*plist, kArchiverKey);
  if (!archiver || *archiver != kArchiverName) {
    result.status = UnarchiveStatus::NotAnArchive;
    return result;
  }
  const Value* version = find(*plist, kVersionKey);
  const Value* root = find(*plist, kRootKey);
  if (!version || *version != kVersion || !root) {
    log::warning(kKeyedArchiveTag, "archive of another version or without a root");
    // The status stays at the result's default, as it does below when a record can't be decoded.
    return result;
  }
  if (isObjectRecord(*root)) {
    result.object = decodeRecord(*root);
    // The first element decides whether an array is a list of objects. An empty one has none to
    // look at and comes back as a plain empty array.
    if (!result.object) return result;
  } else if (root->is_array() && !root->empty() && isObjectRecord(root->front())) {
    for (const Value& item : *root) {
      auto o = decodeRecord(item);
      // All or nothing, unlike `decodeObjectsForKey`: a fresh result drops the objects already
      // decoded.
      if (!o) return UnarchiveResult{};
      result.objects.push_back(std::move(o));
    }
  } else {
    result.value = unescapeValue(*root);
  }
  result.status = UnarchiveStatus::Object;
  return result;
}

UnarchiveResult KeyedArchiver::unarchiveObjectWithFile(const std::string& path) {
  auto data = Data::dataWithContentsOfFile(path);
  // An unreadable file gives the default result, not Corrupt, which stands for data that is no
  // property list.
  if (!data) return UnarchiveResult{};
  return unarchiveObjectWithData(*data);
}

}  // namespace platform
