#pragma once
// The process-wide settings of the signed-in account.
#include <memory>
#include <string>

class PUXSetting {
 public:
  static std::shared_ptr<PUXSetting> sharedSetting();

  // Base URL of the company IM server; empty after sign-out.
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }

 private:
  std::string url_;
};
