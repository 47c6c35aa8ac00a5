#pragma once
// Where the module keeps its files, by directory code and storage area, and
// the few identity helpers around the signed-in microblog user.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <map>

class QZUser;
class QZStatus;
class QZCompositeImageSource;

class QZUtility {
 public:
  // Storage areas (the module's own codes).
  static constexpr unsigned kDocumentsArea = 1, kCachesArea = 2;

  static std::shared_ptr<QZUtility> defaultUtility();
  static void setDefaultUtility(const std::shared_ptr<QZUtility>& utility);

  // Read afresh from the user manager on every call.
  std::optional<std::string> uniqueUserToken();

  // The folder of a code in an area; nothing for a pair the layout does not
  // have, or for a per-user folder with nobody signed in. With `needCreate`
  // a missing folder is made with its parents; a failure is only logged.
  std::optional<std::string> searchDirectoryInDomainMaskNeedCreate(unsigned directory, unsigned domain,
                                                                   bool needCreate);
  std::optional<std::string> buildSearchDirectoryInDomainMask(unsigned directory, unsigned domain);
  std::optional<std::string> getCachedSearchPathForKey(const std::optional<std::string>& key) const;
  void cacheSearchDirectoryPathForKey(const std::optional<std::string>& path, const std::optional<std::string>& key);

  // Pictures of a post not uploaded yet, cached under the server URLs they
  // will have, so the feed shows them before the upload ends.
  std::shared_ptr<QZCompositeImageSource> compositeImageSourceByLocalImageSources(
      const std::optional<std::vector<std::string>>& paths);

  // Sign-out: the signed-in user's own folder goes; the shared ones stay.
  void removeAllCachedDataForCurrentUser();
  // A file name, not a path, not yet taken in the wished path's folder:
  // "a.txt", then "a(1).txt" up to "a(9).txt", then one with the time.
  std::optional<std::string> uniqueNameAtPath(const std::optional<std::string>& path);
  // Copies the file into the folder under its own name, or a unique one
  // when that is taken; returns the name used.
  std::optional<std::string> duplicateFileAtPathToPathSucceed(const std::optional<std::string>& source,
                                                             const std::optional<std::string>& folder,
                                                             bool* succeed);
  // Bytes of a file, or of a folder's entries all the way down; 0 when missing.
  unsigned long long fileSizeForPath(const std::string& path);

  std::optional<std::string> currentUserId() const;
  std::shared_ptr<QZUser> currentUser() const;
  bool isMyStatus(const std::shared_ptr<QZStatus>& status) const;
  bool isMyStatus(const QZStatus& status) const;
  bool isHighResolutionDevice() const;
  // The company of the current community.
  std::optional<std::string> currentCompanyId() const;
  // Screen names joined by ","; nothing for no users.
  std::optional<std::string> userNamesByUsers(const std::optional<std::vector<std::shared_ptr<QZUser>>>& users) const;
  // "<company id>_<user id>_<text>".
  std::string companySpecifickey(const std::string& text) const;
  bool isActiveApplication() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> uniqueUserToken_;
  std::unique_ptr<std::map<std::string, std::string>> cachedPaths_;
};
