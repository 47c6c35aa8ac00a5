#pragma once
// The photo library: a folder of albums, one folder per album, under the app
// home ("Media/PhotoLibrary", settable). Assets are named by URLs of the form
// "platform-asset://asset/asset.<EXT>?id=<UUID>&ext=<EXT>", as the phone's
// library names them, so code reading "id" and "ext" works. Answers come on
// the main thread.
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

namespace platform::media {

// The phone's group types; enumeration takes them as a mask.
inline constexpr int kAssetsGroupLibrary = 1;
inline constexpr int kAssetsGroupAlbum = 2;
inline constexpr int kAssetsGroupEvent = 4;
inline constexpr int kAssetsGroupFaces = 8;
inline constexpr int kAssetsGroupSavedPhotos = 16;
inline constexpr int kAssetsGroupPhotoStream = 32;
inline constexpr int kAssetsGroupAll = 0x7FFFFFFF;
// The saved-photos group's folder, by which callers and stored asset paths
// know it, and the title its screens show.
inline constexpr const char* kSavedPhotosAlbumName = "Saved Photos";
inline constexpr const char* kSavedPhotosAlbumTitle = "相机胶卷";

enum class AssetsFilter { AllAssets = 0, AllPhotos = 1, AllVideos = 2 };

// What an asset is, in the texts the library reports.
inline constexpr const char* kAssetTypePhoto = "AssetTypePhoto";
inline constexpr const char* kAssetTypeVideo = "AssetTypeVideo";

// Posted on the default centre, on main, after something was written to the
// library.
inline constexpr const char* kPhotoLibraryChangedNotification = "PhotoLibraryChangedNotification";

// Whether a file name is one the library lists (by its extension).
bool isLibraryPictureName(const std::string& name);
bool isLibraryVideoName(const std::string& name);

class Asset {
 public:
  Asset(std::string url, std::string path);

  // kAssetTypePhoto or kAssetTypeVideo, by the file's extension.
  const char* type() const;
  bool isVideo() const;
  // The file's name and its size in bytes.
  std::string fileName() const;
  long long size() const;
  const std::string& url() const { return url_; }
  // The picture's file in the library.
  const std::string& path() const { return path_; }
  // The file's modification time.
  Date date() const;
  // Decoded afresh on every call; nullptr when the file no longer decodes.
  std::shared_ptr<ui::Image> fullResolutionImage() const;
  // Fitted into the main screen's pixels, never enlarged.
  std::shared_ptr<ui::Image> fullScreenImage() const;
  // 150 × 150 pixels, filled and cut from the middle. A video's picture is
  // its first frame.
  std::shared_ptr<ui::Image> thumbnail() const;
  // The thumbnail when one was made for this file as it is now; nothing is
  // decoded, so grids may ask on main.
  std::shared_ptr<ui::Image> cachedThumbnail() const;
  // Fitted into 150 × 150 pixels, the shape kept.
  std::shared_ptr<ui::Image> aspectRatioThumbnail() const;

  static constexpr int kThumbnailPixels = 150;

 private:
  std::string thumbnailKey() const;
  std::shared_ptr<ui::Image> makeThumbnail() const;
  std::string url_, path_;
};

// One album: a folder of the library. The filter chooses what the count,
// the poster and the enumeration see.
struct AssetsGroup {
  std::string name;
  int type = kAssetsGroupAlbum;
  std::string path;
  AssetsFilter filter = AssetsFilter::AllAssets;

  void setAssetsFilter(AssetsFilter f) { filter = f; }
  // What a screen shows for the group: the saved-photos group's title, any
  // other album's folder name.
  std::string title() const { return type == kAssetsGroupSavedPhotos ? kSavedPhotosAlbumTitle : name; }
  // The assets the filter lets through, oldest first (modification time,
  // then file name).
  std::vector<std::shared_ptr<Asset>> assets() const;
  int numberOfAssets() const;
  // The thumbnail of the newest asset; nullptr for an empty album.
  std::shared_ptr<ui::Image> posterImage() const;
  // Each asset with its index, newest first when `reverse`; `stop` ends it.
  // Ends with a null asset at index -1 unless stopped, as the phone does.
  void enumerateAssets(bool reverse,
                       const std::function<void(std::shared_ptr<Asset>, long index, bool& stop)>& block) const;
  // Copies a library asset into this album (a link when possible). False
  // when it is there already or the copy fails.
  bool addAsset(const Asset& asset) const;
};

class PhotoLibrary : public std::enable_shared_from_this<PhotoLibrary> {
 public:
  using ResultBlock = std::function<void(std::shared_ptr<Asset>)>;
  using FailureBlock = std::function<void(const Error&)>;
  using GroupBlock = std::function<void(std::shared_ptr<AssetsGroup>)>;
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

  // The albums whose type is in the mask, the saved-photos group first and
  // the others by name, each reported on main on later turns, then a null
  // group. Denied access reports only the failure.
  void enumerateGroupsWithTypes(int types, GroupBlock block, FailureBlock failure) const;
  // The albums of the mask at once, on the calling thread, in the same order.
  std::vector<AssetsGroup> groupsWithTypes(int types) const;

  // Into "Saved Photos", written off main; the answer comes on main. The
  // picture as JPEG with its orientation applied; data as given (its kind
  // read from its first bytes: PNG, GIF or JPEG); a video file copied.
  void writeImageToSavedPhotosAlbum(std::shared_ptr<ui::Image> image, WriteBlock done) const;
  void writeImageDataToSavedPhotosAlbum(Data data, WriteBlock done) const;
  void writeVideoAtPathToSavedPhotosAlbum(const std::string& path, WriteBlock done) const;

  void setAccessDenied(bool denied);
  bool accessDenied() const;

 private:
  std::optional<std::string> pathForAssetURL(const std::string& url) const;
  // Writes under a free "IMG_nnnn.<ext>" name; the path or nothing.
  std::optional<std::string> writeIntoSavedPhotos(const std::string& ext,
                                                  const std::function<bool(const std::string&)>& write) const;
  void answerWrite(std::optional<std::string> path, WriteBlock done) const;

  mutable std::mutex mutex_;
  std::optional<std::string> root_;
  bool denied_ = false;
};

}  // namespace platform::media

namespace platform::testing {
// Points the shared library at `folder` (albums are its sub-folders).
void seedPhotoLibrary(const std::string& folder);
}  // namespace platform::testing
