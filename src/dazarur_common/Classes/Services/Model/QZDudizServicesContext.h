#pragma once
// The process-wide root of the microblog request layer.
#include <memory>
#include <string>

class QZAppUserDefaultsAdapter;

class QZDudizServicesContext {
 public:
  static std::shared_ptr<QZDudizServicesContext> defaultContext();

  // The microblog server base URL of the module configuration.
  const std::string& serverBaseURL() const { return serverBaseURL_; }
  void setServerBaseURL(std::string url) { serverBaseURL_ = std::move(url); }
  // The microblog REST base URL of the module configuration (ending "/snsapi").
  const std::string& serverSNSBaseURL() const { return serverSNSBaseURL_; }
  void setServerSNSBaseURL(std::string url) { serverSNSBaseURL_ = std::move(url); }

  // The one settings store of the microblog side, made with the context.
  const std::shared_ptr<QZAppUserDefaultsAdapter>& userDefaultsAdapter() const { return userDefaultsAdapter_; }

  QZDudizServicesContext();

 private:
  std::string serverBaseURL_;
  std::string serverSNSBaseURL_;
  std::shared_ptr<QZAppUserDefaultsAdapter> userDefaultsAdapter_;
};
