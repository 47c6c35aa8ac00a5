#pragma once
// One picture with its server URLs, or a picture picked on the device.
#include <functional>
#include <memory>
#include <string>

namespace platform::media {
class PhotoLibrary;
}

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

  // A picture picked on the device: its thumbnail, and its original reduced
  // for sending, put in the disk cache under `rawFileUrl` ("?origin" added
  // for the original); the URL field is set once the picture is there. The
  // completion runs only when the original is there.
  void fetchThumbImage();
  void fetchOrignImage(std::function<void()> completion);
  const std::shared_ptr<platform::media::PhotoLibrary>& assetLibrary();

 private:
  std::string fileId_;
  std::shared_ptr<platform::media::PhotoLibrary> assetLibrary_;
};
