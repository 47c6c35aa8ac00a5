#pragma once
// The file service plugin: uploads, downloads, file sizes and the Wi-Fi test
// for the page, over the maker's file service. It makes itself the service's
// delegate before each call the service answers; every answer is an OK
// result whose dictionary tells success from failure.
#include "platform/web/Plugin.h"
#include "sdk/BrenxSDK_FileService.h"

#include <string>

class BrenxFileServicePlugin : public platform::web::Plugin, public BrenxSDK_FileServiceDelegate {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;

  BrenxFileServicePlugin();

  void startUpLoad(const Command& command);
  void startUpLoadFiles(const Command& command);
  void startDownLoad(const Command& command);
  void getUpLoadFileSize(const Command& command);
  void getDownLoadFileSize(const Command& command);
  void isWifiConnect(const Command& command);

  // The service's callbacks.
  bool uploadStatusCallbackError(const std::optional<std::string>& fileUUID,
                                 const std::optional<platform::Error>& error) override;
  bool downloadPathCallbackError(const std::string& fileURL, const std::optional<platform::Error>& error) override;
  bool downloadFileLengthCallbackError(long long size, const std::optional<platform::Error>& error) override;
  bool downloadProgressCallback(float progress) override;

  // OK with the dictionary; the page's callback is closed by it.
  void returnJavaScriptCallbackCallbackID(const platform::Value& dictionary, const std::string& callbackId);
  // The bytes of a resource shipped with the application.
  std::optional<platform::Data> applicationDataFromFile(const std::string& resourceName) const;

  // The answers' dictionaries.
  static platform::Value uploadSuccessAnswer(const std::optional<std::string>& fileUUID);
  static platform::Value uploadFailureAnswer(const std::string& description);
  static platform::Value downloadSuccessAnswer(const std::string& localPath);
  static platform::Value downloadFailureAnswer(const std::string& description);
  // "fileLength" as the decimal text of the whole 64-bit size.
  static platform::Value sizeAnswer(long long size);

  const std::string& uploadCallbackId() const { return uploadCallbackId_; }
  const std::string& downloadCallbackId() const { return downloadCallbackId_; }
  const std::string& downloadSizeCallbackId() const { return downloadSizeCallbackId_; }
  const platform::Value& expiryTime() const { return expiryTime_; }

 private:
  std::shared_ptr<BrenxSDK_FileService> service();

  std::string uploadCallbackId_, downloadCallbackId_, downloadSizeCallbackId_;
  platform::Value expiryTime_;
};
