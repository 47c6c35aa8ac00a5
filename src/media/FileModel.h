#pragma once
// A cloud-document file: the id and extension that name its download.
#include <memory>
#include <optional>
#include <string>

class FileModel {
 public:
  static std::shared_ptr<FileModel> init() { return std::make_shared<FileModel>(); }

  const std::optional<std::string>& fileId() const { return fileId_; }
  void setFileId(std::optional<std::string> id) { fileId_ = std::move(id); }
  const std::optional<std::string>& ext() const { return ext_; }
  void setExt(std::optional<std::string> ext) { ext_ = std::move(ext); }

 private:
  std::optional<std::string> fileId_;
  std::optional<std::string> ext_;
};
