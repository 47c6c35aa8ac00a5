// Remote instructions: the fetch, the timed sequence on the manual clock and the data erase.
#include "CloudFixture.h"

#include "lorvist_common/net/InstructionsDataModel.h"
#include "lorvist_common/net/InstructionsService.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Data.h"

using namespace cloud;

namespace {

// Records each call with the manual clock's time since `origin`.
class RecordingDelegate : public InstructionsDelegate {
 public:
  // False stands for a delegate that lacks the start method: instructionsDidStart then returns
  // false and records nothing.
  explicit RecordingDelegate(bool implementsStart = true) : implementsStart_(implementsStart) {}
  struct Call {
    std::string what, text;
    double at;
    // Times are compared exactly, with no tolerance, so the expected ones must be moments the
    // clock really stops at, such as multiples of 0.5.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  double origin = 0;

  bool instructionsDidStart(const std::string& text) override {
    if (!implementsStart_) return false;
    // Set before the call is recorded, so the start itself stands at 0 and the calls after it
    // count from there. Each new list sets it again.
    origin = platform::Date::now().timeIntervalSince1970();
    add("start", text);
    return true;
  }
  void instructionsDidStartLogout(const std::string& t) override { add("startLogout", t); }
  void instructionsDidFinishLogout(const std::string& t) override { add("finishLogout", t); }
  void instructionsDidStartDataErase(const std::string& t) override { add("startErase", t); }
  void instructionsDidFinishDataErase(const std::string& t) override { add("finishErase", t); }
  void instructionsDidStartMessageTip(const std::string& t) override { add("startTip", t); }
  void instructionsDidFinishMessageTip(const std::string& t) override { add("finishTip", t); }
  void instructionsMessageAlert(const std::string& t) override { add("alert", t); }
  void instructionsDidFinish() override { add("finish", ""); }

 private:
  void add(const std::string& what, const std::string& text) {
    calls.push_back({what, text, platform::Date::now().timeIntervalSince1970() - origin});
  }
  bool implementsStart_;
};

class InstructionsServiceTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    // From here on the sequence moves only when a test advances the clock, so the service is made
    // after the switch.
    useManualClock();
    service = InstructionsService::init();
    delegate = std::make_shared<RecordingDelegate>();
    service->setDelegate(delegate);
  }
  // Runs the clock on in half seconds.
  void play(double seconds) {
    // Short steps let an instruction scheduled by an earlier one be recorded at its own time, not
    // at the end of one long jump. For example, play(3) makes six advances.
    for (double t = 0; t < seconds; t += 0.5) advance(0.5);
  }
  // Puts a document, the settings and the config on disk, so that an erase has something to remove
  // and a test without one has something to find again.
  void seedDevice() {
    ASSERT_TRUE(PUXFileManager::writeToFileFileName(std::string("keep me"), "notes.txt"));
    ASSERT_TRUE(PUXSetting::sharedSetting()->saveSetting());
    ASSERT_TRUE(PUXConfig::sharedConfig()->saveConfig());
  }
  std::shared_ptr<InstructionsService> service;
  std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(InstructionsServiceTest, NothingIsAskedWithoutCompanyOrUser) {
  // The plus turns each lambda into a plain function pointer, which gives the two a common type
  // for the list.
  for (auto clear : {+[] { PUXSetting::sharedSetting()->cust3gNo.clear(); },
                     +[] { PUXSetting::sharedSetting()->userName.clear(); }}) {
    auto settings = PUXSetting::sharedSetting();
    // Both names are set again in each pass, so that only the one being cleared is missing.
    settings->cust3gNo = "10109";
    settings->userName = "zhangsan";
    clear();
    service->run();
    platform::testing::runFor(0.1);
    EXPECT_EQ(cloudServer.server().requestCount("/3vav/instructions.action"), 0u);
  }
}

TEST_F(InstructionsServiceTest, AListPlaysAtItsTimesAndErasesAtOnce) {
  seedDevice();
  cloudServer.setInstructionsForUser(
      "zhangsan", {{"desc", "管理员指令"},
                   {"instructions",
                    {{{"code", 2}, {"desc", "退出登录"}},
                     {{"code", 3}, {"desc", "提示"}, {"extra", {{"msg", "请注意"}}}},
                     {{"code", 3}, {"desc", "警告"}, {"extra", {{"type", 1}, {"msg", "立即更新"}}}},
                     {{"code", 1}, {"desc", "清除数据"}}}}});
  service->run();
  // The first call is the start, and the clock has not been advanced yet, so what is checked below
  // happened before the first timed step.
  ASSERT_TRUE(runUntil([&] { return !delegate->calls.empty(); }));
  auto rec = *cloudServer.server().lastRequest("/3vav/instructions.action");
  EXPECT_EQ((*rec.json())["cust3gNo"], "10109");
  EXPECT_EQ((*rec.json())["userName"], "zhangsan");

  // The erase ran before any step: documents, settings and stored credentials are gone.
  EXPECT_FALSE(PUXFileManager::fileExistAtDocumentsDirectory("notes.txt"));
  // The erase stands last in the list and its step is announced only at 4.0, yet the data is
  // already gone here.
  EXPECT_EQ(PUXSetting::sharedSetting()->cust3gNo, "");
  EXPECT_EQ(PUXSetting::sharedSetting()->password, "");
  EXPECT_FALSE(PUXConfig::sharedConfig()->user());
  auto store = platform::CredentialStore::shared();
  EXPECT_FALSE(store->item(PUXSetting::kCredentialService, PUXConfig::kUserItem));
  EXPECT_FALSE(store->item(PUXSetting::kCredentialService, "password"));

  play(6);
  using C = RecordingDelegate::Call;
  // Each step begins 0.5 after the one before it has ended. Logout, tip and erase last 1.0 from
  // start to finish, while an alert is a single call. So the logout runs from 0.5 to 1.5, the tip
  // from 2.0 to 3.0, the alert comes at 3.5, and the list finishes at 5.5.
  EXPECT_EQ(delegate->calls, (std::vector<C>{{"start", "管理员指令", 0},
                                             {"startLogout", "退出登录", 0.5},
                                             {"finishLogout", "退出登录", 1.5},
                                             {"startTip", "请注意", 2.0},
                                             {"finishTip", "请注意", 3.0},
                                             {"alert", "立即更新", 3.5},
                                             {"startErase", "清除数据", 4.0},
                                             {"finishErase", "清除数据", 5.0},
                                             {"finish", "", 5.5}}));
}

TEST_F(InstructionsServiceTest, ADelegateWithoutTheStartGetsNothingAndNothingIsErased) {
  seedDevice();
  auto quiet = std::make_shared<RecordingDelegate>(false);
  service->setDelegate(quiet);
  cloudServer.setInstructionsForUser("zhangsan", {{"desc", "d"}, {"instructions", {{{"code", 1}, {"desc", "清除"}}}}});
  service->run();
  // This delegate records nothing, so the request is the only thing to wait for; the pause after
  // it gives the answer time to be read.
  ASSERT_TRUE(runUntil([&] { return cloudServer.server().requestCount("/3vav/instructions.action") == 1; }));
  platform::testing::runFor(0.3);
  play(3);
  EXPECT_TRUE(quiet->calls.empty());
  // The list held an erase, so the surviving document shows that erasing depends on the delegate
  // accepting the start.
  EXPECT_TRUE(PUXFileManager::fileExistAtDocumentsDirectory("notes.txt"));
  EXPECT_EQ(PUXSetting::sharedSetting()->cust3gNo, "10109");
  EXPECT_TRUE(PUXConfig::sharedConfig()->user());
}

TEST_F(InstructionsServiceTest, MessagesAreTipsUnlessTheirTypeIsOne) {
  using C = RecordingDelegate::Call;
  struct Case {
    // A null msg falls back to desc, type 1 makes an alert and type "2" a tip. Codes 9 and 0 and
    // an element that is no object take no time at all, so that list finishes at 0.5.
    Value instructions;
    std::vector<C> calls;
  } cases[] = {
      {{{{"code", 3}, {"desc", "说明"}, {"extra", {{"msg", nullptr}, {"type", 1}}}}},
       {{"start", "L", 0}, {"alert", "说明", 0.5}, {"finish", "", 1.0}}},
      {{{{"code", 3}, {"desc", "说明"}, {"extra", {{"type", "2"}}}}},
       {{"start", "L", 0}, {"startTip", "说明", 0.5}, {"finishTip", "说明", 1.5}, {"finish", "", 2.0}}},
      {{{{"code", 9}, {"desc", "x"}}, {{"code", 0}}, "not an instruction"}, {{"start", "L", 0}, {"finish", "", 0.5}}},
  };
  for (const auto& c : cases) {
    delegate->calls.clear();
    // Hands the list straight to the service, without a fetch.
    service->start(InstructionsDataModel::initWithDictionary({{"desc", "L"}, {"instructions", c.instructions}}));
    // Runs past the latest finish, at 2.0, so no step is left over for the next case.
    play(3);
    EXPECT_EQ(delegate->calls, c.calls) << c.instructions.dump();
  }
}

}  // namespace
