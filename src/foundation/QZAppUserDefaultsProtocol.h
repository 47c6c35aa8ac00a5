#pragma once
// The microblog side's small persistent values, by key.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

class QZAppUserDefaultsProtocol {
 public:
  virtual ~QZAppUserDefaultsProtocol() = default;
  virtual void storeBoolForKey(bool value, const std::string& key) = 0;
  virtual void storeIntegerForKey(int value, const std::string& key) = 0;
  virtual void storeFloatForKey(float value, const std::string& key) = 0;
  virtual void storeDoubleForKey(double value, const std::string& key) = 0;
  // Property-list values; nothing removes the key.
  virtual void storeObjectForKey(const std::optional<platform::Value>& value, const std::string& key) = 0;
  // An absent key reads NO, 0, 0.0 or nothing.
  virtual bool boolForKey(const std::string& key) = 0;
  virtual int integerForKey(const std::string& key) = 0;
  virtual float floatForKey(const std::string& key) = 0;
  virtual double doubleForKey(const std::string& key) = 0;
  // A number answers as its text.
  virtual std::optional<std::string> stringForKey(const std::string& key) = 0;
  virtual std::optional<platform::Data> dataForKey(const std::string& key) = 0;
  virtual std::optional<platform::Value> arrayForKey(const std::string& key) = 0;
  virtual std::optional<platform::Value> dictionaryForKey(const std::string& key) = 0;
  virtual std::optional<platform::Value> objectForKey(const std::string& key) = 0;
  virtual void removeObjectForKey(const std::string& key) = 0;
};
