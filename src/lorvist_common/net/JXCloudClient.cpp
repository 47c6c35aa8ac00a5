/*
 * Runs a resumable document download and two signed GET requests, with one current request per
 * client. A call prepares its request at once but starts it from a block on the main queue, which
 * goes on only if request_ still holds that request. Downloads report to the delegate, while
 * successful list and collect answers are posted as notifications. Each request carries its kind
 * in its user info, which routes the answer even after requestType_ has changed. generation_ lets
 * the report of a refused download be dropped once another call or stopRequest follows.
 */
#include "lorvist_common/net/JXCloudClient.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZCommon.h"
#include "foundation/QZConfigurationContext.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "media/FileModel.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/net/OAuth1.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressView.h"

#include <filesystem>

using platform::Value;
using platform::net::HttpRequest;

namespace {

constexpr const char* kDownloadPath = "/docrest/doc/user/downloadfile";
constexpr const char* kRequestTypeKey = "requestType";
constexpr const char* kErrorDomain = "QZCloudAPI";

void debug(const std::string& message, int line) {
  PUXLogger::sharedLogger()->debugInFileInLine(message, "JXCloudClient", line);
}

// Empty when there is no current company or it has no network id; the download then leaves
// "networkId" out of its body.
std::string currentNetworkId() {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  return company && company->wbNetworkId() ? *company->wbNetworkId() : std::string();
}

// The empty string is refused too. The characters are read as unsigned because std::isalnum is
// undefined for negative values.
bool isLettersAndDigits(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c)) return false;
  return true;
}

// The outcome travels as the notification's object, a shared string holding "Success" or "Fail",
// and not as user info.
void postCollectResult(const char* outcome) {
  platform::NotificationCenter::defaultCenter().postNotification(JXCloudClient::kCollectFileNotification,
                                                                 std::make_shared<std::string>(outcome));
}

// A missing or unreadable file counts as 0 bytes; the error_code overload keeps that case from
// throwing.
long long fileSizeAt(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<long long>(size);
}

}  // namespace

std::shared_ptr<JXCloudClient> JXCloudClient::init() {
  // The constructor is private, which std::make_shared could not reach, hence the plain new.
  auto c = std::shared_ptr<JXCloudClient>(new JXCloudClient);
  c->baseURL_ = QZDudizServicesContext::defaultContext()->serverSNSBaseURL() + "/" + currentNetworkId();
  return c;
}

JXCloudClient::~JXCloudClient() {
  // Clearing the delegates first keeps the request from calling back into a client that is being
  // destroyed.
  if (request_) request_->clearDelegatesAndCancel();
}

// Gives nothing for text that does not parse as well as for a missing key, so the caller has one
// failure case to handle.
std::optional<Value> JXCloudClient::fileListUserInfoFromAnswer(const std::string& answer) {
  auto parsed = platform::json::parse(answer);
  const Value* boxes = parsed ? platform::find(*parsed, "docBoxs") : nullptr;
  const Value* infos = parsed ? platform::find(*parsed, "docInfos") : nullptr;
  if (!boxes || !infos) return std::nullopt;
  return Value{{"docBoxs", *boxes}, {"docInfos", *infos}};
}

// Both overloads fill the same progressDelegate_, so the one set last receives the progress. The
// lambda holds only a weak pointer and does not keep a screen alive.
void JXCloudClient::setProgressDelegate(std::weak_ptr<JXCloudProgressDelegate> p) {
  progressDelegate_ = [p](float v) {
    if (auto d = p.lock()) d->setProgress(v);
  };
}

void JXCloudClient::setProgressDelegate(std::weak_ptr<platform::ui::ProgressView> p) {
  progressDelegate_ = [p](float v) {
    if (auto d = p.lock()) d->setProgress(v);
  };
}

std::optional<std::string> JXCloudClient::downloadFileNameForFile(const FileModel& file) {
  if (!file.fileId() || !platform::path::isSafeComponent(*file.fileId())) return std::nullopt;
  // Letters and digits alone rule out dots and separators: id "a12" with "pdf" gives "a12.pdf",
  // while "tar.gz" is refused.
  if (!file.ext() || !isLettersAndDigits(*file.ext())) return std::nullopt;
  return *file.fileId() + "." + *file.ext();
}

void JXCloudClient::downLoadFileByFile(const std::shared_ptr<FileModel>& file) {
  fileModel_ = file;
  // An earlier call keeps running and still reports; only the latest can be stopped.
  ++generation_;
  // A request that is queued but not yet started no longer matches request_ after this, so its
  // block returns without sending it.
  request_.reset();
  isDownloadingFile_ = true;
  requestType_ = kRequestTypeDownloadFile;

  std::string url = platform::text::percentEncode(
      QZDudizServicesContext::defaultContext()->serverBaseURL() + kDownloadPath, platform::text::kLegacyEscape);
  debug("downLoadFileByFile:" + url, __LINE__);

  auto name = file ? downloadFileNameForFile(*file) : std::nullopt;
  auto folder = ContactUtils::fileFilePath();
  auto tempFolder = ContactUtils::fileTempFilePath();
  // A null file, a refused name and a missing folder all end here. Past this check file and its
  // fileId are known to be set, which the body below relies on.
  if (!name || !folder || !tempFolder) {
    debug("downLoadFileByFile: refused a file name that does not fit the file folder", __LINE__);
    downloadPath_.clear();
    std::weak_ptr<JXCloudClient> weak = weak_from_this();
    unsigned generation = generation_;
    // Reported from the main queue, so the delegate is called after this method has returned, as
    // with a real request. If the refusal was number 5 and stopRequest has since moved generation_
    // to 6, the report is dropped.
    platform::dispatch::mainQueue().async([weak, generation] {
      auto self = weak.lock();
      if (self && self->generation_ == generation)
        self->reportDownloadFailure(platform::Error::make(kErrorDomain, 8, "refused file name"));
    });
    return;
  }
  downloadPath_ = platform::path::append(*folder, *name);
  std::string tempPath = platform::path::append(*tempFolder, *name);

  auto& device = platform::device::Device::currentDevice();
  Value body = Value::object();
  body["fileId"] = *file->fileId();
  body["ua"] = std::string("10200/") + QZCommon::clientVersion() + ";" + device.systemName() + " " +
               device.systemVersion() + ";Apple;" + UIDevice_Additions::platform();
  if (std::string network = currentNetworkId(); !network.empty()) body["networkId"] = network;

  auto request = HttpRequest::requestWithURL(url);
  request->setRequestMethod("POST");
  request->addRequestHeader("openToken", ContactClient::header()["openToken"].get<std::string>());
  request->addRequestHeader("Content-Type", "application/json");
  request->setPostBody(platform::Data::fromString(platform::json::write(body, platform::json::Style::Pretty).value_or("{}")));
  request->setTemporaryFileDownloadPath(tempPath);
  request->setDownloadDestinationPath(downloadPath_);
  request->setAllowCompressedResponse(false);
  request->setAllowResumeForFileDownloads(true);
  request->setUserInfo(Value{{kRequestTypeKey, kRequestTypeDownloadFile}});
  // The bytes of an earlier partial download count towards the progress.
  long long resumedFrom = fileSizeAt(tempPath);
  std::weak_ptr<JXCloudClient> weak = weak_from_this();
  // The request owns this block, so a strong pointer to it here would make the request keep itself
  // alive.
  std::weak_ptr<HttpRequest> weakRequest = request;
  request->setBytesReceivedBlock([weak, weakRequest, resumedFrom](long long, long long total) {
    auto self = weak.lock();
    auto r = weakRequest.lock();
    // Without a known length there is no fraction to show, and the division below would have no
    // usable divisor.
    if (!self || !r || !self->progressDelegate_ || r->contentLength() <= 0) return;
    // With 206 the length covers just the rest of the file: 300 bytes kept, 700 announced and 200
    // received give 500 / 1000, or 0.5. Any other status means the file is sent from its
    // beginning, so the kept bytes must not count.
    long long before = r->responseStatusCode() == 206 ? resumedFrom : 0;
    self->progressDelegate_(static_cast<float>(static_cast<double>(before + total) /
                                               static_cast<double>(before + r->contentLength())));
  });
  request_ = request;

  // The block holds the request strongly but the client weakly: a client released before its turn
  // starts nothing.
  platform::dispatch::mainQueue().async([weak, request] {
    auto self = weak.lock();
    if (!self || self->request_ != request) return;
    request->setTimeOutSeconds(kTimeout);
    request->setDelegate(self);
    request->startAsynchronous();
  });
}

void JXCloudClient::getFileListByFolderIdPageIndex(const Text& folderId, int pageIndex) {
  folderId_ = folderId;
  // A missing folder id is sent as an empty docBoxId. The value is escaped so that characters such
  // as "&" cannot break up the query.
  std::string box = platform::text::percentEncode(folderId.value_or(""), platform::text::kQueryValueAllowed);
  std::string url = baseURL_ + "/document/myDocs.json?docBoxId=" + box + "&sort=1&desc=true&pageSize=" +
                    std::to_string(kListPageSize) + "&pageIndex=" + std::to_string(pageIndex);
  debug("getFileListByFolderId:" + url, __LINE__);
  startSignedGet(url, kRequestTypeGetList);
}

void JXCloudClient::collectFileAndFoldId(const Text& docId, const Text& folderId) {
  std::string url = baseURL_ + "/document/myDoc/add.json?docId=" +
                    platform::text::percentEncode(docId.value_or(""), platform::text::kQueryValueAllowed) +
                    "&docBoxId=" + platform::text::percentEncode(folderId.value_or(""), platform::text::kQueryValueAllowed);
  debug("collectFile:" + url, __LINE__);
  startSignedGet(url, kRequestTypeCollectFile);
}

// Shared by the list and collect calls. The type goes both into requestType_, which follows the
// latest call, and into the request's user info, which requestFinished reads.
void JXCloudClient::startSignedGet(const std::string& url, const char* type) {
  ++generation_;
  requestType_ = type;
  auto request = HttpRequest::requestWithURL(url);
  request->setUserInfo(Value{{kRequestTypeKey, type}});
  request_ = request;
  isDownloadingFile_ = false;
  std::weak_ptr<JXCloudClient> weak = weak_from_this();
  platform::dispatch::mainQueue().async([weak, request] {
    auto self = weak.lock();
    // Replaced or stopped before its turn came, so it is never signed or sent.
    if (!self || self->request_ != request) return;
    request->setTimeOutSeconds(kTimeout);
    request->setDelegate(self);
    request->setRequestMethod("GET");
    std::string consumerKey, consumerSecret;
    if (auto context = QZConfigurationContext::getCurrentConfigurationContext())
      if (auto conf = context->getDefaultPlistInstance()) {
        consumerKey = conf->getOAuthConsumerKey().value_or("");
        consumerSecret = conf->getOAuthConsumerSecret().value_or("");
      }
    auto token = QZManagerContext::globalManagerContext().userManager().accessToken();
    // The OAuth signature covers the method and the URL, so this has to come after
    // setRequestMethod and directly before the start.
    platform::net::OAuth1::signRequest(*request, consumerKey, consumerSecret,
                                       token ? token->keyToken().value_or("") : "",
                                       token ? token->secretToken().value_or("") : "");
    request->startAsynchronous();
  });
}

// Silences all that may be pending for the latest call: the new generation_ drops a refusal
// report, the cancel ends a running request, and the reset keeps a queued one from starting.
void JXCloudClient::stopRequest() {
  ++generation_;
  if (request_) request_->clearDelegatesAndCancel();
  request_.reset();
}

void JXCloudClient::reportDownloadFailure(const std::optional<platform::Error>& error) {
  if (auto d = delegate()) d->QZCloudAPIDidFailedDownloadWithError(*this, error);
}

void JXCloudClient::requestFinished(const std::shared_ptr<HttpRequest>& request) {
  // Holds the client until the method ends, since a delegate or observer called below may let go
  // of its last owner.
  auto self = shared_from_this();
  // Read from the request and not from requestType_, because a replaced download can still finish
  // after a newer call has changed that field.
  const Value* kind = platform::find(request->userInfo(), kRequestTypeKey);
  std::string type = kind && kind->is_string() ? kind->get<std::string>() : std::string();
  int status = request->responseStatusCode();
  // A late answer of a replaced request must leave the newer one in place, so only the current one
  // is cleared.
  if (request == request_) request_.reset();
  bool download = type == kRequestTypeDownloadFile;
  // A resumed download is answered with 206: that is a complete file too.
  bool ok = status == 200 || (download && status == 206);
  if (!ok) {
    if (type == kRequestTypeGetList) {
      alertFailedRequestWithErrorMsg("获取文件列表失败");
    } else if (type == kRequestTypeCollectFile) {
      postCollectResult("Fail");
    } else if (download) {
      reportDownloadFailure(std::nullopt);
      // Whatever the failed answer left at the destination goes, so that it cannot pass for the
      // document later.
      platform::FileManager::removeItemAtPath(request->downloadDestinationPath());
    } else {
      alertFailedRequestWithErrorMsg("请求失败");
    }
    return;
  }
  if (download) {
    if (auto d = delegate()) d->QZCloudAPIDidFinishedDownloadWithDownloadPath(*this, request->downloadDestinationPath());
    return;
  }
  // The answer names the user's documents: only its size goes to the log.
  debug("\nResponse:" + std::to_string(request->responseData().length()) + " bytes", __LINE__);
  if (type == kRequestTypeGetList) {
    auto info = fileListUserInfoFromAnswer(request->responseString());
    // A 200 whose body lacks either part is shown to the user just like a failed status, and no
    // notification is posted.
    if (!info) {
      alertFailedRequestWithErrorMsg("获取文件列表失败");
      return;
    }
    platform::NotificationCenter::defaultCenter().postNotification(kFileListNotification, nullptr, *info);
  } else if (type == kRequestTypeCollectFile) {
    postCollectResult("Success");
  }
}

void JXCloudClient::requestFailed(const std::shared_ptr<HttpRequest>& request) {
  auto self = shared_from_this();
  // As in requestFinished, a replaced request must not clear its successor.
  if (request == request_) request_.reset();
  std::optional<platform::Error> error = request->error();
  // The error may be absent; the log then shows "(null)" and code 0.
  debug("requestFailed:" + (error ? error->localizedDescription() : std::string("(null)")) + " - " +
            std::to_string(error ? error->code : 0),
        __LINE__);
  reportDownloadFailure(error);
}

void JXCloudClient::alertFailedRequestWithErrorMsg(const std::string& message) {
  // The log gets a fixed line; the message itself goes only to the user.
  debug("QZCloudAPI request failed.", __LINE__);
  platform::ui::AlertView::initWithTitleMessage("温馨提醒", message, {}, std::string("确定"), {})->show();
}
