#pragma once
// The verb of a microblog request: one shared instance per verb, found by
// its exact name in a process-wide registry.
#include <memory>
#include <optional>
#include <string>

class QZRequestMethod {
 public:
  static std::shared_ptr<QZRequestMethod> GET();
  static std::shared_ptr<QZRequestMethod> POST();
  static std::shared_ptr<QZRequestMethod> DELETE();
  static std::shared_ptr<QZRequestMethod> HEAD();
  static std::shared_ptr<QZRequestMethod> PUT();

  // Registers the new instance under its name (a later one replaces it).
  static std::shared_ptr<QZRequestMethod> initWithName(const std::string& name);
  static std::shared_ptr<QZRequestMethod> getInstance(const std::string& name);

  const std::string& name() const { return name_; }
  bool isPostMethod() const;
  bool isGetMethod() const;
  // Same name, any case.
  bool isEqual(const QZRequestMethod& other) const;
  size_t hash() const;
  std::string description() const;

  explicit QZRequestMethod(std::string name) : name_(std::move(name)) {}

 private:
  static void pushRequestMethodForName(const std::shared_ptr<QZRequestMethod>& method, const std::string& name);
  std::string name_;
};
