#pragma once
// A cloud-document file: the id and extension that name its download.
#include "platform/core/Value.h"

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

  // From the keys "id", "fileName", "uploadDate", "fileExt" and "length"; a
  // key of another type is left out.
  static std::shared_ptr<FileModel> initWithDictionary(const platform::Value& dict) {
    auto file = init();
    auto text = [&](const char* key) -> std::optional<std::string> {
      if (!dict.is_object() || !dict.contains(key) || !dict[key].is_string()) return std::nullopt;
      return dict[key].get<std::string>();
    };
    file->fileId_ = text("id");
    file->fileName_ = text("fileName");
    file->uploadDate_ = text("uploadDate");
    file->ext_ = text("fileExt");
    file->length_ = text("length");
    return file;
  }
  const std::optional<std::string>& fileName() const { return fileName_; }
  const std::optional<std::string>& uploadDate() const { return uploadDate_; }
  const std::optional<std::string>& length() const { return length_; }

 private:
  std::optional<std::string> fileName_, uploadDate_, length_;
  std::optional<std::string> fileId_;
  std::optional<std::string> ext_;
};
