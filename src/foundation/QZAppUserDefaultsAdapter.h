/*
 * Forwards the settings interface to a second object that implements the same interface. Callers
 * depend on the interface alone, and the constructor is the one place that picks the concrete
 * store. Values, keys and results pass through without conversion or caching.
 */
#pragma once
// The one entry of the microblog side to its settings store; every call
// goes unchanged to the store it owns.
#include "foundation/QZAppUserDefaultsProtocol.h"

#include <memory>

class QZAppUserDefaultsAdapter : public QZAppUserDefaultsProtocol {
 public:
  static constexpr const char* kRemoveLogLine = "removeObjectForKey1";

  // Each call makes a new adapter with its own store object. They still see the same values,
  // because the store class has no fields and goes to the shared user defaults.
  static std::shared_ptr<QZAppUserDefaultsAdapter> init() { return std::make_shared<QZAppUserDefaultsAdapter>(); }
  QZAppUserDefaultsAdapter();

  // The store synchronizes inside each write, so a run of writes costs one synchronize per value.
  void storeBoolForKey(bool value, const std::string& key) override { store_->storeBoolForKey(value, key); }
  void storeIntegerForKey(int value, const std::string& key) override { store_->storeIntegerForKey(value, key); }
  void storeFloatForKey(float value, const std::string& key) override { store_->storeFloatForKey(value, key); }
  void storeDoubleForKey(double value, const std::string& key) override { store_->storeDoubleForKey(value, key); }
  void storeObjectForKey(const std::optional<platform::Value>& value, const std::string& key) override {
    store_->storeObjectForKey(value, key);
  }
  bool boolForKey(const std::string& key) override { return store_->boolForKey(key); }
  int integerForKey(const std::string& key) override { return store_->integerForKey(key); }
  float floatForKey(const std::string& key) override { return store_->floatForKey(key); }
  double doubleForKey(const std::string& key) override { return store_->doubleForKey(key); }
  std::optional<std::string> stringForKey(const std::string& key) override { return store_->stringForKey(key); }
  std::optional<platform::Data> dataForKey(const std::string& key) override { return store_->dataForKey(key); }
  std::optional<platform::Value> arrayForKey(const std::string& key) override { return store_->arrayForKey(key); }
  std::optional<platform::Value> dictionaryForKey(const std::string& key) override {
    return store_->dictionaryForKey(key);
  }
  std::optional<platform::Value> objectForKey(const std::string& key) override { return store_->objectForKey(key); }
  void removeObjectForKey(const std::string& key) override;

 private:
  // Set in the constructor and not replaced afterwards; the methods call through it without a null
  // test, so it must hold a store.
  std::shared_ptr<QZAppUserDefaultsProtocol> store_;
};
