/*
 * Builds on the download fixture to give attachment screens a working application around them:
 * configuration, strings, an open community database and a visible window. SetUp writes the
 * resources first and opens the database and window afterwards, and TearDown undoes this in
 * reverse before the base fixture stops. Tests then put a screen on the shared navigation stack
 * with push, and feed it records and statuses from the two builder methods.
 */
#include "AttachmentScreensFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "foundation/QZConfigurationContext.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/ui/Screen.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace downloads {
namespace {
// PROJECT_SOURCE_DIR must be set in the environment, since its value goes straight into a
// std::string. A file that can't be opened gives an empty string rather than an error.
std::string attachmentScreensProjectFile(const std::string& relative) {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}
}  // namespace

void AttachmentScreensTest::SetUp() {
  DownloadsTest::SetUp();
  // The configuration has to name the fake server's address, which exists only once the base SetUp
  // has run. It is written before the bundle reset and the cache clearing below, so lookups after
  // those find these values.
  writeResource("dazarur_conf.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>dazarur.pref.serverBaseURL</key><string>" + microblog_->baseURL() + "</string>"
                "<key>dazarur.deploy.oAuthConsumerKey</key><string>" + std::string(mbnet::kConsumerKey) + "</string>"
                "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" + std::string(mbnet::kConsumerSecret) +
                "</string><key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>"
                "</dict></plist>");
  for (const char* file : {"zh-Hans.lproj/Localizable.strings", "error.html"})
    writeResource(file, attachmentScreensProjectFile(std::string("app/resources/") + file));
  platform::Bundle::resetForTesting();
  QZConfigurationContext::getCurrentConfigurationContext()->clearAllCachedConfigurations();
  // A failed assertion leaves SetUp here, with nav_ and window_ still null.
  ASSERT_TRUE(QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109")));
  nav_ = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
  window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
  window_->setRootViewController(nav_);
  window_->makeKeyAndVisible();
  platform::ui::View::runLayoutPass();
}

void AttachmentScreensTest::TearDown() {
  window_.reset();
  nav_.reset();
  QZDBManager::sharedDBManager().close();
  DownloadsTest::TearDown();
}

void AttachmentScreensTest::push(const std::shared_ptr<platform::ui::ViewController>& screen) {
  // Without animation the screen is on top at once. The second layout pass picks up whatever the
  // screen changed while the run loop turned.
  nav_->pushViewControllerAnimated(screen, false);
  platform::ui::View::runLayoutPass();
  runFor(0.05);
  platform::ui::View::runLayoutPass();
}

std::shared_ptr<QZDownload> AttachmentScreensTest::downloadedDocument(const std::string& id, const std::string& name,
                                                                      const std::string& content) {
  auto d = record(id, name);
  d->maxByte = content.size();
  // The content goes to the record's own path before the record is marked as succeeded, so the
  // success state never precedes the file.
  EXPECT_TRUE(d->path && platform::Data::fromString(content).writeToFileAtomically(*d->path));
  d->downloadSucceed();
  return d;
}

std::shared_ptr<QZStatus> AttachmentScreensTest::statusWith(const std::string& id, const Value& attachments) {
  auto status = QZStatus::init();
  status->statusId = id;
  status->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
  for (const auto& a : attachments) {
    auto attachment = QZAttachment::init();
    // A missing key falls back to an empty text, or to 0 for the size. Note the key "fileName"
    // against the member filename.
    attachment->fileId = a.value("fileId", "");
    attachment->filename = a.value("fileName", "");
    attachment->url = a.value("url", "");
    attachment->fileSize = a.value("fileSize", 0LL);
    status->attachments->push_back(attachment);
  }
  return status;
}

std::string AttachmentScreensTest::text(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

}  // namespace downloads
