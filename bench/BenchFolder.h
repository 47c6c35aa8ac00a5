#pragma once
// A bench's temporary folder: made when the bench sets up, removed with all
// it holds when the bench ends. Declared first in a bench's world, it goes
// last, after the servers and caches that write into it.
#include <cstdlib>
#include <filesystem>
#include <string>

class BenchFolder {
 public:
  // "<temp>/<name>-XXXXXX"; empty when it could not be made.
  explicit BenchFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
