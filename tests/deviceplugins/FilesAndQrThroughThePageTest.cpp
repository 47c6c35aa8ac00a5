// A real page with cordova.js uploads a file to the fake file server and
// downloads it back through the file plugin, then shows a text as a QR code
// and scans it back through the QR plugin.
#include "plugins/Plugins.h"

#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/PropertyList.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CodeReaderViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "platform/web/WebContainerViewController.h"
#include "sdk/Application.h"
#include "sdk/QRCodeEncoderDemoViewController.h"
#include "support/FakeFileServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::runUntil;

namespace {

// Each callback appends a pair of tag and message to window.seen, which is how the tests read
// answers that arrive later. Failures have tags of their own, so a failed call also ends the wait,
// and the check on the tag then reports it.
const char* kPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="cordova.js"></script>
<script>
window.seen = [];
function note(tag) { return function (m) { seen.push([tag, m]); }; }
function upload(path) { cordova.exec(note('up'), note('up-fail'), 'Files', 'startUpLoad', [path, 7]); }
function download(id, name) { cordova.exec(note('down'), note('down-fail'), 'Files', 'startDownLoad', [id, name]); }
function size(id) { cordova.exec(note('size'), note('size-fail'), 'Files', 'getDownLoadFileSize', [id]); }
function encode(text) { cordova.exec(note('encode'), note('encode-fail'), 'QR', 'encode', [text]); }
function scan() { cordova.exec(note('scan'), note('scan-fail'), 'QR', 'startQrCodeScan', []); }
document.addEventListener('deviceready', function () { seen.push(['ready', true]); }, false);
</script></head><body></body></html>)HTML";

// Runs plugins from the page's side: a test starts a page function by script, then polls
// window.seen until the answer has been appended. Entries stay in order of arrival, with the ready
// entry at index 0, so the first answer is at index 1.
class FilesAndQrThroughThePageTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "run under xvfb-run";
    // The server must be running before the plist is written, because its base URL goes in there.
    ASSERT_TRUE(files.start());
    std::string script = testsupport::cordovaScript(CORDOVA_JS_PATH);
    ASSERT_FALSE(script.empty()) << "cordova.js is missing: run scripts/web-deps.sh";
    writeResource("www/cordova.js", script);
    writeResource("www/index.html", kPage);
    writePlist("BrenxSDK.plist", {{"BrenxSDK_FileService_ServerURL", files.baseURL()}, {"BrenxAPPName", "demo"}});
    // The keys are the service names the page passes to cordova.exec, and the values name the
    // plugins that answer them.
    writePlist("hybrid.plist", {{"Plugins", {{"Files", "BrenxFileServicePlugin"}, {"QR", "BrenxQrCodeScanPlugin"}}}});
    registerPlugins();
    window = ui::Window::initWithFrame({0, 0, 320, 568});
    // The page, the script, both plists and the plugin registration are in place before the
    // container is made, so that they are there for it to load.
    container = web::WebContainerViewController::init();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    // Waits for deviceready, so that no test calls cordova.exec before the bridge is up.
    ASSERT_TRUE(runUntil([&] { return seen().size() >= 1; }, 10));
  }
  void writePlist(const std::string& name, const Value& v) {
    ASSERT_TRUE(PropertyList::write(v, PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  // Fetches the list as JSON text. Before the page's script has run, window.seen is undefined and
  // counts as an empty list; an empty result is read the same way, so polling can begin early.
  Value seen() {
    auto text = container->webView()->stringByEvaluatingJavaScriptFromString("JSON.stringify(window.seen || [])");
    return Value::parse(text.empty() ? "[]" : text);
  }
  void run(const std::string& js) { container->webView()->evaluateJavaScriptCompletion(js); }
  // The count includes the ready entry, so a first answer means waiting for 2.
  bool waitSeen(size_t n) { return runUntil([&] { return seen().size() >= n; }, 10); }
  // A dumped JSON string is also a JavaScript literal, with its quotes and backslashes escaped, so
  // a path or text can be pasted into a script.
  static std::string quoted(const std::string& s) { return Value(s).dump(); }

  platform::testing::FakeFileServer files;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<web::WebContainerViewController> container;
};

// One file makes the whole round: the id in the upload's answer is what the download and the size
// query ask for.
TEST_F(FilesAndQrThroughThePageTest, UploadAndDownloadBack) {
  std::string documents = sdk::Application::getDocumentDicPath();
  FileManager::createDirectoryAtPath(documents);
  std::string content(300000, 'q');
  ASSERT_TRUE(Data::fromString(content).writeToFileAtomically(documents + "/send.bin"));
  run("upload(" + quoted("file://" + documents + "/send.bin") + ")");
  ASSERT_TRUE(waitSeen(2));
  Value up = seen()[1];
  ASSERT_EQ(up[0], "up") << up.dump();
  EXPECT_EQ(up[1]["STATE"], "upLoadSuccess");
  EXPECT_EQ(up[1]["success"], "false");
  std::string id = up[1]["fileUUID"].get<std::string>();
  EXPECT_EQ(files.fileOf(id)->content, content);

  // The name differs from send.bin, so the comparison below cannot be met by the file that was
  // uploaded.
  run("download(" + quoted(id) + ", 'back.bin')");
  ASSERT_TRUE(waitSeen(3));
  EXPECT_EQ(seen()[2], Value({"down", {{"STATE", "downLoadSuccess"}, {"successInfo", documents + "/back.bin"},
                                       {"Exception", "success"}}}));
  EXPECT_EQ(Data::dataWithContentsOfFile(documents + "/back.bin")->toString(), content);

  run("size(" + quoted(id) + ")");
  ASSERT_TRUE(waitSeen(4));
  // The length comes back as text, equal to the 300000 bytes written at the start.
  EXPECT_EQ(seen()[3], Value({"size", {{"fileLength", "300000"}}}));
  // The size query's address and answer are per-request detail, below the
  // terminal's default level.
  for (const char* detail : {" urlStr ", "fileLength300000"}) {
    SCOPED_TRACE(detail);
    size_t lines = 0;
    for (const auto& entry : logs().entries())
      if (entry.message.find(detail) != std::string::npos) {
        ++lines;
        EXPECT_EQ(entry.level, log::Level::Debug);
      }
    // With no matching entry the level check above would never run, so the count makes sure that
    // the line was logged, and just once.
    EXPECT_EQ(lines, 1u);
  }
}

// The text holds characters with a meaning in URLs, so any escaping on the way into the code or
// back would show up as a difference.
TEST_F(FilesAndQrThroughThePageTest, EncodeThenScanTheText) {
  const std::string text = "lorvist:meeting?room=3&at=10:00";
  run("encode(" + quoted(text) + ")");
  // Encode sends the page no answer, so the presented screen is the sign that it worked.
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() != nullptr; }));
  auto screen = std::dynamic_pointer_cast<QRCodeEncoderDemoViewController>(container->presentedViewController());
  ASSERT_TRUE(screen);
  // Held in a local because the camera needs the image after the screen is closed.
  auto code = screen->imageView()->image();
  ASSERT_TRUE(code);
  // Gives the screen time to finish appearing before it is told to close; the shorter wait after
  // closing does the same before the scanner opens.
  runUntil([] { return false; }, 0.5);
  screen->closeButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
  runUntil([] { return false; }, 0.2);

  // The camera now looks at the shown code.
  media::CameraSource::setFrames({code}, 10);
  run("scan()");
  ASSERT_TRUE(waitSeen(2));
  // An answer from encode would have taken index 1, so this also shows that the scan was the first
  // to answer.
  EXPECT_EQ(seen()[1], Value({"scan", text}));
  // Nothing taps a button here: the scanner has to leave by itself once it has read the code.
  EXPECT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
  EXPECT_EQ(seen().size(), 2u) << "encode never answers";
}

}  // namespace
