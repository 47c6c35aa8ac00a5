#pragma once
// Makers of microblog client configurations.
#include "foundation/QZConfiguration.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZPropertyConfiguration;

class QZConfigurationFactory {
 public:
  virtual ~QZConfigurationFactory() = default;
  // One shared configuration.
  virtual std::shared_ptr<QZConfiguration> getInstance() = 0;
  // A new configuration for a property-list path.
  virtual std::shared_ptr<QZConfiguration> getInstance(const std::optional<std::string>& path) = 0;
};

class QZPropertyConfigurationFactory : public QZConfigurationFactory {
 public:
  // The defaults only, made on the first call and the same object ever after.
  std::shared_ptr<QZConfiguration> getInstance() override;
  std::shared_ptr<QZConfiguration> getInstance(const std::optional<std::string>& path) override;

 private:
  std::once_flag once_;
  std::shared_ptr<QZPropertyConfiguration> shared_;
};
