#pragma once
// Action paths to URLs: kept empty; routing never consults it.
#include <map>
#include <memory>
#include <string>

class QZServiceActionPathMapping {
 public:
  static std::shared_ptr<QZServiceActionPathMapping> globalActionPathMapping();
  const std::map<std::string, std::string>& pathsAndURLs() const { return pathsAndURLs_; }

 private:
  std::map<std::string, std::string> pathsAndURLs_;
};
