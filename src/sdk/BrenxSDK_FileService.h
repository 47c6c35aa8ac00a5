#pragma once
// The maker's file service: uploads of one or several files, downloads by
// file id into the Documents folder with resume, the size of a stored file
// and the network status. Operations start work and return at once; results
// reach the one delegate on the main thread.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {
class SessionManager;
}
namespace sdk {
class Application;
}

// Every callback is optional: the defaults answer false ("not answered").
class BrenxSDK_FileServiceDelegate {
 public:
  virtual ~BrenxSDK_FileServiceDelegate() = default;
  virtual bool uploadStatusCallbackError(const std::optional<std::string>& /*fileUUID*/,
                                         const std::optional<platform::Error>& /*error*/) {
    return false;
  }
  // The destination's file URL, also on failure.
  virtual bool downloadPathCallbackError(const std::string& /*fileURL*/, const std::optional<platform::Error>& /*error*/) {
    return false;
  }
  virtual bool downloadFileLengthCallbackError(long long /*size*/, const std::optional<platform::Error>& /*error*/) {
    return false;
  }
  virtual bool downloadProgressCallback(float /*progress*/) { return false; }
};

class BrenxSDK_FileService : public std::enable_shared_from_this<BrenxSDK_FileService> {
 public:
  static constexpr const char* kSdkName = "BrenxSDK_FileService";
  static constexpr const char* kDefaultFileName = "temp";
  static constexpr const char* kErrorDomain = "BrenxSDK_FileService";
  static constexpr int kInvalidFileNameError = 1;
  static constexpr int kNotAnObjectError = 2;
  // The extended attribute that names the file id a downloaded file belongs to.
  static constexpr const char* kFileIdAttribute = "fileUUID";

  // Made on first use, once, with the configuration of that moment.
  static std::shared_ptr<BrenxSDK_FileService> sharedInstance();

  const std::string& AppName() const { return AppName_; }
  const std::string& IP_Port() const { return IP_Port_; }
  const std::shared_ptr<sdk::Application>& appInfo() const { return appInfo_; }
  const std::vector<std::string>& filesArray() const { return filesArray_; }
  std::shared_ptr<BrenxSDK_FileServiceDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<BrenxSDK_FileServiceDelegate> d) { delegate_ = std::move(d); }

  // "upload": the fields "appName" and "expiredTime", then the part "file".
  void uploadWithFullPathExpireDay(const std::string& path, int days);
  // The file of that name in the Documents folder.
  void uploadExpireDay(const std::string& fileName, int days);
  // "multiUpload": full paths separated by colons, parts "File1"….
  void uploadFilesWithFullPathExpireDay(const std::string& list, int days);
  void uploadFilesExpireDay(const std::vector<std::string>& fileNames, int days);
  // Keeps the names as `filesArray` and uploads them from Documents.
  void uploadFiles(int days, const std::vector<std::string>& fileNames);
  // Into Documents under `fileName` ("temp" when none), resuming a partial
  // file of the same id. `directory` is not consulted.
  void downloadFileNameDirectory(const std::string& fileUUID, const std::optional<std::string>& fileName,
                                 const std::string& directory);
  void getLengthOfServerFile(const std::string& fileUUID);

  static unsigned long long fileSizeForPath(const std::string& path);
  std::optional<platform::Data> documentDataFromFile(const std::string& fileName) const;
  // 0 not known yet, 1 not reachable, 2 cellular, 3 Wi-Fi.
  int checkNetworkStatus();

  // What the server's JSON answers hold: "fileUUID" as text (none when
  // absent or null), "size" as its integer value (0 when absent or unreadable).
  static std::optional<std::string> fileUUIDOfAnswer(const platform::Value& answer);
  static long long sizeOfAnswer(const platform::Value& answer);

  // (n + got) / (n + expected); 0 while the expected length is unknown.
  static float progressOf(long long present, long long received, long long expected);

 private:
  BrenxSDK_FileService() = default;
  void multiUpload(const std::vector<std::string>& paths, int days);
  // Parts as (the caller's path text, the readable file it names).
  void sendUpload(const std::string& operation, const std::vector<std::pair<std::string, std::string>>& parts,
                  int days);
  void deliverUpload(const std::optional<std::string>& fileUUID, const std::optional<platform::Error>& error);
  void deliverDownload(const std::string& fileURL, const std::optional<platform::Error>& error);
  std::string operationURL(const std::string& operation, const std::string& fileUUID) const;

  std::string AppName_;
  std::shared_ptr<sdk::Application> appInfo_;
  std::string IP_Port_;
  std::vector<std::string> filesArray_;
  std::shared_ptr<BrenxSDK_FileServiceDelegate> delegate_;
  std::shared_ptr<platform::net::SessionManager> manager_;
};
