/*
 * Maps a storage area and a directory code to a folder path, putting the signed-in user's id into
 * per-user folders, and builds file names, picture sources and identity helpers around that. A
 * folder request looks in the path cache first, then builds the path from the layout table and, if
 * asked, makes the folder. The user and company are read from the manager context at each call, so
 * answers follow sign-in and sign-out. One mutex guards the shared default instance, another
 * guards the cached paths and token inside an instance.
 */
#include "foundation/QZUtility.h"

#include <algorithm>

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"

namespace {

constexpr const char* kUtilityTag = "QZUtility";
// Stands for the signed-in user's id in the layout below.
constexpr const char* kUser = "ID";
// Must stay the code of the plain "ID" entry in the layout, because
// removeAllCachedDataForCurrentUser deletes whatever folder this code names.
constexpr unsigned kUserFolder = 50;
constexpr unsigned kMaxNumberedCopies = 9;
constexpr const char* kNumberedName = "%@(%d).%@";
constexpr const char* kTimedName = "%@ %@.%@";
constexpr const char* kTimedNameDate = "yyyy-MM-dd HH:mm";

// Cuts the last extension and its dot, the extra one in the length: "a.tar.gz" gives "a.tar". A
// name without extension comes back unchanged.
std::string withoutExtension(const std::string& name) {
  std::string ext = platform::path::extension(name);
  return ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
}

struct Folder {
  unsigned code;
  const char* path;  // under the caches folder; "ID" is the user's folder
};

// Codes must be unique, since the lookup runs through the whole table and a later duplicate would
// win. A per-user entry needs "ID" as a path component of its own, and only the first one is
// replaced.
constexpr Folder kCachesLayout[] = {
    {10, "Pictures"},          {11, "Pictures/Avatars"},      {12, "Pictures/Preview"},
    {13, "Pictures/Unsend"},   {14, "Pictures/Email"},        {20, "ID/Downloads"},
    {21, "Documents"},         {22, "ID/Downloads/Temp"},     {23, "Audio"},
    {24, "Audio/AudioTemp"},   {25, "Audio/Unsend"},          {50, "ID"},
    {51, "ID/Database"},       {52, "ID/Documents"},          {53, "ID/Preview"},
    {54, "ID/Thumbnails"},     {55, "ID/Logs"},               {110, "dazarur/Temp"},
    {120, "dazarur/ID/Uploads"}, {121, "dazarur/ID/Downloads"}, {140, "Videos/Video"},
    {141, "Videos/Temp"},
};

std::mutex& defaultMutex() {
  static std::mutex m;
  return m;
}

// Touch the slot only with defaultMutex held. The reset hook is registered once, when the slot is
// first made, and it takes that mutex itself, so it must not be run by a thread already holding
// it.
std::shared_ptr<QZUtility>& defaultSlot() {
  static std::shared_ptr<QZUtility> slot = [] {
    platform::testing::registerSingletonReset("QZUtility", [] {
      std::lock_guard lock(defaultMutex());
      defaultSlot().reset();
    });
    return std::shared_ptr<QZUtility>();
  }();
  return slot;
}

// The dash keeps pairs apart that would otherwise run together: area 1 with code 21 gives "1-21",
// area 12 with code 1 gives "12-1".
std::string areaKey(unsigned domain, unsigned directory) {
  return std::to_string(domain) + "-" + std::to_string(directory);
}

}  // namespace

// The instance is made on the first request, and again on the next one after the slot was emptied.
// Check and creation share one lock, so two threads can not end up with different defaults.
std::shared_ptr<QZUtility> QZUtility::defaultUtility() {
  std::lock_guard lock(defaultMutex());
  auto& slot = defaultSlot();
  if (!slot) slot = std::make_shared<QZUtility>();
  return slot;
}

// Passing null empties the slot. Callers that already hold the former instance keep it alive and
// go on using it.
void QZUtility::setDefaultUtility(const std::shared_ptr<QZUtility>& utility) {
  std::lock_guard lock(defaultMutex());
  defaultSlot() = utility;
}

std::optional<std::string> QZUtility::uniqueUserToken() {
  // Asked before the lock is taken, so mutex_ is not held while the user manager runs.
  auto id = currentUserId();
  std::lock_guard lock(mutex_);
  uniqueUserToken_ = id;
  return uniqueUserToken_;
}

std::optional<std::string> QZUtility::getCachedSearchPathForKey(const std::optional<std::string>& key) const {
  if (!key) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (!cachedPaths_) return std::nullopt;
  auto it = cachedPaths_->find(*key);
  if (it == cachedPaths_->end()) return std::nullopt;
  return it->second;
}

void QZUtility::cacheSearchDirectoryPathForKey(const std::optional<std::string>& path,
                                               const std::optional<std::string>& key) {
  // Does nothing unless both path and key are present. The map is made on the first store, and a
  // later path for the same key replaces the earlier one.
  if (!path || !key) return;
  std::lock_guard lock(mutex_);
  if (!cachedPaths_) cachedPaths_ = std::make_unique<std::map<std::string, std::string>>();
  (*cachedPaths_)[*key] = *path;
}

// Works out a path without touching the disk. The documents area knows only code 1; the caches
// area goes through the layout table, and any other area gives nothing.
std::optional<std::string> QZUtility::buildSearchDirectoryInDomainMask(unsigned directory, unsigned domain) {
  if (domain == kDocumentsArea) {
    if (directory == 1) return platform::AppHome::documents();
    return std::nullopt;
  }
  if (domain != kCachesArea) return std::nullopt;
  const Folder* folder = nullptr;
  for (const auto& f : kCachesLayout)
    if (f.code == directory) folder = &f;
  if (!folder) return std::nullopt;
  std::string relative = folder->path;
  // The marker counts only at the start or right after a slash, so letters inside a longer name
  // are not taken for it at their end. For user 42, "dazarur/ID/Uploads" becomes
  // "dazarur/42/Uploads"; the 2 in the replacement is the marker's length.
  if (auto at = relative.find(kUser); at != std::string::npos && (at == 0 || relative[at - 1] == '/')) {
    auto user = uniqueUserToken();
    if (!user) return std::nullopt;
    // The id comes from the server: it names one folder and no more.
    if (!platform::path::isSafeComponent(*user)) {
      platform::log::warning(kUtilityTag, "user id is not a folder name: " + *user);
      return std::nullopt;
    }
    relative.replace(at, 2, *user);
  }
  return platform::path::append(platform::AppHome::caches(), relative);
}

std::optional<std::string> QZUtility::searchDirectoryInDomainMaskNeedCreate(unsigned directory, unsigned domain,
                                                                            bool needCreate) {
  // A cached path wins over the layout, for whichever user is signed in. A path built here is not
  // put into the cache, so per-user folders are worked out again for the current user on each
  // call.
  auto path = getCachedSearchPathForKey(areaKey(domain, directory));
  if (!path) path = buildSearchDirectoryInDomainMask(directory, domain);
  if (!path) return std::nullopt;
  bool isDirectory = false;
  // A plain file in the folder's place does not count as the folder, so creation is still tried.
  // The path is returned even when that fails; callers can not take it as proof that the folder
  // exists.
  if (needCreate && !(platform::FileManager::fileExistsAtPath(*path, &isDirectory) && isDirectory)) {
    if (!platform::FileManager::createDirectoryAtPath(*path, true))
      platform::log::debug(kUtilityTag, "can not create the folder " + *path);
  }
  return path;
}

// Returns at once with one source per path, in the order given, while the pictures themselves
// reach the cache later from the worker. No paths give null.
std::shared_ptr<QZCompositeImageSource> QZUtility::compositeImageSourceByLocalImageSources(
    const std::optional<std::vector<std::string>>& paths) {
  if (!paths || paths->empty()) return nullptr;
  auto base = platform::URL::URLWithString(QZDudizServicesContext::defaultContext()->serverBaseURL());
  std::string prefix = "http://" + (base ? base->host().value_or("") : std::string()) + "/microblog/filesvr/";
  auto cache = QZCache::sharedCache();
  QZCompositeImageSource::Sources sources;
  struct Picture {
    std::string path, original, middle, thumbnail;
  };
  std::vector<Picture> toStore;
  for (const auto& path : *paths) {
    auto source = QZImageSource::init();
    // The id of the new source ties the three sizes together: id 7 gives "7?thumbnail", "7" and
    // "7?big" after the common prefix.
    const std::string fileId = source->fileId();
    source->thumbnail = prefix + fileId + "?thumbnail";
    source->middle = prefix + fileId;
    source->original = prefix + fileId + "?big";
    toStore.push_back({path, source->original, source->middle, source->thumbnail});
    sources.push_back(source);
  }
  // Decoding and encoding nine pictures is a long stall for the screen: the
  // cache gets them from a worker, one after another (a send waits for the
  // stored originals).
  platform::dispatch::globalQueue().async([cache, toStore = std::move(toStore)] {
    for (const auto& picture : toStore) {
      // Every size the feed may ask for finds the one stored picture.
      auto image = platform::ui::Image::imageWithContentsOfFile(picture.path);
      // Only the original is stored; the other sizes become links to it. The callback holds its
      // own copies of the URLs, so it does not depend on the loop's picture still being there.
      cache->storeImageForURLImageTypeFinishedBlock(
          image, picture.original, QZCacheImageTypeOriginal,
          [cache, original = picture.original, middle = picture.middle, thumbnail = picture.thumbnail](bool stored) {
            // Without a stored original there is nothing to link to, so the other sizes are left
            // out as well.
            if (!stored) return;
            cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, original,
                                                       QZCacheImageTypePreview);
            cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, original,
                                                       QZCacheImageTypeBlurredPreview);
            cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, middle,
                                                       QZCacheImageTypeMiddle);
            cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, thumbnail,
                                                       QZCacheImageTypeThumbnail);
          });
    }
  });
  if (sources.empty()) {
    platform::log::debug(kUtilityTag, "can not create QZCompositeImageSource");
    return nullptr;
  }
  return QZCompositeImageSource::initWithImageSources(std::move(sources));
}

std::optional<std::string> QZUtility::currentUserId() const {
  return QZManagerContext::globalManagerContext().userManager().currentUserId();
}

std::shared_ptr<QZUser> QZUtility::currentUser() const {
  return QZManagerContext::globalManagerContext().userManager().currentUser();
}

// False with nobody signed in, no author or an author without id, so two missing ids never pass
// for a match.
bool QZUtility::isMyStatus(const QZStatus& status) const {
  auto me = currentUserId();
  return me && status.author && status.author->userId && *status.author->userId == *me;
}

bool QZUtility::isMyStatus(const std::shared_ptr<QZStatus>& status) const { return status && isMyStatus(*status); }

bool QZUtility::isHighResolutionDevice() const { return UIDevice_Additions::isHighResolutionDevice(); }

// Call this while the user is still signed in, because building the folder's path needs the
// current id; without one nothing is removed. The folder is not created just to be deleted.
void QZUtility::removeAllCachedDataForCurrentUser() {
  auto folder = searchDirectoryInDomainMaskNeedCreate(kUserFolder, kCachesArea, false);
  if (folder && platform::FileManager::fileExistsAtPath(*folder)) platform::FileManager::removeItemAtPath(*folder);
}

// A free name comes back as it is. Otherwise the folder's entries that begin with the same base
// and share the extension are gathered, and the first free number is taken: with "a.txt" and
// "a(1).txt" present the answer is "a(2).txt". The name is only proposed, not reserved on disk.
std::optional<std::string> QZUtility::uniqueNameAtPath(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  const std::string wished = platform::path::lastComponent(*path);
  if (!platform::FileManager::fileExistsAtPath(*path)) return wished;
  const std::string base = withoutExtension(wished);
  const std::string ext = platform::path::extension(wished);
  const std::string lowerExt = platform::text::lowercase(ext);
  std::vector<std::string> kept;  // names without extension
  for (const auto& entry :
       platform::FileManager::contentsOfDirectoryAtPath(platform::path::parent(*path)).value_or(std::vector<std::string>{})) {
    const std::string stem = withoutExtension(entry);
    if (stem.rfind(base, 0) == 0 && platform::text::lowercase(platform::path::extension(entry)) == lowerExt)
      kept.push_back(platform::text::lowercase(stem));
  }
  std::string answer;
  // A single match is taken to be the wished file itself, so number 1 is free without a search.
  if (kept.size() <= 1) {
    answer = platform::format(kNumberedName, {base, 1, ext});
  } else {
    for (unsigned n = 1; n <= kMaxNumberedCopies && answer.empty(); ++n) {
      // Candidate and gathered names are both lowercased, so "A(1)" blocks number 1 for "A" just
      // as "a(1)" would.
      const std::string candidate = platform::text::lowercase(platform::format("%@(%d)", {base, n}));
      if (std::find(kept.begin(), kept.end(), candidate) == kept.end())
        answer = platform::format(kNumberedName, {base, n, ext});
    }
    // Numbers 1 to 9 are all taken, so the current time to the minute goes between base and
    // extension instead.
    if (answer.empty()) {
      platform::DateFormatter formatter;
      formatter.setDateFormat(kTimedNameDate);
      answer = platform::format(kTimedName, {base, formatter.stringFromDate(platform::Date::now()), ext});
    }
  }
  // A name without extension gets no trailing dot.
  if (answer.size() > 1 && answer.back() == '.') answer.pop_back();
  return answer;
}

std::optional<std::string> QZUtility::duplicateFileAtPathToPathSucceed(const std::optional<std::string>& source,
                                                                      const std::optional<std::string>& folder,
                                                                      bool* succeed) {
  // Cleared first so that each early return reports failure; the pointer itself may be null.
  if (succeed) *succeed = false;
  if (!source || !folder) return std::nullopt;
  std::optional<std::string> name = platform::path::lastComponent(*source);
  const std::string wished = platform::path::append(*folder, *name);
  if (platform::FileManager::fileExistsAtPath(wished)) name = uniqueNameAtPath(wished);
  if (!name) return std::nullopt;
  const bool copied = platform::FileManager::copyItemAtPath(*source, platform::path::append(*folder, *name));
  // The name is returned even when the copy failed, so a caller has to read this flag to know
  // whether the file is there.
  if (succeed) *succeed = copied;
  return name;
}

unsigned long long QZUtility::fileSizeForPath(const std::string& path) {
  auto attributes = platform::FileManager::attributesOfItemAtPath(path);
  if (!attributes) return 0;
  // A folder's own size is left out, as are those of the folders inside it: files of 100 and 250
  // bytes in nested folders give 350.
  if (attributes->type != platform::FileType::Directory) return attributes->size;
  unsigned long long total = 0;
  for (const auto& entry : platform::FileManager::listDirectory(path, true).value_or(std::vector<platform::DirectoryEntry>{}))
    if (entry.attributes.type != platform::FileType::Directory) total += entry.attributes.size;
  return total;
}

std::optional<std::string> QZUtility::currentCompanyId() const {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  if (!company) return std::nullopt;
  return company->eid();
}

// A null user still takes its place between the commas, so three entries always give two
// separators.
std::optional<std::string> QZUtility::userNamesByUsers(
    const std::optional<std::vector<std::shared_ptr<QZUser>>>& users) const {
  if (!users || users->empty()) return std::nullopt;
  std::string joined;
  for (size_t i = 0; i < users->size(); ++i) {
    if (i) joined += ",";
    const auto& user = (*users)[i];
    joined += platform::format("%@", {user ? user->screenName : std::nullopt});
  }
  return joined;
}

// Ties a key to both company and user, so the same text gives different keys after either changes:
// company c1, user u7 and "draft" give "c1_u7_draft".
std::string QZUtility::companySpecifickey(const std::string& text) const {
  return platform::format("%@_%@_%@", {currentCompanyId(), currentUserId(), text});
}

// Any state other than Active counts as not active.
bool QZUtility::isActiveApplication() const {
  return platform::ui::Application::sharedApplication().applicationState() == platform::ui::ApplicationState::Active;
}
