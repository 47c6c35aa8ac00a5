/*
 * Lets web pages upload, download and measure files through the shared file service. A transfer
 * action stores the page's callback id, then starts the service with this plugin as its delegate;
 * the service's later callback builds a dictionary and sends it to the stored id. The local file
 * size and the network check are answered within the action itself. Dictionary answers go out with
 * status OK even for failures, so a page has to read their content to learn the outcome.
 */
#include "plugins/BrenxFileServicePlugin.h"

#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "plugins/PluginConventions.h"
#include "sdk/Application.h"

using platform::Value;
using plugin_conventions::argument;
using plugin_conventions::intArgument;
using plugin_conventions::textArgument;

namespace {
constexpr const char* kBrenxFileServicePluginTag = "BrenxFileServicePlugin";

std::string localPathOf(const std::string& fileURL) {
  if (auto url = platform::URL::URLWithString(fileURL); url && url->scheme() == "file") return url->path();
  return fileURL;
}
}  // namespace

BrenxFileServicePlugin::BrenxFileServicePlugin() {
  registerAction("startUpLoad", &BrenxFileServicePlugin::startUpLoad);
  registerAction("startUpLoadFiles", &BrenxFileServicePlugin::startUpLoadFiles);
  registerAction("startDownLoad", &BrenxFileServicePlugin::startDownLoad);
  registerAction("getUpLoadFileSize", &BrenxFileServicePlugin::getUpLoadFileSize);
  registerAction("getDownLoadFileSize", &BrenxFileServicePlugin::getDownLoadFileSize);
  registerAction("isWifiConnect", &BrenxFileServicePlugin::isWifiConnect);
}

// Sets the delegate again on each use, because the service instance is shared and its callbacks
// must reach this plugin. The plugin must already be owned by a shared_ptr, or shared_from_this()
// fails.
std::shared_ptr<BrenxSDK_FileService> BrenxFileServicePlugin::service() {
  auto s = BrenxSDK_FileService::sharedInstance();
  s->setDelegate(std::dynamic_pointer_cast<BrenxFileServicePlugin>(shared_from_this()));
  return s;
}

void BrenxFileServicePlugin::startUpLoad(const Command& command) {
  // Stored before the service is called, so that a callback arriving during the call already finds
  // the right id.
  uploadCallbackId_ = command->callbackId();
  expiryTime_ = argument(*command, 1);
  service()->uploadWithFullPathExpireDay(textArgument(*command, 0), intArgument(*command, 1));
}

void BrenxFileServicePlugin::startUpLoadFiles(const Command& command) {
  uploadCallbackId_ = command->callbackId();
  service()->uploadFilesWithFullPathExpireDay(textArgument(*command, 0), intArgument(*command, 1));
}

void BrenxFileServicePlugin::startDownLoad(const Command& command) {
  downloadCallbackId_ = command->callbackId();
  Value name = argument(*command, 1);
  // A name given as anything but a text is no name (the service refuses
  // unsafe ones); a missing one becomes "temp".
  std::optional<std::string> fileName;
  if (name.is_string()) fileName = name.get<std::string>();
  else if (!name.is_null()) fileName = std::string();
  service()->downloadFileNameDirectory(textArgument(*command, 0), fileName, "Documents");
}

void BrenxFileServicePlugin::getUpLoadFileSize(const Command& command) {
  auto data = sdk::Application::getDataByFullFilePath(textArgument(*command, 0));
  // A file that yields no data is answered as "0", the same as an empty one.
  returnJavaScriptCallbackCallbackID(sizeAnswer(data ? static_cast<long long>(data->length()) : 0),
                                     command->callbackId());
}

void BrenxFileServicePlugin::getDownLoadFileSize(const Command& command) {
  // The length comes back through downloadFileLengthCallbackError, which answers to this id;
  // uploads and downloads keep ids of their own, so the three kinds of answer don't mix.
  downloadSizeCallbackId_ = command->callbackId();
  service()->getLengthOfServerFile(textArgument(*command, 0));
}

void BrenxFileServicePlugin::isWifiConnect(const Command& command) {
  bool wifi = service()->checkNetworkStatus() == 3;
  sendOk(command->callbackId(),
         platform::web::PluginResult::resultWithStatusMessageAsBool(platform::web::CommandStatus::OK, wifi));
}

// --- answers ---

Value BrenxFileServicePlugin::uploadSuccessAnswer(const std::optional<std::string>& fileUUID) {
  // "success" is the text "false" in this success answer too: pages read it so.
  Value v{{"STATE", "upLoadSuccess"}, {"msg", "UPLOAD_SUCCESS_STATE"}, {"success", "false"}};
  // Without an id the key is left out entirely rather than sent as null or empty text.
  if (fileUUID) v["fileUUID"] = *fileUUID;
  return v;
}

// "success" has the same text as in the upload success answer, so "STATE" is what tells the two
// apart.
Value BrenxFileServicePlugin::uploadFailureAnswer(const std::string& description) {
  return {{"STATE", "failure"}, {"msg", "failure"}, {"success", "false"}, {"Exception", description}};
}

Value BrenxFileServicePlugin::downloadSuccessAnswer(const std::string& localPath) {
  return {{"STATE", "downLoadSuccess"}, {"successInfo", localPath}, {"Exception", "success"}};
}

Value BrenxFileServicePlugin::downloadFailureAnswer(const std::string& description) {
  return {{"STATE", "failure"}, {"successInfo", "downLoad failure"}, {"Exception", description}};
}

// The size travels as text, not as a number: 2048 becomes {"fileLength": "2048"}.
Value BrenxFileServicePlugin::sizeAnswer(long long size) { return {{"fileLength", std::to_string(size)}}; }

bool BrenxFileServicePlugin::uploadStatusCallbackError(const std::optional<std::string>& fileUUID,
                                                       const std::optional<platform::Error>& error) {
  returnJavaScriptCallbackCallbackID(error ? uploadFailureAnswer(error->localizedDescription())
                                           : uploadSuccessAnswer(fileUUID),
                                     uploadCallbackId_);
  return true;
}

bool BrenxFileServicePlugin::downloadPathCallbackError(const std::string& fileURL,
                                                       const std::optional<platform::Error>& error) {
  // Success needs both no error and a non-empty URL. An empty URL without an error is answered as
  // a failure whose "Exception" is empty text.
  if (!error && !fileURL.empty())
    returnJavaScriptCallbackCallbackID(downloadSuccessAnswer(localPathOf(fileURL)), downloadCallbackId_);
  else
    returnJavaScriptCallbackCallbackID(downloadFailureAnswer(error ? error->localizedDescription() : ""),
                                       downloadCallbackId_);
  return true;
}

bool BrenxFileServicePlugin::downloadFileLengthCallbackError(long long size,
                                                             const std::optional<platform::Error>& error) {
  if (error) platform::log::warning(kBrenxFileServicePluginTag, "downloadFileLengthCallback  :" + error->localizedDescription());
  else platform::log::debug(kBrenxFileServicePluginTag, "fileLength" + std::to_string(size));
  // On an error the page gets "0" whatever size was passed; the description goes only to the log.
  returnJavaScriptCallbackCallbackID(sizeAnswer(error ? 0 : size), downloadSizeCallbackId_);
  return true;
}

// Progress is only logged; nothing is sent to the page until the transfer's final callback.
bool BrenxFileServicePlugin::downloadProgressCallback(float progress) {
  platform::log::debug(kBrenxFileServicePluginTag, "progress: " + std::to_string(progress) + ", ");
  return true;
}

void BrenxFileServicePlugin::returnJavaScriptCallbackCallbackID(const Value& dictionary,
                                                                const std::string& callbackId) {
  plugin_conventions::answerWithDictionary(*this, platform::web::CommandStatus::OK, dictionary, false, callbackId);
}

std::optional<platform::Data> BrenxFileServicePlugin::applicationDataFromFile(const std::string& resourceName) const {
  return sdk::Application::init()->applicationDataFromFile(resourceName);
}
