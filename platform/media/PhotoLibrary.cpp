#include "platform/media/PhotoLibrary.h"

#include "platform/core/AppHome.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>

namespace platform::media {
namespace {

constexpr const char* kPhotoLibraryTag = "PhotoLibrary";
constexpr const char* kScheme = "platform-asset";
constexpr const char* kPictureTypes[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "heic"};

bool isPicture(const std::string& path) {
  std::string ext = text::lowercase(path::extension(path));
  return std::find_if(std::begin(kPictureTypes), std::end(kPictureTypes),
                      [&](const char* t) { return ext == t; }) != std::end(kPictureTypes);
}

// A stable id per file: the name-based UUID of its place in the library, so
// URLs handed out once still name the same picture later.
std::string assetId(const std::string& relativePath) {
  std::string h = crypto::md5(relativePath).hex();
  for (auto& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

std::string urlFor(const std::string& relativePath) {
  std::string ext = path::extension(relativePath);
  std::string upper = ext;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string url = kScheme;
  url.append("://asset/asset.").append(upper);
  url.append("?id=").append(assetId(relativePath));
  url.append("&ext=").append(upper);
  return url;
}

std::shared_ptr<ui::Image> fitted(const std::shared_ptr<ui::Image>& image, double maxWidth, double maxHeight) {
  if (!image) return nullptr;
  double w = image->pixelWidth(), h = image->pixelHeight();
  double ratio = std::min({1.0, maxWidth / w, maxHeight / h});
  if (ratio >= 1.0) return image;
  return image->scaledToPixelSize(std::max(1, platform::saturatingCast<int>(std::round(w * ratio))),
                                  std::max(1, platform::saturatingCast<int>(std::round(h * ratio))));
}

}  // namespace

Asset::Asset(std::string url, std::string path) : url_(std::move(url)), path_(std::move(path)) {}

Date Asset::date() const {
  auto attributes = FileManager::attributesOfItemAtPath(path_);
  return attributes ? attributes->modificationDate : Date();
}

std::shared_ptr<ui::Image> Asset::fullResolutionImage() const {
  auto image = ui::Image::imageWithContentsOfFile(path_);
  return image ? image->imageWithOrientationApplied() : nullptr;
}

std::shared_ptr<ui::Image> Asset::fullScreenImage() const {
  auto& screen = ui::Screen::mainScreen();
  auto bounds = screen.bounds();
  return fitted(fullResolutionImage(), bounds.size.width * screen.scale(), bounds.size.height * screen.scale());
}

std::shared_ptr<ui::Image> Asset::thumbnail() const {
  auto image = fullResolutionImage();
  if (!image) return nullptr;
  double w = image->pixelWidth(), h = image->pixelHeight();
  double ratio = std::max(kThumbnailPixels / w, kThumbnailPixels / h);
  int sw = std::max(kThumbnailPixels, platform::saturatingCast<int>(std::round(w * ratio)));
  int sh = std::max(kThumbnailPixels, platform::saturatingCast<int>(std::round(h * ratio)));
  auto scaled = image->scaledToPixelSize(sw, sh);
  if (!scaled) return nullptr;
  return scaled->croppedToPixelRect(
      {static_cast<double>((sw - kThumbnailPixels) / 2), static_cast<double>((sh - kThumbnailPixels) / 2),
       static_cast<double>(kThumbnailPixels), static_cast<double>(kThumbnailPixels)});
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
  static const std::shared_ptr<PhotoLibrary> library = [] {
    auto l = std::make_shared<PhotoLibrary>();
    platform::testing::registerSingletonReset("PhotoLibrary", [] {
      auto s = shared();
      std::lock_guard lock(s->mutex_);
      s->root_.reset();
      s->denied_ = false;
    });
    return l;
  }();
  return library;
}

std::string PhotoLibrary::rootPath() const {
  std::lock_guard lock(mutex_);
  if (root_) return *root_;
  return path::append(path::append(AppHome::root(), "Media"), "PhotoLibrary");
}

void PhotoLibrary::setRootPath(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  root_ = std::move(path);
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<ui::Image> image, WriteBlock done) const {
  bool denied;
  {
    std::lock_guard lock(mutex_);
    denied = denied_;
  }
  const std::string folder = path::append(rootPath(), "Saved Photos");
  auto self = shared_from_this();
  dispatch::globalQueue().async([self, image = std::move(image), done = std::move(done), folder, denied] {
    std::optional<std::string> url;
    std::optional<Error> error;
    if (denied) {
      error = Error::make(kErrorDomain, kAccessDenied, "User denied access");
    } else {
      auto jpeg = image ? ui::JPEGRepresentation(image, 0.9) : std::nullopt;
      std::string file;
      if (jpeg && FileManager::createDirectoryAtPath(folder)) {
        // The first free "IMG_nnnn.jpg".
        for (int n = 1; n < 100000 && file.empty(); ++n) {
          char name[32];
          std::snprintf(name, sizeof name, "IMG_%04d.jpg", n);
          std::string candidate = path::append(folder, name);
          if (FileManager::fileExistsAtPath(candidate)) continue;
          if (jpeg->writeToFileAtomically(candidate)) file = candidate;
          else break;
        }
      }
      if (!file.empty()) url = self->assetURLForPath(file);
      if (!url) error = Error::make(kErrorDomain, kWriteFailed, "The picture could not be saved");
    }
    dispatch::mainQueue().async([done, url, error] {
      if (done) done(url, error);
    });
  });
}

void PhotoLibrary::setAccessDenied(bool denied) {
  std::lock_guard lock(mutex_);
  denied_ = denied;
}

std::optional<std::string> PhotoLibrary::assetURLForPath(const std::string& file) const {
  std::string root = rootPath();
  std::string prefix = root.back() == '/' ? root : root + "/";
  if (file.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string relative = file.substr(prefix.size());
  // Album folder, then the picture: nothing deeper, nothing loose.
  auto slash = relative.find('/');
  if (slash == std::string::npos || relative.find('/', slash + 1) != std::string::npos) return std::nullopt;
  if (!path::isSafeComponent(relative.substr(0, slash)) || !path::isSafeComponent(relative.substr(slash + 1)))
    return std::nullopt;
  if (!isPicture(relative)) return std::nullopt;
  return urlFor(relative);
}

std::optional<std::string> PhotoLibrary::pathForAssetURL(const std::string& text) const {
  auto url = URL::URLWithString(text);
  if (!url || url->scheme() != kScheme) return std::nullopt;
  std::optional<std::string> id;
  for (const auto& item : url->queryItems())
    if (item.name == "id") id = item.value;
  if (!id) return std::nullopt;
  std::string root = rootPath();
  auto albums = FileManager::contentsOfDirectoryAtPath(root);
  if (!albums) return std::nullopt;
  for (const auto& album : *albums) {
    std::string folder = path::append(root, album);
    bool isDirectory = false;
    if (!FileManager::fileExistsAtPath(folder, &isDirectory) || !isDirectory) continue;
    auto files = FileManager::contentsOfDirectoryAtPath(folder);
    if (!files) continue;
    for (const auto& name : *files) {
      std::string relative = album + "/" + name;
      if (isPicture(name) && assetId(relative) == *id) return path::append(folder, name);
    }
  }
  return std::nullopt;
}

void PhotoLibrary::assetForURLResultBlockFailureBlock(const std::string& url, ResultBlock result,
                                                      FailureBlock failure) const {
  bool denied;
  {
    std::lock_guard lock(mutex_);
    denied = denied_;
  }
  if (denied) {
    auto error = Error::make(kErrorDomain, kAccessDenied, "User denied access");
    dispatch::mainQueue().async([failure = std::move(failure), error] {
      if (failure) failure(error);
    });
    return;
  }
  std::shared_ptr<Asset> asset;
  if (auto file = pathForAssetURL(url)) {
    asset = std::make_shared<Asset>(url, *file);
  } else {
    log::debug(kPhotoLibraryTag, "no asset for " + url);
  }
  dispatch::mainQueue().async([result = std::move(result), asset] {
    if (result) result(asset);
  });
}

}  // namespace platform::media

namespace platform::testing {
void seedPhotoLibrary(const std::string& folder) { media::PhotoLibrary::shared()->setRootPath(folder); }
}  // namespace platform::testing
