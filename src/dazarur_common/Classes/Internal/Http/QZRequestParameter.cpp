#include "dazarur_common/Classes/Internal/Http/QZRequestParameter.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <filesystem>
#include <functional>

namespace {

uint32_t hashOf(const std::optional<std::string>& s) {
  return s && !s->empty() ? static_cast<uint32_t>(std::hash<std::string>{}(*s)) : 0;
}

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a.value_or("") == b.value_or("");
}

}  // namespace

std::shared_ptr<QZRequestParameter> QZRequestParameter::initWithNameValue(const std::string& name,
                                                                          const std::optional<std::string>& value) {
  auto p = std::make_shared<QZRequestParameter>();
  p->name_ = name;
  p->value_ = value;
  return p;
}

std::shared_ptr<QZRequestParameter> QZRequestParameter::initWithNameFilePath(const std::string& name,
                                                                             const std::optional<std::string>& path) {
  auto p = std::make_shared<QZRequestParameter>();
  p->name_ = name;
  p->filePath_ = path;
  return p;
}

std::shared_ptr<QZRequestParameter> QZRequestParameter::initWithNameFileData(
    const std::string& name, const std::optional<platform::Data>& data) {
  auto p = std::make_shared<QZRequestParameter>();
  p->name_ = name;
  p->fileData_ = data;
  return p;
}

QZRequestParameterList QZRequestParameter::toParameterArrayValue(const std::string& name, const std::string& value) {
  return {initWithNameValue(name, value)};
}
QZRequestParameterList QZRequestParameter::toParameterArrayIntegerValue(const std::string& name, int value) {
  return {initWithNameValue(name, platform::format("%d", {value}))};
}
QZRequestParameterList QZRequestParameter::toParameterArrayValueName2Value2(const std::string& name,
                                                                           const std::string& value,
                                                                           const std::string& name2,
                                                                           const std::string& value2) {
  return {initWithNameValue(name, value), initWithNameValue(name2, value2)};
}
QZRequestParameterList QZRequestParameter::toParameterArrayIntegerValueName2IntegerValue2(const std::string& name,
                                                                                         int value,
                                                                                         const std::string& name2,
                                                                                         int value2) {
  return {initWithNameValue(name, platform::format("%d", {value})),
          initWithNameValue(name2, platform::format("%d", {value2}))};
}

bool QZRequestParameter::containsFile(const QZRequestParameterList& parameters) {
  for (const auto& p : parameters)
    if (p && p->containsFile()) return true;
  return false;
}

std::string QZRequestParameter::getRealParameterValue() const {
  if (value_) return *value_;
  if (filePath_) return *filePath_;
  if (fileData_) return fileData_->toString();
  return "";
}

long long QZRequestParameter::postContentLength() const {
  long long n = 0;
  if (value_) n += static_cast<long long>(platform::text::length16(*value_));
  if (fileData_) n += static_cast<long long>(fileData_->length());
  if (filePath_) {
    std::error_code ec;
    auto size = std::filesystem::file_size(*filePath_, ec);
    if (!ec) n += static_cast<long long>(size);
  }
  return n;
}

int QZRequestParameter::compareTo(const QZRequestParameter& other) const {
  if (int c = name_.compare(other.name_); c != 0) return c < 0 ? -1 : 1;
  int c = value_.value_or("").compare(other.value_.value_or(""));
  return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

bool QZRequestParameter::isEqual(const QZRequestParameter& other) const {
  auto sameData = [](const std::optional<platform::Data>& a, const std::optional<platform::Data>& b) {
    bool ea = !a || a->empty(), eb = !b || b->empty();
    if (ea || eb) return ea && eb;
    return *a == *b;
  };
  return sameText(filePath_, other.filePath_) && sameData(fileData_, other.fileData_) && name_ == other.name_ &&
         sameText(value_, other.value_);
}

uint32_t QZRequestParameter::hash() const {
  uint32_t h = hashOf(name_);
  h = h * 31 + hashOf(value_);
  h = h * 31 + hashOf(filePath_);
  h = h * 31 + static_cast<uint32_t>(fileData_ ? fileData_->length() : 0);
  return h;
}

std::string QZRequestParameter::description() const {
  return platform::format("QZRequestParameter{name='%@', value='%@', filePath='%@', fileData=[%d bytes]}",
                          {name_, value_.value_or(""), filePath_.value_or(""),
                           static_cast<int>(fileData_ ? fileData_->length() : 0)});
}
