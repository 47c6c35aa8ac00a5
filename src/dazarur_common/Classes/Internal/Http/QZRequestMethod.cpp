#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"

#include "platform/core/Format.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace {

std::mutex& requestMethodClassLock() {
  static std::mutex m;
  return m;
}

std::map<std::string, std::shared_ptr<QZRequestMethod>>& registry() {
  static std::map<std::string, std::shared_ptr<QZRequestMethod>> r;
  return r;
}

std::shared_ptr<QZRequestMethod> requestMethodShared(const char* name) {
  {
    std::lock_guard lock(requestMethodClassLock());
    auto it = registry().find(name);
    if (it != registry().end()) return it->second;
  }
  return QZRequestMethod::initWithName(name);
}

}  // namespace

std::shared_ptr<QZRequestMethod> QZRequestMethod::GET() {
  static const std::shared_ptr<QZRequestMethod> m = requestMethodShared("GET");
  return m;
}
std::shared_ptr<QZRequestMethod> QZRequestMethod::POST() {
  static const std::shared_ptr<QZRequestMethod> m = requestMethodShared("POST");
  return m;
}
std::shared_ptr<QZRequestMethod> QZRequestMethod::DELETE() {
  static const std::shared_ptr<QZRequestMethod> m = requestMethodShared("DELETE");
  return m;
}
std::shared_ptr<QZRequestMethod> QZRequestMethod::HEAD() {
  static const std::shared_ptr<QZRequestMethod> m = requestMethodShared("HEAD");
  return m;
}
std::shared_ptr<QZRequestMethod> QZRequestMethod::PUT() {
  static const std::shared_ptr<QZRequestMethod> m = requestMethodShared("PUT");
  return m;
}

std::shared_ptr<QZRequestMethod> QZRequestMethod::initWithName(const std::string& name) {
  auto method = std::make_shared<QZRequestMethod>(name);
  pushRequestMethodForName(method, name);
  return method;
}

void QZRequestMethod::pushRequestMethodForName(const std::shared_ptr<QZRequestMethod>& method,
                                               const std::string& name) {
  if (!method || name.empty()) return;
  std::lock_guard lock(requestMethodClassLock());
  registry()[name] = method;
}

std::shared_ptr<QZRequestMethod> QZRequestMethod::getInstance(const std::string& name) {
  std::lock_guard lock(requestMethodClassLock());
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

bool QZRequestMethod::isPostMethod() const { return strcasecmp(name_.c_str(), "POST") == 0; }
bool QZRequestMethod::isGetMethod() const { return strcasecmp(name_.c_str(), "GET") == 0; }
bool QZRequestMethod::isEqual(const QZRequestMethod& other) const {
  return this == &other || strcasecmp(name_.c_str(), other.name_.c_str()) == 0;
}
size_t QZRequestMethod::hash() const { return std::hash<std::string>{}(name_); }
std::string QZRequestMethod::description() const { return platform::format("QZRequestMethod{name='%@'}", {name_}); }
