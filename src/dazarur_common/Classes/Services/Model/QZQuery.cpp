/*
 * Collects the texts and files of one service action and turns them into the request's parameter
 * list. The typed setters format their value and end in setParameterStringValue, and the path and
 * data setters end in setParameterFileObject, so the rules for missing names and values live in
 * those two. Setters return the same query for chaining by way of shared_from_this, which needs a
 * query owned by a shared_ptr, as query() makes it. toRequestParameters reads both maps and
 * changes neither.
 */
#include "dazarur_common/Classes/Services/Model/QZQuery.h"

#include "platform/core/Format.h"

QZQuery::Ptr QZQuery::queryWithNameValue(const std::optional<std::string>& name,
                                         const std::optional<std::string>& value) {
  auto q = query();
  q->setParameterStringValue(name, value);
  return q;
}

// "a=1&c&d=1=2&e=" sets a to "1" and e to an empty text; "c" splits into one part and "d=1=2" into
// three, so both are dropped. A text without a usable item still gives a query, only an empty one.
QZQuery::Ptr QZQuery::queryWithParametersText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  auto q = query();
  auto split = [](const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
      size_t at = s.find(sep, start);
      parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
      // The part is stored before this test, so the piece after the last separator is kept even
      // when empty: "e=" becomes "e" and "".
      if (at == std::string::npos) break;
      start = at + 1;
    }
    return parts;
  };
  for (const auto& item : split(*text, '&')) {
    auto pair = split(item, '=');
    if (pair.size() == 2) q->setParameterStringValue(pair[0], pair[1]);
  }
  return q;
}

QZQuery::Ptr QZQuery::setParameterStringValue(const std::optional<std::string>& name,
                                              const std::optional<std::string>& value) {
  // A name set twice keeps the later value. A missing value leaves the earlier one in place, so
  // this setter cannot remove a parameter.
  if (name && value) genericParameters_[*name] = *value;
  return shared_from_this();
}

QZQuery::Ptr QZQuery::setParameterBooleanValue(const std::optional<std::string>& name, bool value) {
  return setParameterStringValue(name, std::string(value ? "true" : "false"));
}
QZQuery::Ptr QZQuery::setParameterCharValue(const std::optional<std::string>& name, char value) {
  return setParameterStringValue(name, std::string(1, value));
}
QZQuery::Ptr QZQuery::setParameterIntValue(const std::optional<std::string>& name, int32_t value) {
  return setParameterStringValue(name, platform::format("%d", {value}));
}
QZQuery::Ptr QZQuery::setParameterIntegerValue(const std::optional<std::string>& name, int32_t value) {
  return setParameterStringValue(name, platform::format("%d", {value}));
}
QZQuery::Ptr QZQuery::setParameterLongLongValue(const std::optional<std::string>& name, long long value) {
  return setParameterStringValue(name, platform::format("%lld", {value}));
}
QZQuery::Ptr QZQuery::setParameterUnsignedLongLongValue(const std::optional<std::string>& name,
                                                        unsigned long long value) {
  return setParameterStringValue(name, platform::format("%llu", {value}));
}
// "%f" writes six decimals: 1.5 becomes "1.500000", and anything that rounds below 0.000001 is
// sent as zero.
QZQuery::Ptr QZQuery::setParameterFloatValue(const std::optional<std::string>& name, float value) {
  return setParameterStringValue(name, platform::format("%f", {static_cast<double>(value)}));
}
QZQuery::Ptr QZQuery::setParameterDoubleValue(const std::optional<std::string>& name, double value) {
  return setParameterStringValue(name, platform::format("%f", {value}));
}

QZQuery::Ptr QZQuery::setParameterFilePath(const std::optional<std::string>& name,
                                           const std::optional<std::string>& path) {
  // A missing path is passed on as no file, which removes the entry of that name, unlike a missing
  // text, which changes nothing.
  return setParameterFileObject(name, path ? std::optional<FileObject>(*path) : std::nullopt);
}
QZQuery::Ptr QZQuery::setParameterFileData(const std::optional<std::string>& name,
                                           const std::optional<platform::Data>& data) {
  return setParameterFileObject(name, data ? std::optional<FileObject>(*data) : std::nullopt);
}

QZQuery::Ptr QZQuery::setParameterFileObject(const std::optional<std::string>& name,
                                             const std::optional<FileObject>& file) {
  if (!name) return shared_from_this();
  if (!file) {
    // Only this entry goes; the other files of the query stay.
    if (fileDataParameters_) fileDataParameters_->erase(*name);
    return shared_from_this();
  }
  // The map comes into being with the first file and stays, possibly empty, after the last one is
  // removed. Readers must therefore look at its size and not only at its presence.
  if (!fileDataParameters_) fileDataParameters_.emplace();
  (*fileDataParameters_)[*name] = *file;
  return shared_from_this();
}

std::optional<std::string> QZQuery::genericParameterForName(const std::optional<std::string>& name) const {
  if (!name) return std::nullopt;
  auto it = genericParameters_.find(*name);
  if (it == genericParameters_.end()) return std::nullopt;
  return it->second;
}

// Builds a new query and leaves both sources as they were: a=1, b=2 joined with b=3 gives a=1,
// b=3. Only texts are carried over; the files of either query are not.
QZQuery::Ptr QZQuery::queryByAddQuery(const Ptr& other) const {
  auto q = query();
  q->genericParameters_ = genericParameters_;
  if (other)
    for (const auto& [k, v] : other->genericParameters_) q->genericParameters_[k] = v;
  return q;
}

// Both maps are ordered by name, so the list follows the names and not the order of the setter
// calls. A text and a file of the same name are both listed, since they live in separate maps.
std::optional<QZRequestParameterList> QZQuery::toRequestParameters() const {
  const size_t files = fileDataParameters_ ? fileDataParameters_->size() : 0;
  if (genericParameters_.size() + files == 0) return std::nullopt;
  QZRequestParameterList list;
  for (const auto& [name, value] : genericParameters_) list.push_back(QZRequestParameter::initWithNameValue(name, value));
  if (fileDataParameters_)
    for (const auto& [name, file] : *fileDataParameters_) {
      if (const auto* path = std::get_if<std::string>(&file))
        list.push_back(QZRequestParameter::parameterWithNameFilePath(name, *path));
      else if (const auto* data = std::get_if<platform::Data>(&file))
        list.push_back(QZRequestParameter::parameterWithNameFileData(name, *data));
    }
  return list;
}
