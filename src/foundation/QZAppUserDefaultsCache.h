/*
 * Declares the concrete settings store behind the adapter. Writing methods end with synchronize,
 * so callers need not call it themselves; reading methods leave the disk state alone.
 */
#pragma once
// The settings store over the application's user defaults; every write is
// on disk before the call returns.
#include "foundation/QZAppUserDefaultsProtocol.h"

#include <memory>

// Has no fields: the values live in the platform's user defaults, so two instances read each
// other's writes.
class QZAppUserDefaultsCache : public QZAppUserDefaultsProtocol {
 public:
  static std::shared_ptr<QZAppUserDefaultsCache> init() { return std::make_shared<QZAppUserDefaultsCache>(); }

  void storeBoolForKey(bool value, const std::string& key) override;
  void storeIntegerForKey(int value, const std::string& key) override;
  // Shares its stored form with storeDoubleForKey, so a key written as a float can also be read
  // with doubleForKey.
  void storeFloatForKey(float value, const std::string& key) override;
  void storeDoubleForKey(double value, const std::string& key) override;
  void storeObjectForKey(const std::optional<platform::Value>& value, const std::string& key) override;
  bool boolForKey(const std::string& key) override;
  int integerForKey(const std::string& key) override;
  float floatForKey(const std::string& key) override;
  double doubleForKey(const std::string& key) override;
  std::optional<std::string> stringForKey(const std::string& key) override;
  std::optional<platform::Data> dataForKey(const std::string& key) override;
  std::optional<platform::Value> arrayForKey(const std::string& key) override;
  std::optional<platform::Value> dictionaryForKey(const std::string& key) override;
  std::optional<platform::Value> objectForKey(const std::string& key) override;
  void removeObjectForKey(const std::string& key) override;

  // Writes pending changes to disk.
  void synchronize();
};
