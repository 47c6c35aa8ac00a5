/*
 * Uploads files to a file server and downloads them from it, with one shared service instance that
 * tells its delegate the outcome. The upload methods reduce their input to readable paths and meet
 * in sendUpload; downloads go through downloadFileNameDirectory, which resumes a partial file when
 * a stored attribute shows that it belongs to the same UUID. The network callbacks hold the
 * service weakly, so an answer that arrives after the service is gone reaches no delegate. Base
 * URL and application name are read once, when sharedInstance builds the service.
 */
#include "sdk/BrenxSDK_FileService.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/LogUrl.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Reachability.h"
#include "platform/net/SessionManager.h"
#include "sdk/Application.h"
#include "platform/core/Saturating.h"

#include <charconv>
#include <cstdio>
#include <mutex>

using platform::Error;
using platform::Value;

namespace {

constexpr const char* kBrenxSDKFileServiceTag = "BrenxSDK_FileService";
constexpr const char* kOctetStream = "application/octet-stream";
// What the system gives a request that sets no time-out of its own.
constexpr double kSystemTimeout = 60;

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<BrenxSDK_FileService>& instanceSlot() {
  static std::shared_ptr<BrenxSDK_FileService> slot;
  return slot;
}
// The variable exists to run the registration during static initialisation. The reset drops only
// the slot's reference, so anyone still holding the old service keeps it while the next
// sharedInstance call builds a new one.
[[maybe_unused]] const bool resetRegistered = [] {
  platform::testing::registerSingletonReset("sdk.file-service", [] {
    std::lock_guard lock(instanceMutex());
    instanceSlot().reset();
  });
  return true;
}();

std::string textOrEmpty(const std::optional<Value>& v) {
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string queryValue(const std::string& v) { return platform::text::percentEncode(v, platform::text::kQueryValueAllowed); }

// The integer value of an answer's field: numbers, and texts by their leading digits.
long long integerOf(const Value* v) {
  if (!v) return 0;
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_unsigned()) return static_cast<long long>(v->get<unsigned long long>());
  if (v->is_number_float()) {
    double d = v->get<double>();
    // Converting a double outside the 64-bit range is undefined, so the ends are taken first: 1e19
    // gives INT64_MAX. NaN, the one value unequal to itself, gives 0.
    return d != d ? 0 : d >= 9.2e18 ? INT64_MAX : d <= -9.2e18 ? INT64_MIN : platform::saturatingCast<long long>(d);
  }
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    // from_chars skips no blanks and takes no plus sign, so both are stepped over first: " +42KB"
    // gives 42. With no digits, or a number too large for 64 bits, out stays 0.
    size_t i = s.find_first_not_of(" \t\n");
    if (i == std::string::npos) return 0;
    if (s[i] == '+') ++i;
    long long out = 0;
    std::from_chars(s.data() + i, s.data() + s.size(), out);
    return out;
  }
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return 0;
}

// The file a caller's path names (every "file://" dropped), when it can be read.
std::optional<std::string> readablePath(const std::string& path) {
  std::string plain = path;
  for (size_t at; (at = plain.find("file://")) != std::string::npos;) plain.erase(at, 7);
  auto attributes = platform::FileManager::attributesOfItemAtPath(plain);
  if (!attributes || attributes->type != platform::FileType::Regular) return std::nullopt;
  // The attributes checked above do not show whether this process may read the file, so it is
  // opened once as a test.
  if (std::FILE* f = std::fopen(plain.c_str(), "rb")) {
    std::fclose(f);
    return plain;
  }
  return std::nullopt;
}

Error notAnObject() {
  return Error::make(platform::net::kURLErrorDomain, platform::net::kURLErrorCannotDecodeContentData,
                     "The answer is not a JSON object");
}

std::string fileURLOf(const std::string& path) { return platform::URL::fileURLWithPath(path).absoluteString(); }

}  // namespace

std::shared_ptr<BrenxSDK_FileService> BrenxSDK_FileService::sharedInstance() {
  // Held while the service is built, so a second thread waits and gets the same instance. Nothing
  // called in here may ask for sharedInstance again, as the mutex is not recursive.
  std::lock_guard lock(instanceMutex());
  auto& slot = instanceSlot();
  if (!slot) {
    auto s = std::shared_ptr<BrenxSDK_FileService>(new BrenxSDK_FileService);
    s->appInfo_ = sdk::Application::initWithSDKName(kSdkName);
    s->IP_Port_ = textOrEmpty(s->appInfo_->getSDKConfigValueByKey(sdk::Application::kFileServiceURLKey));
    s->AppName_ = s->appInfo_->BrenxAPPName().value_or("");
    s->manager_ = platform::net::SessionManager::managerWithBaseURL(s->IP_Port_);
    s->manager_->requestSerializer->setTimeoutInterval(kSystemTimeout);
    slot = s;
  }
  return slot;
}

std::string BrenxSDK_FileService::operationURL(const std::string& operation, const std::string& fileUUID) const {
  // Nothing is put between base and operation, so the configured URL must end with its own slash:
  // "<base>/" and "download" give "<base>/download?fileUUID=7&appName=App".
  return IP_Port_ + operation + "?fileUUID=" + queryValue(fileUUID) + "&appName=" + queryValue(AppName_);
}

// --- uploads ---

void BrenxSDK_FileService::uploadWithFullPathExpireDay(const std::string& path, int days) {
  auto readable = readablePath(path);
  if (!readable) {
    // No request starts and the delegate is not called; this log line is the only sign of the
    // failure.
    platform::log::warning(kBrenxSDKFileServiceTag, "文件无法读取");
    return;
  }
  // The pair keeps the path as the caller wrote it, sent as the file name in the form, beside the
  // cleaned one that is opened.
  sendUpload("upload", {{path, *readable}}, days);
}

void BrenxSDK_FileService::uploadExpireDay(const std::string& fileName, int days) {
  uploadWithFullPathExpireDay(sdk::Application::getDocumentDicPath() + "/" + fileName, days);
}

void BrenxSDK_FileService::uploadFilesWithFullPathExpireDay(const std::string& list, int days) {
  // The list is split at colons, so "/a/1.txt:/a/2.txt" names two files, and a path containing a
  // colon cannot be passed this way.
  multiUpload(sdk::Application::parseCommaList(list), days);
}

void BrenxSDK_FileService::uploadFilesExpireDay(const std::vector<std::string>& fileNames, int days) {
  std::vector<std::string> paths;
  for (const auto& name : fileNames) paths.push_back(sdk::Application::getDocumentDicPath() + "/" + name);
  multiUpload(paths, days);
}

void BrenxSDK_FileService::uploadFiles(int days, const std::vector<std::string>& fileNames) {
  filesArray_ = fileNames;
  uploadFilesExpireDay(filesArray_, days);
}

void BrenxSDK_FileService::multiUpload(const std::vector<std::string>& paths, int days) {
  std::vector<std::pair<std::string, std::string>> parts;
  for (const auto& path : paths) {
    auto readable = readablePath(path);
    // A path that cannot be read is left out; the others still go.
    if (!readable) {
      platform::log::warning(kBrenxSDKFileServiceTag, "文件无法读取");
      continue;
    }
    parts.emplace_back(path, *readable);
  }
  sendUpload("multiUpload", parts, days);
}

void BrenxSDK_FileService::sendUpload(const std::string& operation,
                                      const std::vector<std::pair<std::string, std::string>>& parts, int days) {
  bool single = operation == "upload";
  // The server gets a finished date, not a day count: 3 days asked for on 30 January are sent as 2
  // February.
  Value fields{{"appName", AppName_}, {"expiredTime", sdk::Application::getExpireDay(days)}};
  // The service holds the manager, so a strong reference in the manager's callbacks could keep
  // both alive in a circle.
  std::weak_ptr<BrenxSDK_FileService> weak = shared_from_this();
  // The form builder captures parts by reference, and the list belongs to the caller, so the form
  // has to be built before this call returns. The callbacks that run later capture by value.
  manager_->POSTParametersConstructingBodySuccessFailure(
      operation, fields,
      [&parts, single](platform::net::MultipartFormData& form) {
        int number = 1;
        // Each file's bytes stream from disk as the body goes out.
        for (const auto& [given, readable] : parts) {
          // A single upload names its part "file"; several are numbered from 1, as "File1",
          // "File2".
          std::string name = single ? std::string("file") : "File" + std::to_string(number++);
          (void)form.appendPartWithFileURLNameFileNameMimeType(readable, name, given, kOctetStream);
        }
      },
      [weak](const std::shared_ptr<platform::net::HttpRequest>&, const Value& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (!answer.is_object()) {
          platform::log::warning(kBrenxSDKFileServiceTag, "Failure " + notAnObject().localizedDescription());
          self->deliverUpload(std::nullopt, notAnObject());
          return;
        }
        platform::log::info(kBrenxSDKFileServiceTag, "Success " + platform::textOf(answer));
        // An answer without the field gives the delegate neither a UUID nor an error, so the
        // delegate must allow for both being absent.
        self->deliverUpload(fileUUIDOfAnswer(answer), std::nullopt);
      },
      [weak](const std::shared_ptr<platform::net::HttpRequest>&, const Error& error) {
        platform::log::warning(kBrenxSDKFileServiceTag, "Failure " + error.localizedDescription());
        if (auto self = weak.lock()) self->deliverUpload(std::nullopt, error);
      },
      [](long long, long long total, long long expected) {
        platform::log::debug(kBrenxSDKFileServiceTag, "Wrote " + std::to_string(total) + "/" + std::to_string(expected));
      });
}

void BrenxSDK_FileService::deliverUpload(const std::optional<std::string>& fileUUID, const std::optional<Error>& error) {
  if (auto d = delegate_) d->uploadStatusCallbackError(fileUUID, error);
}

std::optional<std::string> BrenxSDK_FileService::fileUUIDOfAnswer(const Value& answer) {
  const Value* v = answer.is_object() ? platform::find(answer, "fileUUID") : nullptr;
  if (!v || v->is_null()) return std::nullopt;
  return platform::textOf(*v);
}

long long BrenxSDK_FileService::sizeOfAnswer(const Value& answer) {
  return answer.is_object() ? integerOf(platform::find(answer, "size")) : 0;
}

// --- downloads ---

float BrenxSDK_FileService::progressOf(long long present, long long received, long long expected) {
  if (expected < 0) return 0;
  // expected counts only what this answer brings, so the bytes already on disk are added to both
  // sides: 300 present, 200 received and 700 expected give 500 / 1000 = 0.5. Converting before
  // adding keeps two large counts from overflowing 64 bits.
  long double whole = static_cast<long double>(present) + static_cast<long double>(expected);
  // With nothing present and nothing to come, an empty file counts as finished, and a division by
  // zero is avoided.
  if (whole <= 0) return 1;
  return static_cast<float>((static_cast<long double>(present) + static_cast<long double>(received)) / whole);
}

void BrenxSDK_FileService::deliverDownload(const std::string& fileURL, const std::optional<Error>& error) {
  if (auto d = delegate_) d->downloadPathCallbackError(fileURL, error);
}

void BrenxSDK_FileService::downloadFileNameDirectory(const std::string& fileUUID,
                                                     const std::optional<std::string>& fileName,
                                                     const std::string& /*directory*/) {
  std::string documents = sdk::Application::getDocumentDicPath();
  std::string name = fileName.value_or(kDefaultFileName);
  std::weak_ptr<BrenxSDK_FileService> weak = shared_from_this();
  // The name comes from the page: one plain file name inside Documents.
  if (!platform::path::isSafeComponent(name)) {
    platform::log::warning(kBrenxSDKFileServiceTag, "a download file name that is not a plain file name was refused");
    Error error = Error::make(kErrorDomain, kInvalidFileNameError, "The file name is not a plain file name");
    // Queued instead of called directly, so the caller is not re-entered from within its own
    // request. The delegate gets the folder's URL, as no destination was chosen.
    platform::dispatch::mainQueue().async([weak, documents, error] {
      if (auto self = weak.lock()) self->deliverDownload(fileURLOf(documents), error);
    });
    return;
  }
  std::string destination = platform::path::append(documents, name);
  platform::FileManager::createDirectoryAtPath(documents);

  auto request = platform::net::HttpRequest::requestWithURL(operationURL("download", fileUUID));
  request->setTimeOutSeconds(kSystemTimeout);
  using Mode = platform::net::SessionManager::DownloadMode;
  Mode mode = Mode::Append;
  long long present = 0;
  bool exists = platform::FileManager::fileExistsAtPath(destination);
  // The attribute records which UUID the bytes on disk belong to. The name alone cannot show that,
  // since two server files may be saved under one name.
  auto owner = exists ? platform::FileManager::extendedAttribute(destination, kFileIdAttribute) : std::nullopt;
  bool sameFile = owner && owner->toString() == fileUUID;
  if (exists && sameFile) {
    present = static_cast<long long>(fileSizeForPath(destination));
    if (present > 0) {
      // Ranges count from 0, so with 500 bytes on disk "bytes=500-" starts at the first byte still
      // lacking. An empty file needs no header and is fetched whole.
      std::string range = "bytes=" + std::to_string(present) + "-";
      request->addRequestHeader("Range", range);
      platform::log::info(kBrenxSDKFileServiceTag, "requestRange: " + range + ", ");
    }
  } else if (exists) {
    // Another file's bytes: they stay until the new file is complete, and
    // are never appended to.
    mode = Mode::Replace;
  } else {
    // An empty file is made first because the attribute needs a file to sit on. With the owner
    // marked before the transfer, a download cut short can be resumed by the next call with the
    // same UUID.
    platform::FileManager::appendData(destination, platform::Data());
    platform::FileManager::setExtendedAttribute(destination, kFileIdAttribute, platform::Data::fromString(fileUUID));
  }

  std::string url = fileURLOf(destination);
  manager_->downloadToFile(
      request, destination, mode, present,
      [weak, url, destination, fileUUID, mode](const std::shared_ptr<platform::net::HttpRequest>&, const Value&) {
        // Marked only once the new bytes are complete. Marking earlier would let a failed
        // replacement leave the old bytes under the new UUID, and the next call would append to
        // them. It is done even if the service is gone.
        if (mode == Mode::Replace)
          platform::FileManager::setExtendedAttribute(destination, kFileIdAttribute, platform::Data::fromString(fileUUID));
        platform::log::info(kBrenxSDKFileServiceTag, "Download success filepath: " + url);
        if (auto self = weak.lock()) self->deliverDownload(url, std::nullopt);
      },
      [weak, url](const std::shared_ptr<platform::net::HttpRequest>&, const Error& error) {
        platform::log::warning(kBrenxSDKFileServiceTag, "Download failure ERR: " + error.localizedDescription());
        if (auto self = weak.lock()) self->deliverDownload(url, error);
      },
      [weak, present](long long bytes, long long total, long long expected) {
        // total covers this transfer alone, so the bytes already present are added for the
        // delegate and for the log, which shows -1 when the full size is unknown.
        float progress = progressOf(present, total, expected);
        platform::log::debug(kBrenxSDKFileServiceTag, "bytes: " + std::to_string(bytes) + ", current: " + std::to_string(present + total) +
                                       ", total: " + std::to_string(expected < 0 ? -1 : present + expected));
        if (auto self = weak.lock(); self && self->delegate_) self->delegate_->downloadProgressCallback(progress);
      });
}

// --- sizes and status ---

void BrenxSDK_FileService::getLengthOfServerFile(const std::string& fileUUID) {
  platform::log::debug(kBrenxSDKFileServiceTag, " urlStr " + platform::log::urlForLog(operationURL("querysize", fileUUID)));
  std::weak_ptr<BrenxSDK_FileService> weak = shared_from_this();
  manager_->GETParametersSuccessFailure(
      "querysize", Value{{"fileUUID", fileUUID}, {"appName", AppName_}},
      [weak](const std::shared_ptr<platform::net::HttpRequest>&, const Value& answer) {
        auto self = weak.lock();
        if (!self || !self->delegate_) return;
        if (!answer.is_object()) {
          // Here 0 comes with an error; 0 without one means the answer gave that size or had no
          // usable size field.
          self->delegate_->downloadFileLengthCallbackError(0, notAnObject());
          return;
        }
        self->delegate_->downloadFileLengthCallbackError(sizeOfAnswer(answer), std::nullopt);
      },
      [weak](const std::shared_ptr<platform::net::HttpRequest>&, const Error& error) {
        auto self = weak.lock();
        if (self && self->delegate_) self->delegate_->downloadFileLengthCallbackError(0, error);
      });
}

unsigned long long BrenxSDK_FileService::fileSizeForPath(const std::string& path) {
  auto attributes = platform::FileManager::attributesOfItemAtPath(path);
  // A missing file gives 0, just as an empty one does.
  return attributes ? static_cast<unsigned long long>(attributes->size) : 0;
}

std::optional<platform::Data> BrenxSDK_FileService::documentDataFromFile(const std::string& fileName) const {
  return sdk::Application::getDataFormDocumentFilePath(fileName);
}

int BrenxSDK_FileService::checkNetworkStatus() {
  auto monitor = platform::net::ReachabilityManager::sharedManager();
  monitor->startMonitoring();
  // -1 and any status not listed give 0, so 0 does not mean offline: that is 1, with mobile data
  // as 2 and Wi-Fi as 3.
  switch (monitor->networkReachabilityStatus()) {
    case -1: return 0;
    case platform::net::NotReachable: return 1;
    case platform::net::ReachableViaWWAN: return 2;
    case platform::net::ReachableViaWiFi: return 3;
    default: return 0;
  }
}
