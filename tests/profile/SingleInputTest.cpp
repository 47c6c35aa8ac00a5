// The one-field edit screen: the name rule by bytes, the kinds' checks, the
// unchanged value, and the thread rename that waits for its answer.
#include "auth/QZSingleInputViewController.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using platform::testing::runFor;
using platform::ui::AlertView;
using platform::ui::ViewController;

// Loads a file from the source tree, so PROJECT_SOURCE_DIR must be set in the environment. A file
// that cannot be opened gives an empty string and no error.
std::string sourceText(const std::string& relative) {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Stands in for the screen underneath: it is both a view controller and the receiver of the edited
// values. It records what it is told and keeps the rename's completion, so the test decides when
// and how the answer comes.
class RecordingBase : public ViewController, public QZSingleInputBaseController {
 public:
  void updateUsername(const std::string& name) override { names.push_back(name); }
  bool updateDMThreadSubjectCompletedBlock(const std::string& subject, std::function<void(bool, bool)> done) override {
    subjects.push_back(subject);
    // The completion is kept and not called, which leaves the edit screen in its waiting state
    // until the test invokes pending.
    pending = std::move(done);
    return true;
  }
  std::vector<std::string> names, subjects;
  std::function<void(bool, bool)> pending;
};

class SingleInputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The string table has to be written before the bundle is reset, because the screens and the
    // expected texts both read their wording through the bundle.
    writeResource("zh-Hans.lproj/Localizable.strings", sourceText("app/resources/zh-Hans.lproj/Localizable.strings"));
    platform::Bundle::resetForTesting();
    base = std::make_shared<RecordingBase>();
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    nav = QZNavigationController2::initWithRootViewController(base);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // Alerts are closed here so that none left by a failed check is counted by the next test's
    // alerts().
    for (const auto& a : AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
    window->setRootViewController(nullptr);
    PlatformTest::TearDown();
  }
  std::shared_ptr<QZSingleInputViewController> open(unsigned type, const std::string& content,
                                                    std::shared_ptr<ViewController> baseController = nullptr) {
    // Without an explicit base controller the recorder is used. The block and the recorder are
    // separate channels, so a test can tell which of them received a value.
    auto screen = QZSingleInputViewController::initWithBaseViewControllerContentType(
        baseController ? baseController : std::static_pointer_cast<ViewController>(base), content, type);
    screen->setBlock([this](const std::string& text) { told.push_back(text); });
    nav->pushViewControllerAnimated(screen, false);
    // Gives the pushed screen time to appear, which the keyboard checks rely on.
    runFor(0.05);
    return screen;
  }
  bool shown(const std::shared_ptr<QZSingleInputViewController>& screen) { return nav->topViewController() == screen; }
  static std::vector<std::string> alerts() {
    std::vector<std::string> out;
    // Title and message are joined with a bar so that a whole alert can be compared as one string.
    for (const auto& a : AlertView::visibleAlerts()) out.push_back(a->title() + "|" + a->message());
    return out;
  }
  static std::string text(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

  std::shared_ptr<RecordingBase> base;
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<QZNavigationController2> nav;
  std::vector<std::string> told;
};

TEST_F(SingleInputTest, TheNameRuleCountsGb18030BytesAndAllowedCharacters) {
  // Two different problems can come back. White space, or an empty name, gives the blank key; a
  // wrong length or a forbidden character gives the tips key. "ab cd" is 5 bytes long and so
  // within the limits, which shows that its space alone is the problem.
  const std::string tips = QZSingleInputViewController::kUsernameTipsKey;
  const std::string blank = QZSingleInputViewController::kUsernameWhitespaceKey;
  // Lengths are in GB18030 bytes, where these Chinese characters take 2 and ASCII takes 1, and the
  // accepted range is 4 to 20. The last two names have a valid length, 4 + 4 = 8 and 2 + 3 = 5
  // bytes, so they are refused for their characters.
  struct Case {
    std::string name, problem;
  } cases[] = {
      {"张三", ""},                       // 4 bytes
      {"张", tips},                       // 2 bytes
      {"abc", tips},
      {"abcd", ""},
      {std::string(20, 'a'), ""},
      {std::string(21, 'a'), tips},
      {"一二三四五六七八九十", ""},       // 20 bytes
      {"一二三四五六七八九十一", tips},   // 22 bytes
      {"张_a.1", ""},
      {"ab cd", blank},
      {"ab\tcd", blank},
      {"ab\u3000cd", blank},              // ideographic space
      {"", blank},
      {"ab-cd", tips},
      {"abcd😀", tips},
      {"Ａbcd", tips},                    // full-width letter
  };
  for (const auto& c : cases) EXPECT_EQ(QZSingleInputViewController::usernameProblem(c.name), c.problem) << c.name;
  // Two bytes for the Chinese character and one for the letter make 3.
  EXPECT_EQ(QZSingleInputViewController::getToInt("张a"), 3u);
}

TEST_F(SingleInputTest, EachKindChecksItsValueAndHandsBackOnlyAGoodOne) {
  struct Case {
    unsigned type;
    std::string typed;
    std::string alert;  // "title|message", or "" when accepted
  } cases[] = {
      {1, "张 三", text("INVALID_USERNAME") + "|" + text("USERNAME_CAN_NOT_WITH_WHITESPACE")},
      {1, "a-b-c", text("INVALID_USERNAME") + "|" + text("USERNAME_INPUT_TIPS")},
      {1, "新名字", ""},
      {3, "12345", "无效的手机号码|请输入正确的手机号码"},
      {3, "13800000001", ""},
      {4, "someone@host", "无效的电子邮箱地址|请输入正确的电子邮箱地址"},
      {4, "someone@host.com", ""},
  };
  for (const auto& c : cases) {
    // Both records grow across the cases, so they are emptied to let each round see only its own
    // calls.
    told.clear();
    base->names.clear();
    // The starting value differs from each typed one, so the save cannot take the path for an
    // unchanged value.
    auto screen = open(c.type, "old");
    EXPECT_EQ(screen->navigationItem()->title(), QZSingleInputViewController::titleForType(c.type));
    screen->inputTextField()->setText(c.typed);
    screen->doSave();
    runFor(0.05);
    if (c.alert.empty()) {
      EXPECT_TRUE(alerts().empty()) << c.typed;
      EXPECT_FALSE(shown(screen)) << c.typed;
      EXPECT_EQ(told, std::vector<std::string>{c.typed});
      // The block hears about each accepted value, but the base controller is told only of a name,
      // type 1. Phone and mail changes reach the caller through the block alone.
      EXPECT_EQ(base->names, c.type == 1 ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    } else {
      EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
      EXPECT_TRUE(shown(screen)) << c.typed;
      EXPECT_EQ(screen->inputTextField()->text(), c.typed);
      EXPECT_TRUE(told.empty());
      EXPECT_TRUE(base->names.empty());
      // Closing the alert gives the field the keyboard again.
      screen->inputTextField()->resignFirstResponder();
      AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
      runFor(0.05);
      EXPECT_TRUE(screen->inputTextField()->isFirstResponder());
      // A refused value leaves the screen up, so it is removed by hand. An accepted one has
      // already closed itself.
      nav->popViewControllerAnimated(false);
    }
  }
}

TEST_F(SingleInputTest, AnUnchangedValueClosesWithoutAnyCheckOrCallAndAnUnknownTypeDoesNothing) {
  for (unsigned type : {1u, 2u, 3u, 4u}) {
    auto screen = open(type, "a b");  // would fail every check
    // The field still holds the text it was opened with, so the save closes the screen before any
    // check could raise an alert.
    screen->doSave();
    runFor(0.05);
    EXPECT_FALSE(shown(screen)) << type;
    EXPECT_TRUE(alerts().empty());
  }
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(base->names.empty());
  EXPECT_TRUE(base->subjects.empty());

  // The value is changed here, so the screen does not stay open merely for lack of an edit. With a
  // type it does not know, the save neither closes, warns nor reports.
  auto odd = open(7, "x");
  EXPECT_EQ(odd->navigationItem()->title(), "");
  odd->inputTextField()->setText("y");
  odd->doSave();
  runFor(0.05);
  EXPECT_TRUE(shown(odd));
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(told.empty());
}

TEST_F(SingleInputTest, TheReturnKeySavesAndTheFieldTakesTheKeyboardWhenShown) {
  auto screen = open(1, "旧名字");
  EXPECT_TRUE(screen->inputTextField()->isFirstResponder());
  EXPECT_EQ(screen->inputTextField()->text(), "旧名字");
  EXPECT_EQ(screen->inputTextField()->frame(), (platform::ui::Rect{20, 30, 280, 35}));
  platform::testing::saveSnapshot(window, "single_input_name");
  screen->inputTextField()->setText("新名字");
  // The false result keeps the text field from handling the key itself; the save has already been
  // started by this call.
  EXPECT_FALSE(screen->textFieldShouldReturn(*screen->inputTextField()));
  runFor(0.05);
  EXPECT_FALSE(shown(screen));
  EXPECT_EQ(base->names, std::vector<std::string>{"新名字"});
}

TEST_F(SingleInputTest, AThreadRenameWaitsForItsAnswer) {
  // Empty: rejected before any request.
  auto screen = open(2, "旧短邮");
  // An empty subject differs from the old one, so it gets past the unchanged test and reaches the
  // check for emptiness.
  screen->inputTextField()->setText("");
  screen->doSave();
  runFor(0.05);
  EXPECT_EQ(alerts(), std::vector<std::string>{"无效的短邮名|短邮名不能为空"});
  EXPECT_TRUE(base->subjects.empty());
  AlertView::visibleAlerts().front()->tapButtonAtIndex(0);

  struct Case {
    bool succeeded, cancelled;
    std::vector<std::string> alerts;
    bool stays;
  } cases[] = {{false, false, {"出错|更新短邮名失败"}, true}, {false, true, {}, true}, {true, false, {}, false}};
  for (const auto& c : cases) {
    screen->inputTextField()->setText("新短邮");
    screen->doSave();
    runFor(0.05);
    ASSERT_TRUE(base->pending);
    EXPECT_TRUE(shown(screen));  // waiting for the answer
    EXPECT_TRUE(alerts().empty());
    auto done = std::move(base->pending);
    // A moved-from std::function is not guaranteed to be empty. Clearing it makes the assertion in
    // the next round prove that a new request was made.
    base->pending = nullptr;
    done(c.succeeded, c.cancelled);
    runFor(0.05);
    EXPECT_EQ(alerts(), c.alerts);
    EXPECT_EQ(shown(screen), c.stays);
    // The failure alert is closed so that the next round starts with none on screen.
    for (const auto& a : AlertView::visibleAlerts()) a->tapButtonAtIndex(0);
  }
  // One request for each of the three answers; the empty subject before them added none.
  EXPECT_EQ(base->subjects.size(), 3u);
  EXPECT_TRUE(told.empty());  // the subject goes only to the base controller

  // A base controller that renames nothing: the screen stays, silent.
  auto plain = ViewController::init();
  auto other = open(2, "旧短邮", plain);
  other->inputTextField()->setText("新短邮");
  other->doSave();
  runFor(0.05);
  EXPECT_TRUE(shown(other));
  EXPECT_TRUE(alerts().empty());
}

}  // namespace
