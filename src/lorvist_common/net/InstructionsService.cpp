/*
 * Asks the server for instructions and turns the answer into a timed series of delegate calls. run
 * sends the request, instructionsDidReceivedResult drops failed or empty answers, and start lets
 * the delegate accept or refuse the list before startInstructions queues its steps. Each queued
 * step goes through after, then logs itself and looks up the weakly held delegate. Erasing is the
 * exception: it runs while the steps are still being queued.
 */
#include "lorvist_common/net/InstructionsService.h"

#include "foundation/NSDate+QZ_Additions.h"
#include "lorvist_common/net/InstructionsDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Timer.h"

using platform::Value;

namespace {

// The account's secrets in the credential store, beside the settings' own copies.
constexpr const char* kPasswordItem = "password";
constexpr const char* kAccessTokenItem = "accessToken";

void instructionsServiceInfo(const std::string& step) {
  // A time that cannot be formatted becomes empty text, so the step is still logged.
  std::string now = NSDate_QZ_Additions::formatWithFormatter(platform::Date::now(), "yyyy-MM-dd HH:mm:ss").value_or("");
  PUXLogger::sharedLogger()->infoInFileInLine(step + "," + now, "InstructionsService", __LINE__);
}

// The text of a message instruction: "msg" of its extras when present, else its own.
std::string messageText(const InstructionsCodeDataModel& instruction) {
  const Value* msg = PUXRecordReading::presentValue(instruction.extra(), "msg");
  if (!msg) return instruction.desc();
  return msg->is_string() ? msg->get<std::string>() : platform::textOf(*msg);
}

// Only the number 1 picks the alert. A missing type, or one that holds no number, makes the
// message a tip with a start and a finish step.
bool isAlert(const InstructionsCodeDataModel& instruction) {
  const Value* type = PUXRecordReading::presentValue(instruction.extra(), "type");
  if (!type || !PUXRecordReading::holdsNumberValue(*type)) return false;
  return platform::intOf(*type) == 1;
}

}  // namespace

std::shared_ptr<InstructionsService> InstructionsService::init() { return std::make_shared<InstructionsService>(); }

void InstructionsService::run() {
  auto settings = PUXSetting::sharedSetting();
  // Both values identify the account in the request, so nothing is sent while either is empty.
  if (settings->cust3gNo.empty() || settings->userName.empty()) return;
  // Built on the first run and reused afterwards. It cannot be built in a constructor, because
  // shared_from_this needs a shared_ptr that already owns the service.
  if (!clientCloud_)
    clientCloud_ = TesselClient::initWithTargetAction(
        shared_from_this(), puxAction(shared_from_this(), &InstructionsService::instructionsDidReceivedResult,
                                      "instructionsDidReceived:result:"));
  clientCloud_->instructionsWithCust3gNoUserName(settings->cust3gNo, settings->userName);
}

void InstructionsService::instructionsDidReceivedResult(const std::shared_ptr<TesselClient>& client,
                                                        const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  const Value& data = result.envelope->data();
  if (data.is_null()) return;
  auto list = InstructionsDataModel::initWithDictionary(data);
  // An answer without instructions ends here, so the delegate hears neither a start nor a finish
  // for it.
  if (list->instructions().empty()) return;
  start(list);
}

// The delegate's yes is the gate for everything that follows, the erase included. With no
// delegate, or with a no, the list is dropped and no step is queued.
void InstructionsService::start(const std::shared_ptr<InstructionsDataModel>& list) {
  auto d = delegate();
  if (!d || !list) return;
  if (!d->instructionsDidStart(list->desc())) return;
  startInstructions(list);
}

void InstructionsService::after(double delay, const char* step, std::function<void(InstructionsService&)> fn) {
  // The pending steps hold the service until they have run.
  auto self = shared_from_this();
  platform::performAfterDelay(this, step, delay, [self, fn = std::move(fn)] { fn(*self); });
}

// Lays the steps out one after another on a single time line. For an erase, a tip and an alert,
// the erase steps run at 0.5 and 1.5 seconds, the tip at 2.0 and 3.0, the alert at 3.5, and
// finishInstructions at 4.0. The list must not be null; start checks that.
void InstructionsService::startInstructions(const std::shared_ptr<InstructionsDataModel>& list) {
  instructionsServiceInfo("startInstructions");
  // The offset at which the last queued step runs; the next instruction is placed relative to it.
  double d = 0;
  for (const auto& instruction : list->instructions()) {
    if (!instruction) continue;
    // The lambdas below capture the text by value, so a delayed step does not depend on the list
    // still being alive.
    const std::string desc = instruction->desc();
    switch (instruction->code()) {
      case InstructionsCodeDataModel::kCodeDataErase:
        // Runs inside the loop and not through after, so the data is gone before any delegate
        // step, even when the erase stands last in the list.
        deleteAllFiles();
        after(d + 0.5, "startDataEraseInstruction", [desc](auto& s) { s.startDataEraseInstruction(desc); });
        after(d + 1.5, "finishDataEraseInstruction", [desc](auto& s) { s.finishDataEraseInstruction(desc); });
        d += 1.5;
        break;
      case InstructionsCodeDataModel::kCodeLogout:
        after(d + 0.5, "startLogoutInstruction", [desc](auto& s) { s.startLogoutInstruction(desc); });
        after(d + 1.5, "finishLogoutInstruction", [desc](auto& s) { s.finishLogoutInstruction(desc); });
        d += 1.5;
        break;
      case InstructionsCodeDataModel::kCodeMessage: {
        const std::string text = messageText(*instruction);
        if (isAlert(*instruction)) {
          after(d + 0.5, "messageAlertInstruction", [text](auto& s) { s.messageAlertInstruction(text); });
          // An alert has no finish step, so it moves the time line by 0.5 and not by 1.5.
          d += 0.5;
        } else {
          after(d + 0.5, "startMessageTipInstruction", [text](auto& s) { s.startMessageTipInstruction(text); });
          after(d + 1.5, "finishMessageTipInstruction", [text](auto& s) { s.finishMessageTipInstruction(text); });
          d += 1.5;
        }
        break;
      }
      // An unknown code queues nothing and leaves the offset alone, so it causes no gap between
      // its neighbours.
      default:
        break;
    }
  }
  // Comes half a second after the last step, or at 0.5 when no code was known, so an accepted list
  // still gets its finish.
  after(d + 0.5, "finishInstructions", [](auto& s) { s.finishInstructions(); });
}

// Like the other steps, it looks the delegate up when it runs: one that went away after the list
// started misses the call, while the log line is still written.
void InstructionsService::startLogoutInstruction(const std::string& text) {
  instructionsServiceInfo("startLogoutInstruction");
  if (auto d = delegate()) d->instructionsDidStartLogout(text);
}
void InstructionsService::finishLogoutInstruction(const std::string& text) {
  instructionsServiceInfo("finishLogoutInstruction");
  if (auto d = delegate()) d->instructionsDidFinishLogout(text);
}
void InstructionsService::startDataEraseInstruction(const std::string& text) {
  instructionsServiceInfo("startDataEraseInstruction");
  if (auto d = delegate()) d->instructionsDidStartDataErase(text);
}
void InstructionsService::finishDataEraseInstruction(const std::string& text) {
  instructionsServiceInfo("finishDataEraseInstruction");
  if (auto d = delegate()) d->instructionsDidFinishDataErase(text);
}
void InstructionsService::startMessageTipInstruction(const std::string& text) {
  instructionsServiceInfo("startMessageTipInstruction");
  if (auto d = delegate()) d->instructionsDidStartMessageTip(text);
}
void InstructionsService::finishMessageTipInstruction(const std::string& text) {
  instructionsServiceInfo("finishMessageTipInstruction");
  if (auto d = delegate()) d->instructionsDidFinishMessageTip(text);
}
void InstructionsService::messageAlertInstruction(const std::string& text) {
  instructionsServiceInfo("messageAlertInstruction");
  if (auto d = delegate()) d->instructionsMessageAlert(text);
}
void InstructionsService::finishInstructions() {
  instructionsServiceInfo("finishInstructions");
  if (auto d = delegate()) d->instructionsDidFinish();
}

void InstructionsService::deleteAllFiles() {
  PUXLogger::sharedLogger()->infoInFileInLine("delete all files", "InstructionsService", __LINE__);
  PUXFileManager::deleteAllFilesAtDocumentsDirectory();
  PUXSetting::sharedSetting()->clearSetting();
  auto config = PUXConfig::sharedConfig();
  config->clearConfig();
  // An erased device keeps no way back into the account: the user record
  // with its tokens and the stored secrets go too.
  config->setUser(nullptr);
  // Must follow clearConfig and setUser, so that the state being saved is the cleared one.
  config->saveConfig();
  auto store = platform::CredentialStore::shared();
  // An item that is not stored is skipped without an error. A failed removal is logged and the
  // loop goes on to the next item.
  for (const char* item : {kPasswordItem, kAccessTokenItem})
    if (store->item(PUXSetting::kCredentialService, item) && !store->removeItem(PUXSetting::kCredentialService, item))
      PUXLogger::sharedLogger()->errorInFileInLine("could not remove a stored secret", "InstructionsService", __LINE__);
}
