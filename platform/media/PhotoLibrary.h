#pragma once
// The photo library: a folder of albums, one folder per album, under the app
// home ("Media/PhotoLibrary", settable). Assets are named by URLs of the form
// "platform-asset://asset/asset.<EXT>?id=<UUID>&ext=<EXT>", as the phone's
// library names them, so code reading "id" and "ext" works. Answers come on
// the main thread.
#include "platform/core/Date.h"
#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

namespace platform::media {

class Asset {
 public:
  Asset(std::string url, std::string path);

  const std::string& url() const { return url_; }
  // The picture's file in the library.
  const std::string& path() const { return path_; }
  // The file's modification time.
  Date date() const;
  // Decoded afresh on every call; nullptr when the file no longer decodes.
  std::shared_ptr<ui::Image> fullResolutionImage() const;
  // Fitted into the main screen's pixels, never enlarged.
  std::shared_ptr<ui::Image> fullScreenImage() const;
  // 150 × 150 pixels, filled and cut from the middle.
  std::shared_ptr<ui::Image> thumbnail() const;

  static constexpr int kThumbnailPixels = 150;

 private:
  std::string url_, path_;
};

class PhotoLibrary : public std::enable_shared_from_this<PhotoLibrary> {
 public:
  using ResultBlock = std::function<void(std::shared_ptr<Asset>)>;
  using FailureBlock = std::function<void(const Error&)>;
  // The new asset's URL, or an error.
  using WriteBlock = std::function<void(std::optional<std::string> url, std::optional<Error> error)>;

  static constexpr const char* kErrorDomain = "platform.media.PhotoLibrary";
  static constexpr int kAccessDenied = -3311;  // the phone's "user denied access"
  static constexpr int kWriteFailed = -3301;

  static std::shared_ptr<PhotoLibrary> shared();

  // "Media/PhotoLibrary" in the app home unless set.
  std::string rootPath() const;
  void setRootPath(std::optional<std::string> path);

  // The URL of a picture file inside the library; nothing for a path outside
  // it or not in an album folder.
  std::optional<std::string> assetURLForPath(const std::string& path) const;

  // The asset named by the URL, or a null asset when the library has none of
  // that name; the failure only when access is denied. Called back on main,
  // never before this returns.
  void assetForURLResultBlockFailureBlock(const std::string& url, ResultBlock result, FailureBlock failure) const;

  // Into "Saved Photos" as JPEG, written off main; the answer comes on main.
  void writeImageToSavedPhotosAlbum(std::shared_ptr<ui::Image> image, WriteBlock done) const;

  void setAccessDenied(bool denied);

 private:
  std::optional<std::string> pathForAssetURL(const std::string& url) const;

  mutable std::mutex mutex_;
  std::optional<std::string> root_;
  bool denied_ = false;
};

}  // namespace platform::media

namespace platform::testing {
// Points the shared library at `folder` (albums are its sub-folders).
void seedPhotoLibrary(const std::string& folder);
}  // namespace platform::testing
