// The file service plugin's answers to the page, against the fake file server.
#include "FilesFixture.h"

#include "platform/net/Reachability.h"
#include "platform/web/CommandDelegate.h"
#include "plugins/BrenxFileServicePlugin.h"

using namespace filestest;
using platform::Value;
using platform::testing::FakeServer;
using platform::testing::runUntil;
using platform::web::CommandStatus;
using platform::web::InvokedCommand;
using platform::web::testing::RecordingCommandDelegate;

namespace {

// Each test hands the plugin an action with a callback id, as the page would, and reads back what
// the recording delegate kept under that id. An id is closed by its answer, so a test needs a
// fresh one for each call.
class FileServicePluginTest : public FilesTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, so the server is running and the configuration is written
    // before the plugin exists.
    FilesTest::SetUp();
    plugin = std::make_shared<BrenxFileServicePlugin>();
    plugin->setUpWith({}, delegate, {});
  }
  void call(const std::string& action, Value args, const std::string& id) {
    // This checks only that the plugin knows the action. The result comes later, under the id, and
    // is fetched with answerOf(). A failed assertion here leaves this helper, not the whole test.
    ASSERT_TRUE(plugin->execute(InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        std::move(args), id, "BrenxFileServicePlugin", action)));
  }
  // The one answer of `id`: OK, closing the callback, through the success-answer operation.
  Value answerOf(const std::string& id) {
    // An answer that does not come in time is recorded as a failure and null is returned, so the
    // code below does not index an empty list.
    EXPECT_TRUE(runUntil([&] { return !delegate->answersFor(id).empty(); })) << id;
    auto answers = delegate->answersFor(id);
    if (answers.empty()) return nullptr;
    // Failures pass through here as well: the plugin reports them with status OK, and the page
    // tells them apart by STATE.
    EXPECT_EQ(answers[0].status, CommandStatus::OK);
    EXPECT_FALSE(answers[0].keepCallback);
    EXPECT_TRUE(answers[0].successAnswer);
    return answers[0].message;
  }
  std::shared_ptr<RecordingCommandDelegate> delegate = RecordingCommandDelegate::init();
  std::shared_ptr<BrenxFileServicePlugin> plugin;
};

TEST_F(FileServicePluginTest, UploadThenDownloadBack) {
  std::string path = writeFile(document("note.txt"), "往返 round trip");
  // The page gives the number of days as text here and as a number in the next test; both forms
  // are accepted.
  call("startUpLoad", {"file://" + path, "30"}, "up");
  Value up = answerOf("up");
  ASSERT_TRUE(up.contains("fileUUID")) << up.dump();
  std::string id = up["fileUUID"].get<std::string>();
  // The whole object is compared, so an extra key would fail the test. The text "false" under
  // success is the same in a failure answer, so only STATE tells the two apart.
  EXPECT_EQ(up, Value({{"STATE", "upLoadSuccess"}, {"msg", "UPLOAD_SUCCESS_STATE"}, {"success", "false"},
                       {"fileUUID", id}}));
  // The plugin keeps the text it was given, while the server stores the result of
  // getExpireDay(30).
  EXPECT_EQ(plugin->expiryTime(), "30");
  EXPECT_EQ(files.fileOf(id)->expiredTime, sdk::Application::getExpireDay(30));

  call("startDownLoad", {id, "back.txt"}, "down");
  // The page gets the full path in the documents folder, not the name it asked for.
  EXPECT_EQ(answerOf("down"), Value({{"STATE", "downLoadSuccess"}, {"successInfo", document("back.txt")},
                                     {"Exception", "success"}}));
  EXPECT_EQ(contentsOf(document("back.txt")), "往返 round trip");

  call("getDownLoadFileSize", {id}, "size");
  // The length counts UTF-8 bytes, not characters: two Chinese characters of 3 bytes and 11 ASCII
  // bytes give "17".
  EXPECT_EQ(answerOf("size"), Value({{"fileLength", std::to_string(std::string("往返 round trip").size())}}));
}

TEST_F(FileServicePluginTest, UploadAnswersWithoutIdAndFailures) {
  files.server().on("POST", files.pathOf("upload"),
                    [](const FakeServer::Request&) { return FakeServer::json({{"success", true}}); });
  std::string path = writeFile(document("a.txt"), "a");
  call("startUpLoad", {path, 1}, "no-id");
  // An upload answered without an id is still a success; the fileUUID key is left out instead of
  // being sent as null.
  EXPECT_EQ(answerOf("no-id"), Value({{"STATE", "upLoadSuccess"}, {"msg", "UPLOAD_SUCCESS_STATE"}, {"success", "false"}}));

  files.server().on("POST", files.pathOf("multiUpload"),
                    [](const FakeServer::Request&) { return FakeServer::json({{"error", "full"}}, 500); });
  // Several paths travel as one text joined by colons. The same file may appear twice.
  call("startUpLoadFiles", {path + ":" + path, 2}, "multi");
  Value failed = answerOf("multi");
  EXPECT_EQ(failed["STATE"], "failure");
  EXPECT_EQ(failed["msg"], "failure");
  EXPECT_EQ(failed["success"], "false");
  EXPECT_TRUE(failed["Exception"].is_string() && !failed["Exception"].get<std::string>().empty());
  // Four keys in all, so a failure carries no fileUUID.
  EXPECT_EQ(failed.size(), 4u);
}

TEST_F(FileServicePluginTest, DownloadFailuresAndRefusedNames) {
  call("startDownLoad", {"no-such-id", "x.bin"}, "missing");
  Value missing = answerOf("missing");
  EXPECT_EQ(missing["STATE"], "failure");
  EXPECT_EQ(missing["successInfo"], "downLoad failure");
  EXPECT_TRUE(missing["Exception"].is_string());

  std::string id = files.addFile(kApp, "content");
  // A name that is given but is not text, such as 42 or an object, is refused like the ones with
  // path steps. Only a name left out falls back to a default.
  const std::vector<Value> names = {"", "../x", "a/b", "..", 42, Value::object()};
  for (size_t i = 0; i < names.size(); ++i) {
    call("startDownLoad", {id, names[i]}, "bad" + std::to_string(i));
    EXPECT_EQ(answerOf("bad" + std::to_string(i))["STATE"], "failure") << names[i].dump();
  }
  // The single request belongs to "no-such-id" above. The six refused names add none, so names are
  // checked before anything is sent.
  EXPECT_EQ(files.server().requestCount(files.pathOf("download")), 1u) << "only the first one was asked for";

  // A missing name is "temp".
  call("startDownLoad", {id}, "temp");
  EXPECT_EQ(answerOf("temp")["successInfo"], document("temp"));
}

TEST_F(FileServicePluginTest, TwoDownloadsInARowAnswerTheNewerCall) {
  std::string a = files.addFile(kApp, "first"), b = files.addFile(kApp, "second");
  // Both downloads run to the end, but answers go to the latest callback id, so the page never
  // hears about "one".
  call("startDownLoad", {a, "a.txt"}, "one");
  call("startDownLoad", {b, "b.txt"}, "two");
  // The recorder stays empty because nothing in this test calls service(), which is what registers
  // it as the delegate.
  ASSERT_TRUE(runUntil([&] { return recorder->downloads.empty() && delegate->answersFor("two").size() == 1 &&
                                    platform::FileManager::fileExistsAtPath(document("b.txt")); }));
  // The condition never holds, so this just runs the loop for 0.3 seconds and gives a late answer
  // the chance to show up.
  runUntil([] { return false; }, 0.3);
  EXPECT_TRUE(delegate->answersFor("one").empty());
  EXPECT_EQ(delegate->answersFor("two").size(), 1u) << "the second answer for a closed id is dropped";
  EXPECT_EQ(contentsOf(document("a.txt")), "first");
  EXPECT_EQ(contentsOf(document("b.txt")), "second");
}

TEST_F(FileServicePluginTest, SizesPrintTheWhole64BitNumber) {
  call("getUpLoadFileSize", {document("none.bin")}, "none");
  EXPECT_EQ(answerOf("none"), Value({{"fileLength", "0"}}));
  writeFile(document("six.bin"), "123456");
  call("getUpLoadFileSize", {"file://" + document("six.bin")}, "six");
  EXPECT_EQ(answerOf("six"), Value({{"fileLength", "6"}}));

  // 5368709120 is 5 * 2^30. Cut to 32 bits it would read 1073741824, a believable but wrong size.
  files.server().on("GET", files.pathOf("querysize"),
                    [](const FakeServer::Request&) { return FakeServer::json({{"size", 5368709120LL}}); });
  call("getDownLoadFileSize", {"big"}, "big");
  EXPECT_EQ(answerOf("big"), Value({{"fileLength", "5368709120"}}));
  // 2147483648 is 2^31, one more than a signed 32-bit number can hold.
  EXPECT_EQ(BrenxFileServicePlugin::sizeAnswer(2147483648LL), Value({{"fileLength", "2147483648"}}));

  files.server().on("GET", files.pathOf("querysize"), [](const FakeServer::Request&) { return FakeServer::statusOnly(404); });
  call("getDownLoadFileSize", {"gone"}, "gone");
  EXPECT_EQ(answerOf("gone"), Value({{"fileLength", "0"}})) << "a failed query reads like an empty file";
}

TEST_F(FileServicePluginTest, WifiIsTrueOnlyOnWifi) {
  call("isWifiConnect", Value::array(), "first");
  EXPECT_EQ(answerOf("first"), false) << "no status yet";
  // The network status arrives through the main queue, so it has to be drained before the next
  // question, here and after the change below.
  platform::testing::drainMainQueue();
  call("isWifiConnect", Value::array(), "wifi");
  EXPECT_EQ(answerOf("wifi"), true);
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWWAN);
  platform::testing::drainMainQueue();
  call("isWifiConnect", Value::array(), "cell");
  EXPECT_EQ(answerOf("cell"), false);
}

// Page arguments of every type reach the service without harm.
TEST_F(FileServicePluginTest, ArgumentsOfWrongTypes) {
  const std::vector<Value> args = {Value::array(), {nullptr, nullptr}, {42, "x"}, {Value::object(), Value::array()},
                                   {true, 1.5}, {"", -3}};
  int n = 0;
  for (const auto& a : args) {
    // Six argument lists times five actions make 30 calls. The list number in the id keeps them
    // apart, as in "startDownLoad3".
    for (const char* action : {"startUpLoad", "startUpLoadFiles", "startDownLoad", "getUpLoadFileSize",
                               "getDownLoadFileSize"})
      call(action, a, std::string(action) + std::to_string(n));
    ++n;
  }
  // Leaves half a second for work that the calls may have started in the background.
  runUntil([] { return false; }, 0.5);
  for (int i = 0; i < n; ++i) {
    // None of the lists names an existing file, so each local size reads "0". at(0) throws if an
    // answer is missing, which also fails the test.
    EXPECT_EQ(delegate->answersFor("getUpLoadFileSize" + std::to_string(i)).at(0).message, Value({{"fileLength", "0"}}));
  }
}

}  // namespace
