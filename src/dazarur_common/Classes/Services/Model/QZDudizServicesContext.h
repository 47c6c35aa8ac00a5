#pragma once
// The process-wide root of the microblog request layer.
#include <memory>
#include <string>

class QZDudizServicesContext {
 public:
  static std::shared_ptr<QZDudizServicesContext> defaultContext();

  // The microblog server base URL of the module configuration.
  const std::string& serverBaseURL() const { return serverBaseURL_; }
  void setServerBaseURL(std::string url) { serverBaseURL_ = std::move(url); }

 private:
  std::string serverBaseURL_;
};
