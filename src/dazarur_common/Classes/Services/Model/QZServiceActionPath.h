#pragma once
// A full action path taken apart: "/statuses/:userTimelineByCursor" is the
// action path "/statuses/" and the service name "userTimelineByCursor".
#include <memory>
#include <optional>
#include <string>

class QZServiceActionPath {
 public:
  // Nothing for 4 characters or fewer, no colon, or nothing after it.
  static std::shared_ptr<QZServiceActionPath> serviceActionPath(const std::optional<std::string>& fullPath);
  static std::shared_ptr<QZServiceActionPath> initWithActionPathServiceName(const std::optional<std::string>& actionPath,
                                                                            const std::optional<std::string>& serviceName);

  bool isEqualsToFullyActionPath(const std::optional<std::string>& fullPath) const;
  const std::optional<std::string>& actionPath() const { return actionPath_; }
  const std::optional<std::string>& serviceName() const { return serviceName_; }

 private:
  std::optional<std::string> actionPath_, serviceName_;
};
