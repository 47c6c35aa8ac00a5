#pragma once
// One picture with its server URLs, or a picture picked on the device.
#include <memory>
#include <string>

class QZImageSource : public std::enable_shared_from_this<QZImageSource> {
 public:
  static std::shared_ptr<QZImageSource> init() { return std::make_shared<QZImageSource>(); }

  // Made from the object's identity on first read when none was set, and
  // then stable for the object's life.
  const std::string& fileId();
  void setFileId(const std::string& v) { fileId_ = v; }

  std::string fileName, fileType, entityId, thumbnail, middle, original, noRawUrl, rawFileUrl;
  bool isUpload = false;

  bool isGifImage() const;
  void getOriginalImage();
  std::string description() const;

 private:
  std::string fileId_;
};
