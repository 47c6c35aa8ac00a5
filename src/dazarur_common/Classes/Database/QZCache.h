/*
 * Maps URLs and keys to files on disk and reads, stores, moves, copies and links those files for
 * pictures, avatars and videos. A URL is first turned into a key, the static path helpers turn the
 * key into a path, and the disk primitives work on that path. A picture is named by key and type
 * together, an avatar or video by its key alone. The cache object carries no more state than its
 * name, so what one call leaves for the next lies on the disk.
 */
#pragma once
// The module's one disk cache of pictures, avatars and videos. Every file
// lies two numbered folder levels below its root, under the MD5 key of its
// URL; there is no memory cache and nothing is ever evicted.
#include "platform/core/Data.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {
// Forward declared because this header names the type just inside a shared_ptr; a source file that
// looks into an image has to include the full type itself.
class Image;
}
class QZCompositeImageSource;

using QZCacheImageType = unsigned;
// The type is a plain unsigned, not an enum, so 0 or 6 compiles and reaches the functions below.
// The numbers are labels and no order of size: the blurred preview is 5, above the original at 4.
constexpr QZCacheImageType QZCacheImageTypeThumbnail = 1;
constexpr QZCacheImageType QZCacheImageTypeMiddle = 2;
constexpr QZCacheImageType QZCacheImageTypePreview = 3;
constexpr QZCacheImageType QZCacheImageTypeOriginal = 4;
constexpr QZCacheImageType QZCacheImageTypeBlurredPreview = 5;

// Where each cached file lies. An empty key or path stands for an absent one.
class QZCacheUtlities {
 public:
  // The roots come back as plain strings, so a missing root can show itself only as an empty one;
  // test for that before appending to it.
  static std::string defaultImageStorePath();
  static std::string defaultAvatarStorePath();
  static std::string defaultVideoStorePath();

  // The 32-bit hash that spreads keys over the bucket folders; the image
  // loader must use the same one to find files here.
  static uint32_t bucketHashForCacheKey(const std::string& key);
  // (first level, second level) of a hash value.
  static std::pair<unsigned, unsigned> bucketsForHash(uint32_t hash);
  // Built from the key alone, without root or picture type, so those two must be added before the
  // result names a picture file. Test the optional first.
  static std::optional<std::string> cachePathSuffixForCacheKey(const std::string& key);

  // The path builders create the parent folder as they go.
  static std::optional<std::string> imageFullPathForCacheKeyImageType(const std::string& key, QZCacheImageType type);
  // There is no type here, so one key has one avatar path, and a second avatar under the same key
  // is meant for the same file.
  static std::optional<std::string> avatarFullPathForCacheKey(const std::string& key);
  static std::optional<std::string> videoPathForCacheKey(const std::string& key);
  static std::string imageTypeSuffix(QZCacheImageType type);

  static std::string filenameWithHighResolutionExtension();
  static bool createParentPathForPathIfNeed(const std::string& path);

  using CancelledBlock = std::function<bool()>;
  using SizeFinishedBlock = std::function<void(unsigned long long totalBytes, unsigned count)>;
  // The work may outlive the call, so both blocks must own what they use; a captured reference to
  // a local would dangle. The cancelled block takes no arguments and is there to be asked, so the
  // caller cancels by changing what it returns. The total is 64 bits wide because 32 bits would
  // wrap at 4,294,967,296 bytes.
  static void asyncCalculateFoldersSizeCancelledBlockFinishedBlock(const std::vector<std::string>& paths,
                                                                   CancelledBlock cancelled,
                                                                   SizeFinishedBlock finished);
  static void asyncCalculateFolderSizeCancelledBlockFinishedBlock(const std::string& path, CancelledBlock cancelled,
                                                                  SizeFinishedBlock finished);
  using RemoveFinishedBlock = std::function<void(bool removed, std::optional<platform::Error> error)>;
  // Judge the outcome by the removed flag. The error is optional, so check that it is there before
  // reading it, even after a failure.
  static void asyncRemovePathFinishedBlock(const std::string& path, RemoveFinishedBlock finished);
};

// The path helpers take no cache name, so two caches with different names that use them reach the
// same files. Apart from setName, the methods are const or static and leave the object as it was.
class QZCache {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  using CompletedBlock = std::function<void(ImagePtr)>;
  using FinishedBlock = std::function<void(bool)>;

  static std::shared_ptr<QZCache> sharedCache();
  // A static factory that hands back a new owner pointer, not an initializer to call on an
  // existing cache.
  static std::shared_ptr<QZCache> initWithName(const std::string& name);

  // Returns a reference into the cache: it changes with setName and ends with the object, so copy
  // the name to keep it.
  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

  // Lower-case hex MD5 of the URL up to its first NUL; empty for an empty URL.
  static std::string cacheKeyForURL(const std::string& url);

  // Disk primitives.
  bool existsFilePathOnDisk(const std::string& path) const;
  ImagePtr retrieveImageFromDiskWithPath(const std::string& path) const;
  // The optional keeps "no data" apart from a file of zero bytes, which can be a Data of length 0.
  std::optional<platform::Data> retrieveImageDataFromDiskWithPath(const std::string& path) const;
  // The path is optional so that the result of a path builder can be passed on without unwrapping
  // it. The image handed to the block may be null.
  void asyncLoadImageWithPathCompletedBlock(const std::optional<std::string>& path, CompletedBlock completed) const;
  void asyncWriteDataToPathFinishedBlock(const std::optional<platform::Data>& data,
                                         const std::optional<std::string>& path, FinishedBlock finished) const;
  void translatefileToPath(const std::string& source, const std::string& destination) const;

  // Avatars.
  ImagePtr avatarForCacheKeyFromDisk(const std::string& key, bool fromDisk) const;
  // With no memory cache behind it, the fromDisk flag does not choose between two sources: an
  // avatar is on the disk or nowhere in this cache.
  void avatarForCacheKeyFromDiskCompletedBlock(const std::string& key, bool fromDisk, CompletedBlock completed) const;
  void storeAvatarWithImageForCacheKeyWriteToDisk(const ImagePtr& image, const std::string& key, bool toDisk) const;
  void storeAvatarWithDataForCacheKeyWriteToDisk(const std::optional<platform::Data>& data, const std::string& key,
                                                 bool toDisk) const;
  bool hasAvatarOnDiskForCacheKey(const std::string& key) const;
  // After a successful move the source path no longer holds the file, so don't read from it again.
  bool moveAvartarWithCacheKeySrcPath(const std::string& key, const std::string& source) const;

  // Keys and URLs are both strings, so the compiler accepts one for the other. A 32-digit key
  // passed here would be taken for a URL and hashed again, giving the key of a different file.
  ImagePtr avatarForURLFromDisk(const std::string& url, bool fromDisk) const;
  void avatarForURLFromDiskCompletedBlock(const std::string& url, bool fromDisk, CompletedBlock completed) const;
  void storeAvatarWithImageForURLWriteToDisk(const ImagePtr& image, const std::string& url, bool toDisk) const;
  void storeAvatarWithDataForURLWriteToDisk(const std::optional<platform::Data>& data, const std::string& url,
                                            bool toDisk) const;
  bool hasAvatarOnDiskForURL(const std::string& url) const;
  bool moveAvartarWithURLSrcPath(const std::string& url, const std::string& source) const;

  // Pictures.
  ImagePtr imageForCacheKeyImageType(const std::string& key, QZCacheImageType type) const;
  std::optional<platform::Data> imageDataForCacheKeyImageType(const std::string& key, QZCacheImageType type) const;
  void imageForCacheKeyImageTypeCompletedBlock(const std::string& key, QZCacheImageType type,
                                               CompletedBlock completed) const;
  void storeImageForCacheKeyImageType(const ImagePtr& image, const std::string& key, QZCacheImageType type) const;
  void storeImageForCacheKeyImageTypeFinishedBlock(const ImagePtr& image, const std::string& key,
                                                   QZCacheImageType type, FinishedBlock finished) const;
  // Nothing is returned, so a caller that must know the outcome has to ask with the same key and
  // type afterwards.
  void storeImageDataForCacheKeyImageType(const std::optional<platform::Data>& data, const std::string& key,
                                          QZCacheImageType type) const;
  // The answer holds for one type: a stored thumbnail (1) says nothing about the original (4).
  bool hasImageForCacheKeyImageType(const std::string& key, QZCacheImageType type) const;
  bool moveImageWithCacheKeyImageTypeSrcPath(const std::string& key, QZCacheImageType type,
                                             const std::string& source) const;
  bool copyImageWithCacheKeyImageTypeSrcPath(const std::string& key, QZCacheImageType type,
                                             const std::string& source) const;
  bool linkImageWithCacheKeyImageTypeSrcPath(const std::string& key, QZCacheImageType type,
                                             const std::string& source) const;
  // The source pair comes first, and swapped pairs still compile. Either half may differ: one URL
  // can link its type 4 file as type 3, or two URLs can share a file of the same type.
  bool linkImageFromURLSourceTypeToURLType(const std::string& fromURL, QZCacheImageType fromType,
                                           const std::string& toURL, QZCacheImageType toType) const;

  ImagePtr imageForURLImageType(const std::string& url, QZCacheImageType type) const;
  std::optional<platform::Data> imageDataForURLImageType(const std::string& url, QZCacheImageType type) const;
  void imageForURLImageTypeCompletedBlock(const std::string& url, QZCacheImageType type,
                                          CompletedBlock completed) const;
  void storeImageForURLImageType(const ImagePtr& image, const std::string& url, QZCacheImageType type) const;
  void storeImageForURLImageTypeFinishedBlock(const ImagePtr& image, const std::string& url, QZCacheImageType type,
                                              FinishedBlock finished) const;
  void storeImageDataForURLImageType(const std::optional<platform::Data>& data, const std::string& url,
                                     QZCacheImageType type) const;
  bool hasImageForURLImageType(const std::string& url, QZCacheImageType type) const;
  bool moveImageWithURLImageTypeSrcPath(const std::string& url, QZCacheImageType type,
                                        const std::string& source) const;
  bool copyImageWithURLImageTypeSrcPath(const std::string& url, QZCacheImageType type,
                                        const std::string& source) const;
  bool linkImageWithURLImageTypeSrcPath(const std::string& url, QZCacheImageType type,
                                        const std::string& source) const;

  // Links the cached files of the pictures the two share by file id.
  void translateImageSourcesToImageSource(const std::shared_ptr<QZCompositeImageSource>& from,
                                          const std::shared_ptr<QZCompositeImageSource>& to) const;

  // Videos and bundle images.
  void storeVideoForFileId(const std::string& source, const std::string& fileId) const;
  // Looked up by name in the app's bundle, so the keys, types and bucket folders above play no
  // part.
  ImagePtr bundleImageWithNameCache(const std::string& name, bool cache) const;
  ImagePtr bundleImageWithNameLeftCapAnchorTopCapAnchorCache(const std::string& name, float left, float top,
                                                              bool cache) const;

 private:
  // The three ways a source file can become a cached picture; they differ in whether the source
  // remains and whether its bytes are duplicated.
  enum class Transfer { Move, Copy, Link };
  bool transferImage(Transfer how, const std::string& key, QZCacheImageType type, const std::string& source) const;

  // Empty in a cache made by the default constructor, until setName is called.
  std::string name_;
};
