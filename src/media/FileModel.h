#pragma once
// One cloud-document file as the file screens and the chat's file bubbles
// hold it: its id and name, its size and kind, and its local copy.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class FileModel {
 public:
  using Text = std::optional<std::string>;

  static std::shared_ptr<FileModel> init() { return std::make_shared<FileModel>(); }
  // From "id", "length", "fileName", "fileExt" and "uploadDate"; a key that
  // is missing or null is left out, anything not a dictionary leaves the
  // record empty.
  static std::shared_ptr<FileModel> initWithDictionary(const platform::Value& dict);

  const Text& fileId() const { return fileId_; }
  void setFileId(Text v) { fileId_ = std::move(v); }
  // The byte count as given (text or number); read through sizeValue().
  const platform::Value& size() const { return size_; }
  void setSize(platform::Value v) { size_ = std::move(v); }
  // All 64 bits of it: a document of 4 GiB is no empty file.
  unsigned long long sizeValue() const;
  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  const Text& ext() const { return ext_; }
  void setExt(Text v) { ext_ = std::move(v); }
  const Text& uploadDate() const { return uploadDate_; }
  void setUploadDate(Text v) { uploadDate_ = std::move(v); }
  const Text& path() const { return path_; }
  void setPath(Text v) { path_ = std::move(v); }

  // The local copy ("<files folder>/<fileId>.<ext>") exists; sets `path` to
  // it when it does. Asked again on every call.
  bool isFinished();
  // Where the local copy and its partial copy lie; nothing when the id or
  // the extension cannot name a file there.
  std::optional<std::string> localPath() const;
  std::optional<std::string> localTempPath() const;

 private:
  Text fileId_;
  platform::Value size_;
  Text name_, ext_, uploadDate_, path_;
};
