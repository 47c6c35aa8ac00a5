/*
 * Asks for the company logo and stores the answer. run sends the company number with the time
 * saved for it; the callback decodes the image, writes the file and then saves the new time, which
 * the next run sends in turn. Both sides share the settings and the remembered company number.
 */
#include "lorvist_common/net/CustomerLogoDownloadService.h"

#include "lorvist_common/net/CustomerLogoDownloadDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Data.h"
#include "platform/core/Path.h"

using platform::Value;

std::shared_ptr<CustomerLogoDownloadService> CustomerLogoDownloadService::init() {
  return std::make_shared<CustomerLogoDownloadService>();
}

std::optional<std::string> CustomerLogoDownloadService::logoFileName(const std::string& cust3gNo) {
  // The number becomes part of a file name, so one that could lead out of the folder is refused.
  if (!platform::path::isSafeComponent(cust3gNo)) return std::nullopt;
  return std::string(kLogoFilePrefix) + "_" + cust3gNo;
}

void CustomerLogoDownloadService::run() {
  auto settings = PUXSetting::sharedSetting();
  if (settings->cust3gNo.empty()) return;
  // The client is created on the first run and reused. shared_from_this needs an object already
  // owned by a shared_ptr, as init returns; otherwise it throws std::bad_weak_ptr.
  if (!clientCloud_)
    clientCloud_ = TesselClient::initWithTargetAction(
        shared_from_this(), puxAction(shared_from_this(), &CustomerLogoDownloadService::customerLogoDownloadDidReceivedResult,
                                      "customerLogoDownloadDidReceived:result:"));
  requestedCust3gNo_ = settings->cust3gNo;
  // A company with no saved time is asked for with an empty string.
  const Value* time = platform::find(settings->logoUpdateTimes, settings->cust3gNo);
  clientCloud_->customerLogoDownloadWithCust3gNoLastUpdateTime(
      settings->cust3gNo, time && time->is_string() ? time->get<std::string>() : std::string());
}

void CustomerLogoDownloadService::customerLogoDownloadDidReceivedResult(const std::shared_ptr<TesselClient>& client,
                                                                        const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  if (result.envelope->data().is_null()) return;
  auto logo = CustomerLogoDownloadDataModel::initWithDictionary(result.envelope->data());
  if (logo->logo().empty()) return;
  auto bytes = platform::Data::fromBase64(logo->logo());
  auto name = logoFileName(requestedCust3gNo_);
  auto path = name ? PUXFileManager::fileFullPathAtDocumentsDirectory(*name) : std::nullopt;
  // The time is recorded only for a logo that is on disk, whole.
  if (!bytes || bytes->length() == 0 || !path || !bytes->writeToFileAtomically(*path)) {
    // The old time stays in the settings, so the next run asks with it again.
    PUXLogger::sharedLogger()->errorInFileInLine("company logo not stored", "CustomerLogoDownloadService", __LINE__);
    return;
  }
  auto settings = PUXSetting::sharedSetting();
  settings->logoUpdateTimes[requestedCust3gNo_] = logo->lastUpdateTime();
  settings->saveSetting();
}
