#pragma once
// The allowed action paths and, under each, the allowed service names, read
// once from the shipped property list "/Conf/action_paths" of the resource
// bundle "Common".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZActionPathsConfigurator {
 public:
  static constexpr const char* kBundleName = "Common";
  static constexpr const char* kResourceName = "/Conf/action_paths";

  using ServiceNames = std::map<std::string, std::vector<std::string>>;

  QZActionPathsConfigurator();

  std::optional<std::vector<std::string>> allAllowedActionPaths() const;
  std::optional<std::vector<std::string>> serviceNamesForActionPath(const std::optional<std::string>& path) const;
  bool isValidActionPath(const std::optional<std::string>& path) const;
  bool isValidServiceNameForActionPath(const std::optional<std::string>& name, const std::optional<std::string>& path) const;
  // Nothing when the list could not be read.
  const std::shared_ptr<const ServiceNames>& customizeServiceNames() const { return customizeServiceNames_; }

 private:
  void _loadActionPaths();
  std::shared_ptr<const ServiceNames> customizeServiceNames_;
};
