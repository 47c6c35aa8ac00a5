// Showing a downloaded file: its name in Documents, the viewer and its preview.
#include "DevicePluginFixture.h"

#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"
#include "plugins/OpenDirPlugin.h"
#include "plugins/OpenDirViewController.h"
#include "sdk/Application.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

using namespace deviceplugins;
using platform::FileManager;
using platform::Value;
using platform::media::DocumentPreviewController;

namespace {

// Drives a real OpenDirPlugin through its openDir action and judges the result from two sides:
// which path the viewer reports, and what is left on disk. Sources are written outside Documents,
// so a copy made there can be told from the file it came from.
class DocumentViewerTest : public DevicePluginTest {
 protected:
  void SetUp() override {
    DevicePluginTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "run under xvfb-run";
    documents = sdk::Application::getDocumentDicPath();
    downloads = appHome() + "/Library/Caches/downloads";
    FileManager::createDirectoryAtPath(documents);
    FileManager::createDirectoryAtPath(downloads);
    attach(plugin);
  }
  // The default bytes start with the PDF mark, because a file opened as pdf without one gets a
  // notice and no page. A failed write is recorded without stopping the test, and the path is
  // returned either way.
  std::string download(const std::string& name, const std::string& content = "%PDF-1.4\n%%EOF\n") {
    std::string path = downloads + "/" + name;
    EXPECT_TRUE(platform::Data::fromString(content).writeToFileAtomically(path));
    return path;
  }
  // Runs the action with path, extension and base name, then waits for the viewer to settle on one
  // of its outcomes. The result is null if no viewer came up, so tests assert on it before using
  // it.
  std::shared_ptr<OpenDirViewController> open(const std::string& path, const std::string& ext, const std::string& base) {
    call(*plugin, "openDir", {path, ext, base});
    // Once it has appeared, the viewer shows a page, a preview or its alert.
    EXPECT_TRUE(platform::testing::runUntil([&] {
      // The viewer is looked up anew on each turn, since it is null until the plugin has presented
      // it, and being presented does not yet mean it has chosen what to show.
      auto viewer = presented<OpenDirViewController>();
      return viewer && (viewer->wv || viewer->previewController || viewer->alert());
    }));
    // An outcome can be there while the screen is still sliding in; closing it is left until that
    // is over.
    settle();
    return presented<OpenDirViewController>();
  }
  // Leaves through the back button as a user would, then clears any alert still up, so that the
  // next open in the same test starts from a container that presents nothing. Without a viewer the
  // tap is skipped and the wait ends at once.
  void closeViewer() {
    if (auto viewer = presented<OpenDirViewController>()) viewer->backButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
    ASSERT_TRUE(platform::testing::runUntil([&] { return container->presentedViewController() == nullptr; }));
    for (auto& alert : platform::ui::AlertView::visibleAlerts()) alert->tapButtonAtIndex(0);
    settle(0.1);
  }
  std::string documents, downloads;
  std::shared_ptr<OpenDirPlugin> plugin = std::make_shared<OpenDirPlugin>();
};

// Base name and extension joined by a dot decide the route. The source a1b2c3 is not called
// 合同.pdf, so it is moved to Documents under that name; 报告.PDF already equals base plus extension,
// so it stays in the downloads folder.
TEST_F(DocumentViewerTest, AFileIsCopiedIntoDocumentsUnderItsNameOrShownInPlace) {
  std::string source = download("a1b2c3");
  auto viewer = open(source, "pdf", "合同");
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->filePath, documents + "/合同.pdf");
  EXPECT_TRUE(FileManager::fileExistsAtPath(documents + "/合同.pdf"));
  EXPECT_FALSE(FileManager::fileExistsAtPath(source)) << "the source goes once the copy is made";
  // The plugin keeps hold of the viewer it presented, and it must be the same object the container
  // shows.
  EXPECT_EQ(plugin->passDelegate, viewer);
  ASSERT_TRUE(viewer->previewController);
  EXPECT_EQ(viewer->previewController->display(), DocumentPreviewController::Display::Web);
  EXPECT_EQ(viewer->previewController->currentPath(), documents + "/合同.pdf");
  closeViewer();

  // Already under its name: shown where it is, nothing copied or removed.
  std::string named = download("报告.PDF");
  viewer = open(named, "PDF", "报告");
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->filePath, named);
  EXPECT_TRUE(FileManager::fileExistsAtPath(named));
  EXPECT_FALSE(FileManager::fileExistsAtPath(documents + "/报告.PDF"));
  ASSERT_TRUE(viewer->previewController) << "PDF previews as pdf does";
  closeViewer();
}

// Documents already holds an x.txt, so f00d cannot be copied to that name. The older file must not
// be overwritten, and the source must not be removed, because the removal belongs to a copy that
// succeeded.
TEST_F(DocumentViewerTest, ACopyThatFailsKeepsTheSource) {
  ASSERT_TRUE(platform::Data::fromString("older").writeToFileAtomically(documents + "/x.txt"));
  std::string source = download("f00d", "newer");
  auto viewer = open(source, "txt", "x");
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(FileManager::fileExistsAtPath(source));
  EXPECT_EQ(viewer->filePath, source) << "the file the page asked for is shown";
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(documents + "/x.txt")->toString(), "older");
  closeViewer();
}

// Base name and extension both come from the page and both end up in a path, so either could steer
// the copy elsewhere. A refused name still opens a viewer, but on the source itself, with nothing
// copied or removed.
TEST_F(DocumentViewerTest, PageGivenNamesNeverLeaveDocumentsOrTakeUnlistedExtensions) {
  struct Case {
    const char* ext;
    const char* base;
  };
  // The first four go wrong in the base: a step upwards, a subfolder, an empty name and a bare
  // parent. The other three go wrong in the extension: one that is not listed, one that carries
  // path steps, and a mixed-case spelling, although pdf and PDF are both accepted.
  const Case cases[] = {{"pdf", "../escape"}, {"pdf", "a/b"}, {"pdf", ""}, {"pdf", ".."}, {"sh", "run"},
                        {"txt/../../x", "y"}, {"Pdf", "doc"}};
  // Every case gets a source name of its own, src0 to src6, so a source left by an earlier case
  // cannot pass for the present one.
  int n = 0;
  for (const Case& c : cases) {
    std::string source = download("src" + std::to_string(n++), "data");
    auto viewer = open(source, c.ext, c.base);
    ASSERT_TRUE(viewer) << c.ext << " " << c.base;
    EXPECT_TRUE(FileManager::fileExistsAtPath(source)) << c.ext << " " << c.base;
    EXPECT_EQ(viewer->filePath, source);
    closeViewer();
  }
  // Joined to Documents, ../escape plus .pdf would land one level above it.
  EXPECT_FALSE(FileManager::fileExistsAtPath(appHome() + "/escape.pdf"));
  // Counting the entries also catches a copy made under some altered name, which a check for the
  // expected names would miss.
  EXPECT_EQ(FileManager::contentsOfDirectoryAtPath(documents)->size(), 0u);
}

// Extensions are matched by exact spelling: pdf and PDF get a preview, Pdf gets an alert in its
// place.
TEST_F(DocumentViewerTest, AnUnlistedSpellingGetsTheAlertAndTheBackButtonStays) {
  auto viewer = open(download("q"), "Pdf", "q");
  ASSERT_TRUE(viewer);
  EXPECT_FALSE(viewer->previewController);
  EXPECT_FALSE(viewer->wv);
  ASSERT_TRUE(viewer->alert());
  EXPECT_EQ(viewer->alert()->title(), "亲，此格式的文件暂不支持哦");
  EXPECT_EQ(viewer->alert()->message(), "");
  ASSERT_EQ(viewer->alert()->numberOfButtons(), 1);
  EXPECT_EQ(viewer->alert()->buttonTitleAtIndex(0), "确定");
  viewer->alert()->tapButtonAtIndex(0);
  // Confirming the alert closes the alert alone. The viewer is still presented, so the back button
  // has to be there for closeViewer to get out.
  EXPECT_EQ(presented<OpenDirViewController>(), viewer) << "the empty viewer stays";
  EXPECT_EQ(viewer->backButton()->titleForState(platform::ui::kControlStateNormal), "返回");
  closeViewer();
}

// The first half runs under the fixture's own system version and turns the device both ways; the
// second sets the version to 6.1 and opens a new viewer, whose layout differs in the top offset
// and in how a turn exchanges the sides.
TEST_F(DocumentViewerTest, TheBarFollowsTheSystemVersionAndTheDevicesOrientation) {
  auto viewer = open(download("w.txt", "plain text"), "txt", "w");
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->v->frame(), platform::ui::Rect(0, 0, 640, 66));
  // The button's top of 20 and its height of 46 add up to 66, which is where the preview starts;
  // that leaves it 568 - 66 = 502 in height.
  EXPECT_EQ(viewer->backButton()->frame(), platform::ui::Rect(10, 20, 50, 46));
  ASSERT_TRUE(viewer->previewController);
  auto preview = viewer->previewController->view();
  EXPECT_EQ(preview->frame(), platform::ui::Rect(0, 66, 320, 568 - 66));

  // The first turn arrives as a notification and the later ones as direct calls, so both the
  // subscription and the handler are covered.
  platform::NotificationCenter::defaultCenter().postNotification(OpenDirViewController::kOrientationDidChangeNotification,
                                                                 {}, Value{{"orientation", 3}});
  EXPECT_TRUE(viewer->v->isHidden());
  EXPECT_EQ(preview->frame(), platform::ui::Rect(0, 0, 320, 568));
  // Sent while the bar is hidden, so that a handler treating 5 as upright would show it again and
  // fail the next check.
  viewer->onDeviceOrientationChange(5);  // face up: nothing
  EXPECT_TRUE(viewer->v->isHidden());
  viewer->onDeviceOrientationChange(1);
  EXPECT_FALSE(viewer->v->isHidden());
  EXPECT_EQ(preview->frame(), platform::ui::Rect(0, 66, 320, 568 - 66));
  closeViewer();

  // The previous viewer is closed before the version changes, so the 6.1 layout is checked on a
  // viewer opened under it: the button moves from 20 to 0 and the height shrinks from 66 to 46.
  auto facts = platform::device::Device::currentDevice().facts();
  facts.systemVersion = "6.1";
  platform::device::Device::currentDevice().setFacts(facts);
  viewer = open(download("v.docx", "PK"), "docx", "v");
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->backButton()->frame(), platform::ui::Rect(10, 0, 50, 46));
  EXPECT_EQ(viewer->v->frame().height(), 46);
  ASSERT_TRUE(viewer->previewController);
  EXPECT_EQ(viewer->previewController->display(), DocumentPreviewController::Display::Info)
      << "a word document shows its name and size";
  viewer->onDeviceOrientationChange(4);
  // The same 320 by 568 screen turned sideways becomes 568 by 320 here, while the earlier viewer
  // kept 320 by 568 when turned.
  EXPECT_EQ(viewer->previewController->view()->frame(), platform::ui::Rect(0, 0, 568, 320)) << "exchanged before 8";
  closeViewer();
}

// A gif is not handed to the preview controller. Its content starts at 66, the same offset the
// preview has below the bar.
TEST_F(DocumentViewerTest, MediaFilesShowBelowTheBar) {
  auto viewer = open(download("m.gif", "GIF89a"), "gif", "m");
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(viewer->wv);
  EXPECT_TRUE(viewer->wv->superview()) << "shown, under the bar";
  EXPECT_EQ(viewer->wv->frame().origin.y, 66);
  EXPECT_FALSE(viewer->previewController);
  closeViewer();
}

}  // namespace

namespace {

// The extension txt is a listed one, so the unsupported-format alert does not answer for these
// paths; the preview has to notice for itself that there is no regular file.
TEST_F(DocumentViewerTest, APathThatNamesNoFileSaysSoInsteadOfShowingAFolder) {
  struct Case {
    const char* what;
    std::string path;
    std::string expected;
  };
  // The notice gains a second line with the last part of the path when that path names a file that
  // is gone. An empty path and an existing folder get the bare notice.
  const Case cases[] = {
      {"no path (the page's field left empty)", "", DocumentPreviewController::kNoFileText},
      {"a file that is gone", downloads + "/gone.txt", std::string(DocumentPreviewController::kNoFileText) + "\ngone.txt"},
      {"a folder", downloads, DocumentPreviewController::kNoFileText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto viewer = open(c.path, "txt", "");
    ASSERT_TRUE(viewer && viewer->previewController);
    auto preview = viewer->previewController;
    EXPECT_EQ(preview->display(), DocumentPreviewController::Display::Info);
    ASSERT_TRUE(preview->infoLabel());
    EXPECT_EQ(preview->infoLabel()->text(), c.expected);
    EXPECT_FALSE(preview->infoLabel()->isHidden());
    closeViewer();
  }
}

}  // namespace

namespace {

// Paths the user types on the page that lead out of the application's home:
// the file out there is copied or shown where it is, never removed or
// changed, and a link is followed only to a regular file.
TEST_F(DocumentViewerTest, AFileOutsideTheHomeIsCopiedOrShownAndStaysAsItWas) {
  namespace fs = std::filesystem;
  // The folder does not exist yet, which weakly_canonical allows. The result has no .. steps left,
  // so it can serve as the target of the links below.
  const std::string outside = fs::weakly_canonical(appHome() + "/../outside").string();
  FileManager::createDirectoryAtPath(outside + "/folder");
  auto write = [](const std::string& path, const std::string& text) {
    EXPECT_TRUE(platform::Data::fromString(text).writeToFileAtomically(path));
  };
  write(outside + "/notes", "notes of the user");
  write(outside + "/diary", "dear diary");
  write(outside + "/letter", "a letter");
  write(outside + "/named.txt", "already named");
  // Opening a pipe for reading blocks until someone writes to it, so a viewer that tried to read
  // this one would hang the test.
  ASSERT_EQ(::mkfifo((outside + "/pipe").c_str(), 0600), 0);
  fs::create_symlink(outside + "/letter", documents + "/letter");
  fs::create_symlink(outside + "/named.txt", documents + "/shown.txt");
  fs::create_symlink(outside + "/pipe", documents + "/pipe.txt");
  fs::create_symlink(outside + "/folder", documents + "/clip.gif");
  // Gives a path of .. steps from Documents to the outside folder, so that the diary is reached by
  // a path that begins inside the home.
  const std::string toOutside = fs::relative(outside, documents).string();

  const std::string noFile = DocumentPreviewController::kNoFileText;
  // The first three paths are not yet named base plus extension, so they are copied: notes with
  // txt becomes notes.txt in Documents. The last three already carry their name and are shown in
  // place, where the links to a pipe and to a folder must end in the notice.
  struct Case {
    std::string path, ext, base;
    std::string shown;     // the viewer's path
    std::string content;   // what the preview reads there; "" for the no-file notice
  } cases[] = {
      {outside + "/notes", "txt", "notes", documents + "/notes.txt", "notes of the user"},
      {documents + "/" + toOutside + "/diary", "txt", "diary", documents + "/diary.txt", "dear diary"},
      {documents + "/letter", "txt", "letter", documents + "/letter.txt", "a letter"},
      {documents + "/shown.txt", "txt", "shown", documents + "/shown.txt", "already named"},
      {documents + "/pipe.txt", "txt", "pipe", documents + "/pipe.txt", ""},
      {documents + "/clip.gif", "gif", "clip", documents + "/clip.gif", ""},
  };
  const std::map<std::string, std::string> before = {{"notes", "notes of the user"}, {"diary", "dear diary"},
                                                     {"letter", "a letter"}, {"named.txt", "already named"}};
  // Contents alone would not reveal a file rewritten with the same bytes, so the write times are
  // kept as well.
  std::map<std::string, fs::file_time_type> written;
  for (const auto& [name, text] : before) written[name] = fs::last_write_time(outside + "/" + name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto viewer = open(c.path, c.ext, c.base);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->filePath, c.shown);
    // A gif would normally be shown without the preview controller, but clip.gif leads to a folder
    // and has to fall back to the notice.
    EXPECT_FALSE(viewer->wv) << "a page of what no file holds";
    ASSERT_TRUE(viewer->previewController);
    auto preview = viewer->previewController;
    if (c.content.empty()) {
      EXPECT_EQ(preview->display(), DocumentPreviewController::Display::Info);
      ASSERT_TRUE(preview->infoLabel());
      EXPECT_EQ(preview->infoLabel()->text(), noFile);
    } else {
      EXPECT_EQ(preview->display(), DocumentPreviewController::Display::Web);
      EXPECT_EQ(platform::Data::dataWithContentsOfFile(c.shown)->toString(), c.content);
    }
    closeViewer();
    // Checked after every case and not once at the end, so a damaged file is reported under the
    // path that caused it.
    for (const auto& [name, text] : before) {
      auto data = platform::Data::dataWithContentsOfFile(outside + "/" + name);
      ASSERT_TRUE(data) << name << " is gone";
      EXPECT_EQ(data->toString(), text) << name;
      EXPECT_EQ(fs::last_write_time(outside + "/" + name), written[name]) << name;
    }
    EXPECT_TRUE(fs::is_fifo(outside + "/pipe"));
    EXPECT_TRUE(fs::is_directory(outside + "/folder"));
  }
  // is_symlink looks at the link itself, so this shows that the links were neither removed nor
  // replaced by what they point to.
  for (const char* link : {"letter", "shown.txt", "pipe.txt", "clip.gif"})
    EXPECT_TRUE(fs::is_symlink(documents + "/" + link)) << link;
  EXPECT_FALSE(fs::is_symlink(documents + "/letter.txt")) << "what the link leads to is copied, not the link";
}

// A file of a shown kind whose bytes are not of it (a ".pdf" that is no
// PDF) says it cannot be shown under its name, where the page's PDF viewer
// would open blank on nothing; a PDF, its mark a little past the start too,
// still goes to the page.
TEST_F(DocumentViewerTest, APdfThatIsNoPdfSaysItCannotBeShown) {
  // The mark may sit a little way in: 100 bytes before it still pass, 2000 do not. The empty file
  // stands for the shortest input, with no bytes to search.
  struct Case {
    const char* what;
    std::string bytes;
    bool shown;
  } cases[] = {
      {"a PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", true},
      {"a PDF with bytes before its mark", std::string(100, ' ') + "%PDF-1.7\n", true},
      {"generated bytes", std::string(4096, '\x5A'), false},
      {"an empty file", "", false},
      {"a mark too far in", std::string(2000, ' ') + "%PDF-1.4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The name already equals base plus extension, so the file is shown in place, and each case
    // overwrites the bytes of the one before.
    auto viewer = open(download("素材.pdf", c.bytes), "pdf", "素材");
    ASSERT_TRUE(viewer && viewer->previewController);
    auto preview = viewer->previewController;
    if (c.shown) {
      EXPECT_EQ(preview->display(), DocumentPreviewController::Display::Web);
    } else {
      EXPECT_EQ(preview->display(), DocumentPreviewController::Display::Info);
      ASSERT_TRUE(preview->infoLabel());
      // Here the file name comes first and the text second, the reverse of the notice for a file
      // that is gone.
      EXPECT_EQ(preview->infoLabel()->text(), std::string("素材.pdf\n") + DocumentPreviewController::kCannotShowText);
    }
    closeViewer();
  }
}

}  // namespace
