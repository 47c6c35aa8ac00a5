/*
 * Signs an account in to the messaging module and presents its screens over the web container once
 * the login succeeds. Control passes through the notification centre: getExtra registers its
 * handlers before it starts the login, so a success posted at once still finds them. What
 * notification presents depends on a mark kept in the user defaults and on a counter that lives
 * only as long as the process.
 */
#include "plugins/MyPlugin.h"

#include "module/DIVadovOduZedorida.h"
#include "module/iBrenx.h"
#include "module/ibrenxClients.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "shell/MyViewController.h"

using platform::Value;

namespace {

constexpr const char* kMyPluginTag = "MyPlugin";
constexpr const char* kLoginSucess = "loginSucess";
constexpr const char* kReturnTolast = "returnTolast";

// Not kept: every process starts again at 0 (so does a test's fresh start).
int& entryCounter() {
  static int count = 0;
  return count;
}
// Its initializer runs when the program loads and registers the reset; the value itself is never
// read.
[[maybe_unused]] const bool registered = [] {
  platform::testing::registerSingletonReset("MyPlugin.entryCounter", [] { entryCounter() = 0; });
  return true;
}();

}  // namespace

int MyPlugin::entryCount() { return entryCounter(); }

MyPlugin::MyPlugin() { registerAction("getExtra", &MyPlugin::getExtra); }

// The observers are registered under this raw pointer, so they must go before the object does.
MyPlugin::~MyPlugin() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void MyPlugin::getExtra(const Command& command) {
  // Every call observes again: a plugin called n times runs each handler n
  // times; the entry counter keeps the later runs from presenting.
  std::weak_ptr<MyPlugin> weak = std::static_pointer_cast<MyPlugin>(shared_from_this());
  auto& center = platform::NotificationCenter::defaultCenter();
  // The handler holds a weak pointer, so the notification centre does not keep the plugin alive.
  center.addObserver(this, kLoginSucess, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->notification(n);
  });
  center.addObserver(this, kReturnTolast, {}, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->QuitiBrenx();
  });

  const Value& arguments = command->arguments();
  // Set before the checks and before any login, because notification() reads the names from it.
  tempdic_ = std::make_shared<const Value>(Value{{"key", arguments}});
  const Value* name = arguments.is_array() && !arguments.empty() ? &arguments[0] : nullptr;
  if (!name || !name->is_string() || name->get<std::string>().empty()) {
    platform::log::error(kMyPluginTag, "getExtra needs the account name as its first argument");
    return;
  }
  if (DIVadovOduZedorida::hasPendingHandOver()) {
    // Another application handed a login over at launch: the module comes up
    // with its own sign-in screen, which signs that account in.
    platform::log::info(kMyPluginTag, "opening the messaging module with the login handed over at launch");
    // Called directly, not posted, so it runs once and for this object only.
    notification({std::string(kLoginSucess), {}, nullptr});
    return;
  }
  platform::log::info(kMyPluginTag, "opening the messaging module as " + name->get<std::string>());
  auto clients = ibrenxClients::init();
  clients->setNameDic(tempdic_);
  clients->loginWithUserName(name->get<std::string>());
}

void MyPlugin::notification(const platform::Notification&) {
  auto names = MyViewController::namesOf(tempdic_.get());
  auto container = viewController();
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (!defaults->objectForKey(kFirstEntryKey)) {
    // Only the presence of the mark is tested, so the key serves as its own value. It is written
    // on the first entry ever; later processes take the other branch.
    defaults->setObjectForKey(Value(kFirstEntryKey), kFirstEntryKey);
    auto root = iBrenx::shareInstance();
    root->setBackViewC(container);
    if (container) container->presentViewControllerAnimatedCompletion(root, true, nullptr);
    if (entryCounter() == 0) {
      auto holder = MyViewController::shareInstance();
      holder->setNameArry(names);
      if (container) container->presentViewControllerAnimatedCompletion(holder, true, nullptr);
    }
  } else if (entryCounter() == 0) {
    auto root = iBrenx::shareInstance();
    root->setBackViewC(container);
    // The first name is the account itself, so only a second one means there are persons to chat
    // with.
    if (names.size() > 1) root->getUserIdsByuserNameArry(names);
    if (container) container->presentViewControllerAnimatedCompletion(root, true, nullptr);
  }
  // Comes last, because both branches compare the counter with 0, and counts even when nothing was
  // presented.
  ++entryCounter();
}

void MyPlugin::QuitiBrenx() {
  auto container = viewController();
  if (!container || !container->presentedViewController()) return;
  MyViewController::dismissPresentedOf(container);
}
