/*
 * Starts the chat module when the root view loads, and opens a chat from account names. Names go
 * to a ContactClient, whose answer readUserIdsAnswer sorts into nobody, one person or a group. A
 * person's chat opens directly; a group needs a second request, and createChatDidReceivedsResult
 * opens the chat from its answer. The clients are made on first use and kept. Markers in the user
 * defaults, such as "isCreatGroup", record the state along the way.
 */
#include "module/iBrenx.h"

#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"

using platform::Value;

namespace {

constexpr const char* kiBrenxTag = "iBrenx";
constexpr double kCreateFailedSeconds = 1.0;

// The shell makes module roots by this class's name.
[[maybe_unused]] const bool iBrenxRegistered = [] {
  // Each call of the factory makes a new root; it is not the object shareInstance keeps.
  ModuleRootRegistry::shared().registerClass<iBrenx>(ModuleRoot::kClassName, [] {
    return std::static_pointer_cast<ModuleRoot>(iBrenx::init());
  });
  return true;
}();

std::shared_ptr<platform::UserDefaults> iBrenxDefaults() { return platform::UserDefaults::standardUserDefaults(); }

// A missing key, a value of another type and a v that is no object all read as empty text.
std::string textAt(const Value& v, const char* key) {
  const Value* found = v.is_object() ? platform::find(v, key) : nullptr;
  return found && found->is_string() ? found->get<std::string>() : std::string();
}


}  // namespace

namespace {
std::shared_ptr<iBrenx>& iBrenxShared() {
  static std::shared_ptr<iBrenx> instance;
  return instance;
}
// A test's fresh start is a new process.
[[maybe_unused]] const bool sharedResets = [] {
  platform::testing::registerSingletonReset("iBrenx.shared", [] { iBrenxShared().reset(); });
  return true;
}();
}  // namespace

std::shared_ptr<iBrenx> iBrenx::shareInstance() {
  if (!iBrenxShared()) iBrenxShared() = init();
  return iBrenxShared();
}

void iBrenx::viewDidLoad() {
  ModuleRoot::viewDidLoad();
  auto d = iBrenxDefaults();
  d->setObjectForKey(Value("dismsss"), "isCreatGroup");
  d->setObjectForKey(Value("DisMissGroupDetail"), "isGroupDetail");
  d->setObjectForKey(Value("DimissMakeGroup"), "isMakeGroup");
  // Clear, not grey: the module's window covers this view while it is
  // presented, and on the way back (the shell's window in front again) a
  // ground here would fill the window over the page while it slides away.
  view()->setBackgroundColor(platform::ui::Color::clearColor());
  // The presenter is handed over before start, so the module has it when it begins.
  auto module = DIVadovOduZedorida::getAppDelegate();
  module->setBackViewC(backViewC());
  module->start();
}

void iBrenx::setFlog(int flag) {
  flog_ = flag;
  iBrenxDefaults()->setObjectForKey(Value(flag == 1 ? "return" : "disMiss"), kReturnKey);
}

// The names are stored even when the list is empty or the module was not shown yet; the request is
// sent only after both checks.
void iBrenx::getUserIdsByuserNameArry(const std::vector<std::string>& userNames) {
  Value names = Value::array();
  for (const auto& n : userNames) names.push_back(n);
  iBrenxDefaults()->setObjectForKey(names, kUserNamesKey);
  // Before the module was first shown the conversation list runs this
  // itself, from "username", when it first appears.
  if (!iBrenxDefaults()->objectForKey(kFirstEntryKey)) return;
  if (userNames.empty()) return;
  if (!getChatClient_) {
    // shared_from_this needs an owning shared_ptr, which init provides; a root made on the stack
    // would throw here.
    auto self = std::static_pointer_cast<iBrenx>(shared_from_this());
    getChatClient_ = ContactClient::initWithTargetAction(
        self, puxAction(self, &iBrenx::getUserIdsDidReceivedsResult, "getUserIdsDidReceiveds:result:"));
  }
  getChatClient_->ReceUserIdsByUserName(userNames);
}

// A comma decides the kind: "7" can only be a person, "7,8," gives a group of 7 and 8, "7," a
// group of one, and "," nothing, since empty pieces are dropped. Of "success" only the presence is
// tested.
iBrenx::UserIdsAnswer iBrenx::readUserIdsAnswer(const Value& data) {
  UserIdsAnswer answer;
  if (!data.is_object() || !platform::find(data, "success")) return answer;
  std::string ids = textAt(data, "userids");
  if (ids.empty()) return answer;
  if (ids.find(',') == std::string::npos) {
    // With userphones "x#$%1#$%Ann" the fields are "x", "1" and "Ann", so the person gets status
    // "1" and name "Ann".
    auto fields = platform::text::split(textAt(data, "userphones"), kPhonesSeparator);
    // One person: the status and the name must both be there.
    if (fields.size() < 3) return answer;
    answer.kind = UserIdsAnswer::kPerson;
    answer.person = PersonSimpleDataModel::initWithDictionary({{"id", ids}, {"status", fields[1]}, {"name", fields[2]}});
    return answer;
  }
  for (auto& id : platform::text::split(ids, ","))
    if (!id.empty()) answer.ids.push_back(id);
  if (!answer.ids.empty()) answer.kind = UserIdsAnswer::kGroup;
  return answer;
}

void iBrenx::getUserIdsDidReceivedsResult(const std::shared_ptr<ContactClient>& client,
                                          const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope) return;
  auto answer = readUserIdsAnswer(result.envelope->data());
  if (answer.kind == UserIdsAnswer::kNothing) {
    // Warned about only when the answer has "success"; without it the call ends silently.
    if (result.envelope->data().is_object() && platform::find(result.envelope->data(), "success"))
      platform::log::warning(kiBrenxTag, "the persons' answer names nobody to chat with");
    return;
  }
  // Replaces the idle value viewDidLoad wrote.
  iBrenxDefaults()->setObjectForKey(Value("isCreatGroup"), "isCreatGroup");
  if (answer.kind == UserIdsAnswer::kPerson) {
    if (auto jx = DIVadovOduZedorida::getAppDelegate()->JX()) jx->timelineToChatWithPerson(answer.person);
    return;
  }
  // Kept until createChatDidReceivedsResult, which writes it to the defaults once the group
  // exists.
  creator_ = iBrenxDefaults()->stringForKey("loginUserId");
  createChatWithPersons(answer.ids);
}

void iBrenx::createChatWithPersons(const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  wantCreateChatPersons_.clear();
  if (!createChatClient_) {
    auto self = std::static_pointer_cast<iBrenx>(shared_from_this());
    createChatClient_ = ContactClient::initWithTargetAction(
        self, puxAction(self, &iBrenx::createChatDidReceivedsResult, "createChatDidReceiveds:result:"));
  }
  Value list = Value::array();
  for (const auto& id : ids) list.push_back(id);
  // No share data is handed to the root here, so the group gets no theme.
  createChatClient_->creatGroupWithUserIdsGroupName(list, std::nullopt);
}

// Every failure test here ends in the visible box, while getUserIdsDidReceivedsResult returns
// without one.
void iBrenx::createChatDidReceivedsResult(const std::shared_ptr<ContactClient>& client,
                                          const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope || !result.envelope->success() ||
      !result.envelope->data().is_object()) {
    showCreateFailed();
    return;
  }
  auto group = GroupDataModel::initWithDictionary(result.envelope->data());
  if (creator_) iBrenxDefaults()->setObjectForKey(Value(*creator_), kCreatorKey);
  // Marked before the chat opens, since timelineToChatWithGroup receives this object.
  group->setIsNewGroup(true);
  if (auto jx = DIVadovOduZedorida::getAppDelegate()->JX()) jx->timelineToChatWithGroup(group);
}

void iBrenx::showCreateFailed() {
  // The root's own view lies under the module's window: the box goes on
  // that window, where it is seen.
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  auto host = window ? std::static_pointer_cast<platform::ui::View>(window) : view();
  auto box = platform::ui::Label::initWithFrame({0, 0, 120, 40});
  box->setText(kCreateFailedText);
  box->setTextAlignment(platform::ui::TextAlignment::Center);
  box->setTextColor(platform::ui::Color::whiteColor());
  box->setBackgroundColor(platform::ui::Color(0, 0, 0, 0.8));
  // Bounds, not frame, because a subview's centre is in the host's own coordinates: 320 by 480
  // gives (160, 240).
  auto bounds = host->bounds();
  box->setCenter({bounds.width() / 2, bounds.height() / 2});
  host->addSubview(box);
  // The timer holds the box weakly, so it does not keep alive a box whose host is already gone.
  std::weak_ptr<platform::ui::View> weak = box;
  platform::Timer::scheduledTimerWithTimeInterval(kCreateFailedSeconds, false, std::function<void()>([weak] {
    if (auto b = weak.lock()) b->removeFromSuperview();
  }));
}
