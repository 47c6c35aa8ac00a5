#pragma once
// A bench's temporary folder: made when the bench sets up, removed with all
// it holds when the bench ends. Declared first in a bench's world, it goes
// last, after the servers and caches that write into it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// "<temp>/<name>-XXXXXX", made now and removed with all it holds when the
// program exits, also where a bench's world is never destroyed (worlds that
// outlive the library's own singletons are leaked on purpose); empty when it
// could not be made. What a world made after the folder is destroyed before
// the removal runs.
inline std::string benchTemporaryFolder(const std::string& name) {
  static auto* folders = new std::vector<std::string>();
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  static const bool registered = std::atexit([] {
    std::error_code ignored;
    for (const auto& folder : *folders) std::filesystem::remove_all(folder, ignored);
  }) == 0;
  (void)registered;
  folders->push_back(pattern);
  return pattern;
}

class BenchFolder {
 public:
  // "<temp>/<name>-XXXXXX"; empty when it could not be made.
  explicit BenchFolder(const std::string& name) : path_(benchTemporaryFolder(name)) {}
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
