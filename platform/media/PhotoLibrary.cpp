/*
 * Keeps a photo library as plain folders on disk: each directory under the root is an album, and
 * the picture and movie files in it are its assets. An asset's URL carries a hash of its album and
 * file name, so a URL is resolved by walking the albums and hashing again until one matches.
 * Saving checks access, then works on the global queue, where a free numbered name is picked, and
 * answers on the main queue. The root and the access flag share one mutex; the thumbnail cache,
 * keyed by file state, has its own.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/core/AppHome.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Movie.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <set>

namespace platform::media {
namespace {

constexpr const char* kPhotoLibraryTag = "PhotoLibrary";
constexpr const char* kScheme = "platform-asset";
constexpr const char* kPictureTypes[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "heic", "webp"};
constexpr const char* kVideoTypes[] = {"mov", "mp4", "m4v", "3gp"};

// The array is taken by reference so that its length is deduced. The extension is lowercased
// before comparing, so "A.JPG" matches "jpg", and entries in the type lists must be lowercase to
// match at all.
template <size_t N>
bool photoLibraryHasExtension(const std::string& path, const char* const (&types)[N]) {
  std::string ext = text::lowercase(path::extension(path));
  return std::find_if(std::begin(types), std::end(types), [&](const char* t) { return ext == t; }) != std::end(types);
}

// Movies count too, so both kinds of asset get URLs and can be found by them.
bool isPicture(const std::string& path) {
  return isLibraryPictureName(path) || isLibraryVideoName(path);
}

// A stable id per file: the name-based UUID of its place in the library, so
// URLs handed out once still name the same picture later.
std::string assetId(const std::string& relativePath) {
  // The 32 hex digits of the digest are cut into groups of 8, 4, 4, 4 and 12. Only the path below
  // the root goes in: moving the whole library keeps the ids, while renaming a file or its album
  // changes them.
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

// Shrinks to fit inside the box and keeps the proportions; a picture that already fits is returned
// as it is, never enlarged. For a box of 150 × 150, 4000 × 3000 gives the ratio 0.0375 and so 150
// × 113.
std::shared_ptr<ui::Image> fitted(const std::shared_ptr<ui::Image>& image, double maxWidth, double maxHeight) {
  if (!image) return nullptr;
  double w = image->pixelWidth(), h = image->pixelHeight();
  double ratio = std::min({1.0, maxWidth / w, maxHeight / h});
  if (ratio >= 1.0) return image;
  // A very long, thin picture could round to nothing: 10000 × 20 at the ratio 0.015 has a height
  // of 0.3, which is raised to 1.
  return image->scaledToPixelSize(std::max(1, platform::saturatingCast<int>(std::round(w * ratio))),
                                  std::max(1, platform::saturatingCast<int>(std::round(h * ratio))));
}

// Kind of picture data by its first bytes: "png", "gif" or "jpg" (the
// default, as the phone writes unknown data as JPEG).
std::string photoLibraryDataExtension(const Data& data) {
  auto v = data.view();
  if (v.size() >= 8 && v.substr(0, 8) == "\x89PNG\r\n\x1a\n") return "png";
  if (v.size() >= 6 && (v.substr(0, 6) == "GIF87a" || v.substr(0, 6) == "GIF89a")) return "gif";
  return "jpg";
}

}  // namespace

bool isLibraryPictureName(const std::string& name) { return photoLibraryHasExtension(name, kPictureTypes); }
bool isLibraryVideoName(const std::string& name) { return photoLibraryHasExtension(name, kVideoTypes); }

Asset::Asset(std::string url, std::string path) : url_(std::move(url)), path_(std::move(path)) {}

// Read from the file system at each call; a file that is gone gives a default Date, as it gives a
// size of 0 below.
Date Asset::date() const {
  auto attributes = FileManager::attributesOfItemAtPath(path_);
  return attributes ? attributes->modificationDate : Date();
}

const char* Asset::type() const { return isVideo() ? kAssetTypeVideo : kAssetTypePhoto; }
bool Asset::isVideo() const { return isLibraryVideoName(path_); }
std::string Asset::fileName() const { return path::lastComponent(path_); }
long long Asset::size() const {
  auto attributes = FileManager::attributesOfItemAtPath(path_);
  return attributes ? static_cast<long long>(attributes->size) : 0;
}

// Decodes the file anew at each call. Orientation is applied here, so the callers that scale the
// result measure the width and height of the upright picture.
std::shared_ptr<ui::Image> Asset::fullResolutionImage() const {
  if (isVideo()) return av::firstFrameOfMovie(path_);
  auto image = ui::Image::imageWithContentsOfFile(path_);
  return image ? image->imageWithOrientationApplied() : nullptr;
}

std::shared_ptr<ui::Image> Asset::aspectRatioThumbnail() const {
  return fitted(fullResolutionImage(), kThumbnailPixels, kThumbnailPixels);
}

std::shared_ptr<ui::Image> Asset::fullScreenImage() const {
  auto& screen = ui::Screen::mainScreen();
  // The bounds are in points, so they are multiplied by the screen's scale to get the limit in
  // pixels.
  auto bounds = screen.bounds();
  return fitted(fullResolutionImage(), bounds.size.width * screen.scale(), bounds.size.height * screen.scale());
}

namespace {
// Thumbnails of the files as they were when made: 150 × 150 × 4 bytes each,
// the oldest dropped past the bound.
struct PhotoLibraryThumbnails {
  std::mutex mutex;
  // Holds the same keys as the order queue; both change together under the mutex, or dropping the
  // oldest would miss entries.
  std::unordered_map<std::string, std::shared_ptr<ui::Image>> byKey;
  std::deque<std::string> order;
  // At 90,000 bytes a thumbnail, 400 of them come to about 36 MB.
  static constexpr size_t kBound = 400;

  static PhotoLibraryThumbnails& shared() {
    // Allocated once and never deleted, so the cache stays usable for threads still running while
    // static objects are destroyed at exit.
    static PhotoLibraryThumbnails* cache = new PhotoLibraryThumbnails();
    return *cache;
  }
  std::shared_ptr<ui::Image> find(const std::string& key) {
    std::lock_guard lock(mutex);
    auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : it->second;
  }
  void store(const std::string& key, std::shared_ptr<ui::Image> image) {
    std::lock_guard lock(mutex);
    // A key already present keeps its first image. Returning here also keeps the key from being
    // queued twice, which would later evict it too early.
    if (!byKey.emplace(key, std::move(image)).second) return;
    order.push_back(key);
    // Age counts from storing, since a lookup does not move a key: storing the 401st thumbnail
    // drops the first one stored, however often it was used.
    while (order.size() > kBound) {
      byKey.erase(order.front());
      order.pop_front();
    }
  }
};
}  // namespace

// Modification time and size are part of the key, so a changed file misses its old thumbnail,
// which stays until it is pushed out. An empty key means the file's attributes could not be read.
std::string Asset::thumbnailKey() const {
  auto attributes = FileManager::attributesOfItemAtPath(path_);
  if (!attributes) return {};
  return path_ + "|" + std::to_string(attributes->modificationDate.timeIntervalSince1970()) + "|" +
         std::to_string(attributes->size);
}

// Looks in the cache without decoding anything; nullptr means either no thumbnail yet or no file.
std::shared_ptr<ui::Image> Asset::cachedThumbnail() const {
  std::string key = thumbnailKey();
  return key.empty() ? nullptr : PhotoLibraryThumbnails::shared().find(key);
}

std::shared_ptr<ui::Image> Asset::thumbnail() const {
  std::string key = thumbnailKey();
  if (key.empty()) return nullptr;
  if (auto cached = PhotoLibraryThumbnails::shared().find(key)) return cached;
  // Made without holding the cache's lock, so slow decoding does not block other lookups. Two
  // threads may make the same thumbnail at once; the cache then keeps the first. A failure is not
  // remembered and is tried again at the next call.
  auto made = makeThumbnail();
  if (made) PhotoLibraryThumbnails::shared().store(key, made);
  return made;
}

std::shared_ptr<ui::Image> Asset::makeThumbnail() const {
  // A picture is decoded at about the thumbnail's size, not whole (the
  // square box fills the same way whichever way the picture turns).
  std::shared_ptr<ui::Image> image;
  if (isVideo()) {
    image = fullResolutionImage();
  } else if (auto data = Data::dataWithContentsOfFile(path_)) {
    auto fitting = ui::Image::imageWithDataFillingPixelSize(*data, kThumbnailPixels, kThumbnailPixels);
    image = fitting ? fitting->imageWithOrientationApplied() : nullptr;
  }
  if (!image) return nullptr;
  double w = image->pixelWidth(), h = image->pixelHeight();
  // The larger ratio makes the picture cover the square rather than fit in it: 300 × 200 gives
  // max(0.5, 0.75) = 0.75 and so 225 × 150.
  double ratio = std::max(kThumbnailPixels / w, kThumbnailPixels / h);
  // The lower bound keeps rounding from leaving a side short of the square, which the crop below
  // needs in full.
  int sw = std::max(kThumbnailPixels, platform::saturatingCast<int>(std::round(w * ratio)));
  int sh = std::max(kThumbnailPixels, platform::saturatingCast<int>(std::round(h * ratio)));
  auto scaled = sw == image->pixelWidth() && sh == image->pixelHeight() ? image : image->scaledToPixelSize(sw, sh);
  if (!scaled) return nullptr;
  // Cuts the middle out. The integer division keeps the offset on whole pixels: a width of 225
  // leaves 75 over and starts the crop at 37.
  return scaled->croppedToPixelRect(
      {static_cast<double>((sw - kThumbnailPixels) / 2), static_cast<double>((sh - kThumbnailPixels) / 2),
       static_cast<double>(kThumbnailPixels), static_cast<double>(kThumbnailPixels)});
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
  static const std::shared_ptr<PhotoLibrary> library = [] {
    auto l = std::make_shared<PhotoLibrary>();
    // The reset calls shared() itself, so it must run only after this initializer has finished. It
    // restores the default root and access; cached thumbnails stay.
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

// Hands out a copy made under the lock, so a caller can go on using it while another thread sets a
// new root. Without a root set, the default is worked out from the application's home at each
// call.
std::string PhotoLibrary::rootPath() const {
  std::lock_guard lock(mutex_);
  if (root_) return *root_;
  return path::append(path::append(AppHome::root(), "Media"), "PhotoLibrary");
}

void PhotoLibrary::setRootPath(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  root_ = std::move(path);
}

void PhotoLibrary::setAccessDenied(bool denied) {
  std::lock_guard lock(mutex_);
  denied_ = denied;
}

bool PhotoLibrary::accessDenied() const {
  std::lock_guard lock(mutex_);
  return denied_;
}

// The types are a bit mask. Denied access gives an empty list just as an empty library does;
// callers that must tell the two apart ask accessDenied().
std::vector<AssetsGroup> PhotoLibrary::groupsWithTypes(int types) const {
  std::vector<AssetsGroup> out;
  if (accessDenied()) return out;
  std::string root = rootPath();
  // A library nothing was ever saved to has no folder yet: it is empty.
  if (!FileManager::fileExistsAtPath(root)) return out;
  auto names = FileManager::contentsOfDirectoryAtPath(root);
  if (!names) return out;
  // Albums come out in name order whatever order the directory listing has.
  std::sort(names->begin(), names->end());
  for (const auto& name : *names) {
    bool dir = false;
    std::string p = path::append(root, name);
    if (!path::isSafeComponent(name) || !FileManager::fileExistsAtPath(p, &dir) || !dir) continue;
    int type = name == kSavedPhotosAlbumName ? kAssetsGroupSavedPhotos : kAssetsGroupAlbum;
    if (!(types & type)) continue;
    AssetsGroup g{name, type, p};
    // The saved photos album goes to the front whatever its name sorts to; the other albums keep
    // their sorted order behind it.
    if (type == kAssetsGroupSavedPhotos) out.insert(out.begin(), g);
    else out.push_back(g);
  }
  return out;
}

// The folders are read on the calling thread and the blocks run later on the main queue. Denied
// access reaches only the failure block, while an empty library reaches only the group block.
void PhotoLibrary::enumerateGroupsWithTypes(int types, GroupBlock block, FailureBlock failure) const {
  if (accessDenied()) {
    auto error = Error::make(kErrorDomain, kAccessDenied, "User denied access");
    dispatch::mainQueue().async([failure = std::move(failure), error] {
      if (failure) failure(error);
    });
    return;
  }
  auto groups = groupsWithTypes(types);
  // Shared by the queued calls, so they all run the one block with whatever state it has captured,
  // not separate copies.
  auto shared = std::make_shared<GroupBlock>(std::move(block));
  // One group a turn, as the phone hands them over.
  for (auto& g : groups)
    dispatch::mainQueue().async([shared, g = std::make_shared<AssetsGroup>(std::move(g))] {
      if (*shared) (*shared)(g);
    });
  // A null group marks the end and is queued last; with no groups it is the only call.
  dispatch::mainQueue().async([shared] {
    if (*shared) (*shared)(nullptr);
  });
}

// Picks a free name in the saved photos album, lets the callback fill that path and returns it, or
// nothing on failure. The lock is held while the callback writes, so a second writer sees the
// finished file when it looks for a name. The callback must not come back into this method, as the
// mutex is not recursive.
std::optional<std::string> PhotoLibrary::writeIntoSavedPhotos(
    const std::string& ext, const std::function<bool(const std::string&)>& write) const {
  // One writer at a time picks the free name.
  static std::mutex writing;
  std::lock_guard lock(writing);
  std::string folder = path::append(rootPath(), kSavedPhotosAlbumName);
  if (!FileManager::createDirectoryAtPath(folder, true)) return std::nullopt;
  // A number no file of any kind holds yet, so "IMG_0002" names one asset.
  std::set<std::string> stems;
  // Stems are compared in upper case and without extension, so an "img_0002.mov" also keeps a new
  // picture from becoming "IMG_0002.JPG".
  if (auto names = FileManager::contentsOfDirectoryAtPath(folder))
    for (const auto& n : *names) stems.insert(text::uppercase(path::deletingExtension(n)));
  // The lowest free number wins, so gaps are filled: with IMG_0001 and IMG_0003 present the next
  // file is IMG_0002. Four digits are a minimum width; 10000 gives "IMG_10000", which still fits
  // the buffer.
  for (int n = 1; n < 100000; ++n) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "IMG_%04d", n);
    if (stems.count(stem)) continue;
    std::string p = path::append(folder, std::string(stem) + "." + ext);
    // Still guards against overwriting when the folder could not be listed and the set of stems is
    // empty.
    if (FileManager::fileExistsAtPath(p)) continue;
    if (!write(p)) {
      // Clears away whatever a failed write left behind, so that no partial file shows up as an
      // asset or takes up the number.
      FileManager::removeItemAtPath(p);
      return std::nullopt;
    }
    return p;
  }
  return std::nullopt;
}

// The common end of the three write methods, for success and failure alike. The URL and the access
// flag are read on the calling thread; the notification and the block follow on the main queue.
void PhotoLibrary::answerWrite(std::optional<std::string> file, WriteBlock done) const {
  std::optional<std::string> url;
  if (file) url = assetURLForPath(*file);
  const bool denied = accessDenied();
  dispatch::mainQueue().async([done = std::move(done), url, denied] {
    // Posted before the caller's block runs, and only for a file that was written, so observers
    // hear of the change even when no block was given.
    if (url) NotificationCenter::defaultCenter().postNotification(kPhotoLibraryChangedNotification);
    if (!done) return;
    if (url) done(url, std::nullopt);
    else if (denied) done(std::nullopt, Error::make(kErrorDomain, kAccessDenied, "User denied access"));
    else done(std::nullopt, Error::make(kErrorDomain, kWriteFailed, "The asset could not be written"));
  });
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<ui::Image> image, WriteBlock done) const {
  // Keeps the library alive until the queued work has answered; it requires the library to be
  // owned by a shared_ptr. The two other write methods do the same.
  auto self = shared_from_this();
  if (accessDenied()) return answerWrite(std::nullopt, std::move(done));
  dispatch::globalQueue().async([self, image = std::move(image), done = std::move(done)]() mutable {
    std::optional<std::string> file;
    if (image)
      file = self->writeIntoSavedPhotos("JPG", [&](const std::string& p) {
        // The pixels are turned upright before encoding, so the stored picture does not need the
        // image's orientation to be shown correctly.
        auto jpeg = ui::JPEGRepresentation(image->imageWithOrientationApplied(), 0.9);
        return jpeg && jpeg->writeToFileAtomically(p);
      });
    self->answerWrite(file, std::move(done));
  });
}

// Decoding serves only as a test here: the given bytes themselves are stored, unlike a ui::Image,
// which is encoded afresh as JPEG. The extension follows the leading bytes.
void PhotoLibrary::writeImageDataToSavedPhotosAlbum(Data data, WriteBlock done) const {
  auto self = shared_from_this();
  if (accessDenied()) return answerWrite(std::nullopt, std::move(done));
  dispatch::globalQueue().async([self, data = std::move(data), done = std::move(done)]() mutable {
    std::optional<std::string> file;
    // Bytes that are no picture are refused rather than stored as one.
    if (ui::Image::imageWithData(data))
      file = self->writeIntoSavedPhotos(text::uppercase(photoLibraryDataExtension(data)),
                                        [&](const std::string& p) { return data.writeToFileAtomically(p); });
    self->answerWrite(file, std::move(done));
  });
}

void PhotoLibrary::writeVideoAtPathToSavedPhotosAlbum(const std::string& source, WriteBlock done) const {
  auto self = shared_from_this();
  if (accessDenied()) return answerWrite(std::nullopt, std::move(done));
  dispatch::globalQueue().async([self, source, done = std::move(done)]() mutable {
    std::optional<std::string> file;
    bool dir = false;
    // A folder can bear a movie's extension too, so the source must also be something other than a
    // directory. It is copied and stays where it was.
    if (isLibraryVideoName(source) && FileManager::fileExistsAtPath(source, &dir) && !dir)
      file = self->writeIntoSavedPhotos(text::uppercase(path::extension(source)), [&](const std::string& p) {
        return FileManager::copyItemAtPath(source, p);
      });
    self->answerWrite(file, std::move(done));
  });
}

// Lists the album anew at each call, keeps what the filter admits and returns it oldest first.
std::vector<std::shared_ptr<Asset>> AssetsGroup::assets() const {
  std::vector<std::shared_ptr<Asset>> out;
  auto entries = FileManager::listDirectory(path, false);
  if (!entries) return out;
  auto library = PhotoLibrary::shared();
  std::vector<DirectoryEntry> kept;
  for (auto& e : *entries) {
    bool photo = isLibraryPictureName(e.path), video = isLibraryVideoName(e.path);
    if (!photo && !video) continue;
    if ((filter == AssetsFilter::AllPhotos && !photo) || (filter == AssetsFilter::AllVideos && !video)) continue;
    kept.push_back(std::move(e));
  }
  // Files with the same modification time are ordered by name, so the order is the same from call
  // to call.
  std::sort(kept.begin(), kept.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    if (a.attributes.modificationDate.timeIntervalSince1970() != b.attributes.modificationDate.timeIntervalSince1970())
      return a.attributes.modificationDate.timeIntervalSince1970() < b.attributes.modificationDate.timeIntervalSince1970();
    return a.path < b.path;
  });
  for (const auto& e : kept) {
    // Before "::" the name path can only mean the namespace; as an argument it is the group's own
    // folder.
    std::string p = path::append(path, e.path);
    // An album folder that is not directly under the library's root yields no URLs, and its files
    // are left out.
    if (auto url = library->assetURLForPath(p)) out.push_back(std::make_shared<Asset>(*url, p));
  }
  return out;
}

int AssetsGroup::numberOfAssets() const { return static_cast<int>(assets().size()); }

// The assets are sorted oldest first, so the last one is the newest. An empty album has no poster.
std::shared_ptr<ui::Image> AssetsGroup::posterImage() const {
  auto all = assets();
  return all.empty() ? nullptr : all.back()->thumbnail();
}

// Indexes count in the order of the visit, so in reverse the newest asset has index 0. The closing
// call with a null asset and -1 comes only if the block did not stop the run, and it is the sole
// call for an empty album.
void AssetsGroup::enumerateAssets(bool reverse,
                                  const std::function<void(std::shared_ptr<Asset>, long, bool&)>& block) const {
  auto all = assets();
  if (reverse) std::reverse(all.begin(), all.end());
  bool stop = false;
  for (size_t i = 0; i < all.size(); ++i) {
    block(all[i], static_cast<long>(i), stop);
    if (stop) return;
  }
  block(nullptr, -1, stop);
}

// Takes only an asset already in an album of this library and refuses if the target name is taken.
// The asset then stands in both albums under different URLs, because the album's name is part of
// the hash.
bool AssetsGroup::addAsset(const Asset& asset) const {
  std::string target = path::append(path, asset.fileName());
  if (FileManager::fileExistsAtPath(target)) return false;
  if (!PhotoLibrary::shared()->assetURLForPath(asset.path())) return false;
  return FileManager::linkItemAtPath(asset.path(), target) || FileManager::copyItemAtPath(asset.path(), target);
}

// Works on the text of the path alone and does not check that the file exists.
std::optional<std::string> PhotoLibrary::assetURLForPath(const std::string& file) const {
  std::string root = rootPath();
  // The closing slash keeps a sibling folder from passing as the library: with the root "/a/Lib",
  // the file "/a/Lib2/x/y.jpg" must not match.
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

// The id is a hash and cannot be turned back into a path, so the files of each album are hashed
// until one matches; the cost grows with the library. A file renamed or deleted since the URL was
// made gives nothing.
std::optional<std::string> PhotoLibrary::pathForAssetURL(const std::string& text) const {
  auto url = URL::URLWithString(text);
  if (!url || url->scheme() != kScheme) return std::nullopt;
  std::optional<std::string> id;
  // If the id appears more than once in the query, the last one counts.
  for (const auto& item : url->queryItems())
    if (item.name == "id") id = item.value;
  if (!id) return std::nullopt;
  std::string root = rootPath();
  if (!FileManager::fileExistsAtPath(root)) return std::nullopt;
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

// The search runs on the calling thread and the blocks on the main queue. An unknown or malformed
// URL is no failure: the result block gets a null asset, and the failure block is kept for denied
// access.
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
    // The asset keeps the URL exactly as the caller gave it rather than one built again from the
    // path.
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
// Stays in force until the root is set again or the library's registered reset restores the
// default.
void seedPhotoLibrary(const std::string& folder) { media::PhotoLibrary::shared()->setRootPath(folder); }
}  // namespace platform::testing
