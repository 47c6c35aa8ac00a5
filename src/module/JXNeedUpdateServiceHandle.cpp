/*
 * Polls the IM server on a timer and spreads each answer to the parts of the app it concerns.
 * startTimer leads to checkUpdate, which sends the stored times; checkUpdateDidReceivedResult
 * drops stale or failed answers, lets readAnswer decide what is newer, then posts notifications
 * and starts fetches. A fetch stores its new time only after it succeeds, so a failed one is asked
 * for again by a later poll. needUpdateClient_ marks the running period: an answer counts only if
 * it comes from that client.
 */
#include "module/JXNeedUpdateServiceHandle.h"

#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/QZParamFetchManager.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXInitializationManager.h"
#include "module/QZPubAcctFetchManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"

using platform::Value;

namespace {
constexpr const char* kNeedUpdateServiceHandleTag = "JXNeedUpdateServiceHandle";

std::optional<std::string> needUpdateServiceHandleTextAt(const Value& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string signedInUserId() {
  auto user = PUXConfig::sharedConfig()->user();
  return user ? user->userId().value_or("") : "";
}
}  // namespace

JXNeedUpdateServiceHandle::Answer JXNeedUpdateServiceHandle::readAnswer(const Value& data, const std::string& userId,
                                                                        const StoredTimes& stored) {
  Answer answer;
  if (!data.is_object() || userId.empty()) return answer;
  auto entry = data.find(userId);
  if (entry == data.end() || !entry->is_object()) return answer;
  const Value& mine = *entry;
  // Without a boolean flag the answer's default, false, stands.
  if (auto flag = mine.find(kFlagKey); flag != mine.end() && flag->is_boolean()) answer.needUpdate = flag->get<bool>();
  // Times compare as plain text; an empty stored time is earlier than any.
  if (auto time = needUpdateServiceHandleTextAt(mine, kAddressBookTimeKey); time && *time > stored.t9UpdateTime) answer.startInitialize = true;
  // Text order equals time order only for values of equal width: "0910" > "0905" holds, but "10" >
  // "9" does not, as '1' sorts before '9'. An equal time is not newer and starts nothing.
  if (auto time = needUpdateServiceHandleTextAt(mine, kParamTimeKey); time && *time > stored.paramFetchUpdateTime) answer.paramTime = time;
  if (auto change = mine.find(kPubAcctChangeKey); change != mine.end() && change->is_object()) {
    auto ids = change->find(kPubAcctIdsKey);
    auto time = needUpdateServiceHandleTextAt(*change, kLastUpdateTimeKey);
    if (ids != change->end() && ids->is_array() && !ids->empty() && time) {
      // Ids may come as text or whole numbers and leave as text; other types are skipped, so [42,
      // "a", null] gives "42" and "a".
      for (const Value& id : *ids) {
        if (id.is_string())
          answer.pubAcctIds.push_back(id.get<std::string>());
        else if (id.is_number_integer())
          answer.pubAcctIds.push_back(std::to_string(id.get<long long>()));
      }
      // The time is set only along with at least one usable id, so a set pubAcctTime alone tells
      // the caller to fetch.
      if (!answer.pubAcctIds.empty()) answer.pubAcctTime = time;
    }
  }
  return answer;
}

std::shared_ptr<JXNeedUpdateServiceHandle> JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle() {
  static auto* slot = new ResettableShared<JXNeedUpdateServiceHandle>("JXNeedUpdateServiceHandle");
  return slot->get([] { return std::make_shared<JXNeedUpdateServiceHandle>(); });
}

JXNeedUpdateServiceHandle::~JXNeedUpdateServiceHandle() {
  if (auto running = timer_.lock()) running->invalidate();
}

void JXNeedUpdateServiceHandle::startTimer() {
  // Ending the former timer first keeps a repeated start from leaving two running. The client
  // stays, so answers to earlier polls still count.
  if (auto running = timer_.lock()) running->invalidate();
  timer_.reset();
  checkUpdate();
  // The timer's block holds the handle weakly, so the timer does not keep it alive.
  std::weak_ptr<JXNeedUpdateServiceHandle> weak = shared_from_this();
  timer_ = platform::Timer::scheduledTimerWithTimeInterval(kPollInterval, true, [weak] {
    if (auto self = weak.lock()) self->checkUpdate();
  });
}

// May be called twice: the move leaves needUpdateClient_ null, so a second call has nothing to
// retire and the next checkUpdate makes a new client.
void JXNeedUpdateServiceHandle::cancelTimer() {
  if (auto running = timer_.lock()) running->invalidate();
  timer_.reset();
  // Polls still on their way end with the client; it may be the one
  // calling us now, so it goes on the next turn.
  if (auto retired = std::move(needUpdateClient_)) platform::dispatch::mainQueue().async([retired] {});
}

void JXNeedUpdateServiceHandle::checkUpdate() {
  const std::string userId = signedInUserId();
  if (userId.empty()) return;
  if (!needUpdateClient_)
    needUpdateClient_ = ContactClient::initWithTargetAction(
        shared_from_this(), puxAction(shared_from_this(), &JXNeedUpdateServiceHandle::checkUpdateDidReceivedResult,
                                      "checkUpdateDidReceived:result:"));
  auto setting = JXSetting::sharedSetting();
  needUpdateClient_->unreadCountWithUserIdsUpdatetimePubAcctUpdateTime({userId}, setting->updateTime,
                                                                       setting->pubAcctUpdateTime);
}

void JXNeedUpdateServiceHandle::checkUpdateDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                             const PUXConnectResult& result) {
  // After cancelTimer the member is null or a newer client, so a late answer from the old one
  // fails this test.
  if (!client || client != needUpdateClient_) return;
  if (client->hasError() || !result.envelope) return;
  const auto& envelope = result.envelope;
  if (!envelope->success()) {
    // Other refusals are passed over, and the timer simply polls again.
    if (envelope->errorCode() == kSignedOutErrorCode) signOutOnRefusal(envelope->error());
    return;
  }
  const Value& data = envelope->data();
  if (!data.is_object()) return;
  auto setting = JXSetting::sharedSetting();
  // The entry is looked up under the user signed in now, not the one at the time of the poll.
  Answer answer = readAnswer(data, signedInUserId(), {setting->t9UpdateTime, setting->paramFetchUpdateTime});
  auto& center = platform::NotificationCenter::defaultCenter();
  if (answer.needUpdate) center.postNotification(kNeedUpdateNotification);
  if (answer.startInitialize)
    JXInitializationManager::sharedInitializationManager()->startInitializeCompletionBlockFailedBlock(nullptr, nullptr);
  // The time is copied into the block because answer is gone by the time the fetch ends.
  if (answer.paramTime)
    QZParamFetchManager::sharedParamFetchManager()->startParamFetchCompletionBlock([time = *answer.paramTime](bool ok) {
      if (!ok) return;
      auto s = JXSetting::sharedSetting();
      s->paramFetchUpdateTime = time;
      (void)s->saveSetting();
    });
  if (answer.pubAcctTime) startPubAcctFetch(answer.pubAcctIds, *answer.pubAcctTime);
  // Posted even when readAnswer asked for nothing, and with the whole data rather than the user's
  // entry.
  center.postNotification(kUnreadCountNotification, platform::ObjectRef(shared_from_this()), data);
}

void JXNeedUpdateServiceHandle::signOutOnRefusal(const std::string& error) {
  // The alert goes with the screens; the terminal keeps why the session ended.
  platform::log::warning(kNeedUpdateServiceHandleTag, "the IM server refused the session's token, signing out: " + error);
  auto alert = platform::ui::AlertView::initWithTitleMessage("", error, {}, std::string(kAlertButton), {});
  alert->show();
  auto setting = PUXSetting::sharedSetting();
  setting->cust3gNo.clear();
  (void)setting->saveSetting();
  // Sign-out cancels the poll, which retires this client: answers still on
  // their way are dropped.
  DIVadovOduZedorida::getAppDelegate()->signOut();
  cancelTimer();
}

void JXNeedUpdateServiceHandle::startPubAcctFetch(const std::vector<std::string>& ids, const std::string& time) {
  QZPubAcctFetchManager::sharedPubAcctFetchManager()->startPubAcctFetchWithPubAcctIdsCompletionBlock(ids, [time](bool ok) {
    // checkUpdate sends this time with the next poll, so it must not move forward for accounts
    // that were not fetched.
    if (!ok) return;
    auto s = JXSetting::sharedSetting();
    s->pubAcctUpdateTime = time;
    (void)s->saveSetting();
  });
}
