#pragma once
// Keyed archives: records that code themselves by key, kept as binary
// property lists laid out as
//   {"$archiver":"platform.keyed","$version":1,"$root":…}
// where every object is a dictionary carrying "$class". Keys starting with
// "$" are ours; plain values that have such keys are escaped on the way.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class KeyedEncoder;
class KeyedDecoder;

class Archivable {
 public:
  virtual ~Archivable() = default;
  // The name the class is registered under with KeyedArchiver::registerClass.
  virtual std::string archiveClassName() const = 0;
  virtual void encodeWithCoder(KeyedEncoder& coder) const = 0;
};

class KeyedEncoder {
 public:
  // A null object writes nothing, so it decodes as none.
  void encodeObjectForKey(const std::shared_ptr<const Archivable>& object, const std::string& key);
  void encodeObjectForKey(const Archivable& object, const std::string& key);
  template <class T>
  void encodeObjectsForKey(const std::vector<std::shared_ptr<T>>& objects, const std::string& key) {
    std::vector<std::shared_ptr<const Archivable>> list(objects.begin(), objects.end());
    encodeObjectList(list, key);
  }
  // Texts, numbers, dictionaries, lists, bytes and dates; null is kept too.
  void encodeValueForKey(const Value& value, const std::string& key);
  void encodeBoolForKey(bool value, const std::string& key);
  void encodeIntForKey(int value, const std::string& key);
  void encodeInt32ForKey(int32_t value, const std::string& key);
  void encodeInt64ForKey(long long value, const std::string& key);
  void encodeDoubleForKey(double value, const std::string& key);

  // The object's coded dictionary, "$class" included; used by the archiver.
  [[nodiscard]] static std::optional<Value> encodeObject(const Archivable& object, int depth);

 private:
  void encodeObjectList(const std::vector<std::shared_ptr<const Archivable>>& objects, const std::string& key);

  Value fields_ = Value::object();
  int depth_ = 0;
  bool failed_ = false;
};

class KeyedDecoder {
 public:
  explicit KeyedDecoder(const Value& fields) : fields_(fields) {}

  bool containsValueForKey(const std::string& key) const;
  // None when missing, not an object, or of a class nobody registered.
  std::shared_ptr<Archivable> decodeObjectForKey(const std::string& key) const;
  template <class T>
  std::shared_ptr<T> decodeObjectOfClassForKey(const std::string& key) const {
    return std::dynamic_pointer_cast<T>(decodeObjectForKey(key));
  }
  // Elements that do not decode are left out.
  std::vector<std::shared_ptr<Archivable>> decodeObjectsForKey(const std::string& key) const;
  template <class T>
  std::vector<std::shared_ptr<T>> decodeObjectsOfClassForKey(const std::string& key) const {
    std::vector<std::shared_ptr<T>> out;
    for (auto& o : decodeObjectsForKey(key)) {
      if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
    }
    return out;
  }
  std::optional<Value> decodeValueForKey(const std::string& key) const;
  // Nothing when missing or not a text.
  std::optional<std::string> decodeStringForKey(const std::string& key) const;
  // Missing or wrongly typed keys give false / 0; numbers beyond the type
  // take its limits.
  bool decodeBoolForKey(const std::string& key) const;
  int decodeIntForKey(const std::string& key) const;
  int32_t decodeInt32ForKey(const std::string& key) const;
  long long decodeInt64ForKey(const std::string& key) const;
  double decodeDoubleForKey(const std::string& key) const;

 private:
  const Value& fields_;
};

enum class UnarchiveStatus {
  Object,        // decoded; see the result's members
  NotAnArchive,  // readable bytes, but no keyed archive: callers may read it as a plain list
  Corrupt,       // damaged, of another version, or of an unknown class
};

struct UnarchiveResult {
  UnarchiveStatus status = UnarchiveStatus::Corrupt;
  std::shared_ptr<Archivable> object;                // the root was an object
  std::vector<std::shared_ptr<Archivable>> objects;  // the root was a list of objects
  std::optional<Value> value;                        // the root was a plain value (or an empty list)

  bool ok() const { return status == UnarchiveStatus::Object; }
  template <class T>
  std::shared_ptr<T> objectOfClass() const {
    return std::dynamic_pointer_cast<T>(object);
  }
  template <class T>
  std::vector<std::shared_ptr<T>> objectsOfClass() const {
    std::vector<std::shared_ptr<T>> out;
    for (auto& o : objects) {
      if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
    }
    return out;
  }
};

class KeyedArchiver {
 public:
  using DecodeFn = std::function<std::shared_ptr<Archivable>(const KeyedDecoder&)>;
  // Registers (or replaces) how objects of `className` are made again.
  static void registerClass(const std::string& className, DecodeFn decode);

  // Nothing when the object's fields have no property-list form.
  [[nodiscard]] static std::optional<Data> archivedDataWithRootObject(const Archivable& object);
  template <class T>
  [[nodiscard]] static std::optional<Data> archivedDataWithRootObjects(const std::vector<std::shared_ptr<T>>& objects) {
    std::vector<std::shared_ptr<const Archivable>> list(objects.begin(), objects.end());
    return archivedDataWithObjectList(list);
  }
  [[nodiscard]] static std::optional<Data> archivedDataWithRootValue(const Value& value);
  [[nodiscard]] static bool archiveRootObjectToFile(const Archivable& object, const std::string& path);
  [[nodiscard]] static bool archiveRootValueToFile(const Value& value, const std::string& path);

  [[nodiscard]] static UnarchiveResult unarchiveObjectWithData(const Data& data);
  [[nodiscard]] static UnarchiveResult unarchiveObjectWithFile(const std::string& path);

 private:
  static std::optional<Data> archivedDataWithObjectList(const std::vector<std::shared_ptr<const Archivable>>& objects);
};

}  // namespace platform
