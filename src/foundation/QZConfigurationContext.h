#pragma once
// The process-wide source of the microblog client configuration: the
// shipped "dazarur_conf.plist", loaded once and kept.
#include "foundation/QZConfiguration.h"
#include "foundation/QZPropertyConfigurationFactory.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZConfigurationContext {
 public:
  static std::shared_ptr<QZConfigurationContext> getCurrentConfigurationContext();
  static void setCurrentConfigurationContext(const std::shared_ptr<QZConfigurationContext>& context);
  static std::shared_ptr<QZConfigurationContext> init();

  // Nothing when the application ships no "dazarur_conf.plist".
  std::shared_ptr<QZConfiguration> getDefaultPlistInstance();
  // Nothing for no path. With `shouldCache` the configuration of a path is
  // made once and kept; without it a new one is made and nothing is kept.
  std::shared_ptr<QZConfiguration> getInstanceShouldCache(const std::optional<std::string>& path, bool shouldCache);
  // The factory's shared configuration (defaults only).
  std::shared_ptr<QZConfiguration> getInstance();
  void cacheConfigurationForKey(const std::shared_ptr<QZConfiguration>& configuration, const std::string& key);
  void clearAllCachedConfigurations();

  const std::shared_ptr<QZPropertyConfigurationFactory>& currentConfigurationFactory() const { return factory_; }
  // Nothing until the first configuration is kept.
  std::optional<std::map<std::string, std::shared_ptr<QZConfiguration>>> cachedConfigurations() const;

  QZConfigurationContext();

 private:
  std::shared_ptr<QZPropertyConfigurationFactory> factory_;
  // Readers come from background queues too; making and caching happen
  // under this lock, so the first load happens once.
  mutable std::mutex mutex_;
  std::optional<std::string> defaultPlistPath_;
  std::optional<std::map<std::string, std::shared_ptr<QZConfiguration>>> cached_;
};
