#pragma once
// A temporary app home per data set of the IM store benches, removed when
// the program ends. The folder's name is a member, so it is still there
// when the folder is removed.
#include "platform/core/AppHome.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class ImStoreBenchHome {
 public:
  ImStoreBenchHome() {
    char tmpl[] = "/tmp/imstore-bench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? made : "";
    platform::AppHome::setRoot(path_);
  }
  ~ImStoreBenchHome() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ImStoreBenchHome(const ImStoreBenchHome&) = delete;
  ImStoreBenchHome& operator=(const ImStoreBenchHome&) = delete;

  const std::string& path() const { return path_; }
  // Makes this home the current one again (each data set has its own).
  void use() const { platform::AppHome::setRoot(path_); }

 private:
  std::string path_;
};
