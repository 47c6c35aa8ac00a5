#include "shell/MyViewController.h"

#include "module/iBrenx.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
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

MyViewController::~MyViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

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
  if (names.size() > 1) root->getUserIdsByuserNameArry(names);
  presentWhenSettled(root);
}

void MyViewController::presentWhenSettled(const std::shared_ptr<ModuleRoot>& root) {
  // An entry right after a way back meets the module still sliding out:
  // it is shown once that has finished, instead of being refused.
  if (isTransitioning()) {
    std::weak_ptr<MyViewController> weak = std::static_pointer_cast<MyViewController>(sharedController());
    platform::Timer::scheduledTimerWithTimeInterval(kSettleCheckSeconds, false, std::function<void()>([weak, root] {
      auto self = weak.lock();
      if (self && self->creatChat_ == root) self->presentWhenSettled(root);
    }));
    return;
  }
  // A root left on screen by an earlier entry goes first.
  if (presentedViewController() && presentedViewController() != root) dismissViewControllerAnimatedCompletion(false, nullptr);
  presentViewControllerAnimatedCompletion(root, true, nullptr);
}

void MyViewController::QuitiBrenx() {
  if (!presentedViewController()) {
    platform::log::debug(kMyViewControllerTag, "nothing presented to dismiss");
    return;
  }
  dismissPresentedOf(sharedController());
}

void MyViewController::dismissPresentedOf(const std::shared_ptr<platform::ui::ViewController>& presenter) {
  if (!presenter || !presenter->presentedViewController()) return;
  if (!presenter->isTransitioning()) {
    presenter->dismissViewControllerAnimatedCompletion(true, nullptr);
    return;
  }
  std::weak_ptr<platform::ui::ViewController> weak = presenter;
  platform::Timer::scheduledTimerWithTimeInterval(kSettleCheckSeconds, false, std::function<void()>([weak] {
    if (auto p = weak.lock()) dismissPresentedOf(p);
  }));
}
