/*
 * Keeps one process-wide controller that presents module roots on request and dismisses them
 * again. Loading its view presents the first root and subscribes to two notifications; after that
 * "loginSucess" leads through notification and namesOf to CreatBtnclick, and "returnTolast" leads
 * to QuitiBrenx. The observers stay registered until the destructor removes them.
 */
#include "shell/MyViewController.h"

#include "module/iBrenx.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/ui/Image.h"

using platform::Value;

namespace {
constexpr const char* kMyViewControllerTag = "MyViewController";
constexpr const char* kMyViewControllerLoginSucess = "loginSucess";
constexpr const char* kMyViewControllerReturnTolast = "returnTolast";
}  // namespace

namespace {
std::shared_ptr<MyViewController>& myViewControllerShared() {
  static std::shared_ptr<MyViewController> instance;
  return instance;
}
// A test's fresh start is a new process.
[[maybe_unused]] const bool registered = [] {
  platform::testing::registerSingletonReset("MyViewController.shared", [] { myViewControllerShared().reset(); });
  return true;
}();
}  // namespace

std::shared_ptr<MyViewController> MyViewController::shareInstance() {
  if (!myViewControllerShared()) myViewControllerShared() = std::make_shared<MyViewController>();
  return myViewControllerShared();
}

// The observers capture a bare this, so they must be gone before the object is.
MyViewController::~MyViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Entries that are not texts are skipped: {"key": ["a", 5, "b"]} gives a and b. A null dictionary,
// a non-object or a missing list gives an empty vector.
std::vector<std::string> MyViewController::namesOf(const Value* nameDic) {
  std::vector<std::string> names;
  const Value* list = nameDic && nameDic->is_object() ? platform::find(*nameDic, "key") : nullptr;
  if (!list || !list->is_array()) return names;
  for (const Value& n : *list)
    if (n.is_string()) names.push_back(n.get<std::string>());
  return names;
}

void MyViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto image = platform::ui::Image::imageNamed(kBackgroundImageName))
    view()->setBackgroundColor(platform::ui::Color::colorWithPatternImage(image));
  // The stored names are put to use only here, so names set after the view has loaded open no
  // chat.
  CreatBtnclick(nameArry_);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kMyViewControllerLoginSucess, {}, [this](const platform::Notification& n) { notification(n); });
  center.addObserver(this, kMyViewControllerReturnTolast, {}, [this](const platform::Notification&) { QuitiBrenx(); });
}

void MyViewController::notification(const platform::Notification& n) {
  auto dic = n.object.as<const Value>();
  CreatBtnclick(namesOf(dic.get()));
}

void MyViewController::CreatBtnclick(const std::vector<std::string>& names) {
  auto root = iBrenx::init();
  creatChat_ = root;
  root->setBackViewC(sharedController());
  // A chat needs at least two names; with none or one the module is presented without opening one.
  if (names.size() > 1) root->getUserIdsByuserNameArry(names);
  presentViewControllerAnimatedCompletion(root, true, nullptr);
}

void MyViewController::QuitiBrenx() {
  if (!presentedViewController()) {
    platform::log::info(kMyViewControllerTag, "nothing presented to dismiss");
    return;
  }
  dismissViewControllerAnimatedCompletion(true, nullptr);
}
