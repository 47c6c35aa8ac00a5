#pragma once
// A file download of the microblog side: where the file lies on the
// server, its identifier (the hash of its download id), the final path and
// the path used while the download runs.
#include <memory>
#include <optional>
#include <string>

class QZDownload {
 public:
  static std::shared_ptr<QZDownload> init() { return std::make_shared<QZDownload>(); }

  const std::optional<std::string>& url() const { return url_; }
  void setUrl(const std::optional<std::string>& v) { url_ = v; }
  unsigned identifier() const { return identifier_; }
  void setIdentifier(unsigned v) { identifier_ = v; }
  const std::optional<std::string>& path() const { return path_; }
  void setPath(const std::optional<std::string>& v) { path_ = v; }
  const std::optional<std::string>& tempPath() const { return tempPath_; }
  void setTempPath(const std::optional<std::string>& v) { tempPath_ = v; }

 private:
  std::optional<std::string> url_, path_, tempPath_;
  unsigned identifier_ = 0;
};
