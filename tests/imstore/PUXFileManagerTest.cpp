/*
 * Checks the file helpers that work on paths relative to the Documents folder. Names go in
 * relative, are resolved inside that folder, and are refused when they lead out of it; the tests
 * confirm the effect on disk through FileManager or a direct read. The image helpers escape a name
 * into a single file and carry a date with it, and the resource copy keeps the old file aside
 * until the new one is in place.
 */
#include "support/PlatformTest.h"

#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"

namespace {

using platform::Data;
using platform::FileManager;

class PUXFileManagerTest : public PlatformTest {
 protected:
  std::string docs() { return platform::AppHome::documents(); }
  // A missing file gives a marker text, so it cannot be mistaken for an empty one.
  std::string read(const std::string& rel) {
    auto d = Data::dataWithContentsOfFile(docs() + "/" + rel);
    return d ? d->toString() : "<missing>";
  }
};

TEST_F(PUXFileManagerTest, RelativePathsStayInsideDocuments) {
  EXPECT_EQ(PUXFileManager::fileFullPathAtDocumentsDirectory("a/b.txt"), docs() + "/a/b.txt");
  // The last path ends in a sibling folder whose name begins with "Documents", which a plain
  // prefix comparison would let through.
  for (const char* escape : {"../x", "a/../../x", "/etc/passwd", "a/../../Documents2/x"}) {
    EXPECT_FALSE(PUXFileManager::fileFullPathAtDocumentsDirectory(escape)) << escape;
    EXPECT_FALSE(PUXFileManager::writeToFileFileName(std::string("x"), escape)) << escape;
    EXPECT_FALSE(PUXFileManager::deleteFileAtDocumentsDirectory(escape)) << escape;
    EXPECT_EQ(PUXFileManager::sizeOfFile(escape), 0u);
  }
  // This is where "../x" would have landed.
  EXPECT_FALSE(FileManager::fileExistsAtPath(appHome() + "/x"));
  EXPECT_FALSE(PUXFileManager::currentUserPathWithOpenId(".."));
  EXPECT_EQ(PUXFileManager::lorvistDBPathWithOpenId("u1"), docs() + "/lorvist/u1/jx.db");
}

TEST_F(PUXFileManagerTest, WritingReadingAndDeleting) {
  // A number is neither text nor data, so it is refused and leaves no file behind.
  EXPECT_FALSE(PUXFileManager::writeToFileFileName(platform::Value(5), "n.txt"));
  EXPECT_FALSE(PUXFileManager::fileExistAtDocumentsDirectory("n.txt"));
  EXPECT_TRUE(PUXFileManager::writeToFileFileName(platform::Value("中文"), "t.txt"));
  EXPECT_EQ(read("t.txt"), "中文");
  EXPECT_TRUE(PUXFileManager::writeToFileFileName(Data::fromString("bytes"), "b.bin"));
  EXPECT_EQ(PUXFileManager::sizeOfFile("b.bin"), 5u);
  // Cleared so that only the size query below can put an error in the log; a missing file is an
  // ordinary case with size 0.
  logs().clear();
  EXPECT_EQ(PUXFileManager::sizeOfFile("missing"), 0u);
  EXPECT_FALSE(logs().contains("Error"));
  EXPECT_FALSE(PUXFileManager::deleteFileAtDocumentsDirectory("missing"));
  EXPECT_TRUE(PUXFileManager::deleteFileAtDocumentsDirectory("t.txt"));
  PUXFileManager::lorvistPath();
  EXPECT_TRUE(PUXFileManager::writeToFileFileName(std::string("x"), "lorvist/keep.txt"));
  EXPECT_TRUE(PUXFileManager::fileExistAtLorvistPath("keep.txt"));
  EXPECT_TRUE(PUXFileManager::deleteAllFilesAtDocumentsDirectory());
  // The folder itself survives and is empty; its subfolder "lorvist" goes as well.
  EXPECT_EQ(FileManager::contentsOfDirectoryAtPath(docs())->size(), 0u);
}

TEST_F(PUXFileManagerTest, ImageNamesBecomeOneEscapedFileWithItsDate) {
  Data png = Data::fromString("not really a png");
  // An image that was never stored reports the start of 1970, so any real server date compares as
  // newer.
  EXPECT_EQ(PUXFileManager::imageModificationDateFolder("a/b?.png", std::string("logos")), "1970-01-01 00:00:00");
  EXPECT_TRUE(PUXFileManager::writeImageNameFolderUpdateTime(png, "a/b?.png", std::string("logos"),
                                                             std::string("2026-01-02 03:04:05")));
  // "/" becomes %2F and "?" becomes %3F, so the name makes one file and not a folder "a".
  EXPECT_TRUE(FileManager::fileExistsAtPath(docs() + "/logos/a%2Fb%3F.png"));
  EXPECT_TRUE(PUXFileManager::imageExistFolder("a/b?.png", std::string("logos")));
  EXPECT_EQ(PUXFileManager::imageModificationDateFolder("a/b?.png", std::string("logos")), "2026-01-02 03:04:05");
  EXPECT_FALSE(PUXFileManager::readImageFolder("a/b?.png", std::string("logos")));  // not decodable
  // Escaping leaves ".." as it is, so it has to be refused outright, as does a folder that climbs
  // out.
  EXPECT_FALSE(PUXFileManager::writeImageNameFolderUpdateTime(png, "..", std::nullopt, std::nullopt));
  EXPECT_FALSE(PUXFileManager::writeImageNameFolderUpdateTime(png, "x", std::string("../out"), std::nullopt));
}

TEST_F(PUXFileManagerTest, CopyingAResourceReplacesTheOldFileOnlyWhenTheCopyWorks) {
  writeResource("conf.plist", "new");
  platform::Bundle::setResourcesPath(resourcesPath());
  EXPECT_TRUE(PUXFileManager::resourcePathToDocumentsPathSkipBackup("conf.plist", true));
  EXPECT_EQ(read("conf.plist"), "new");
  // The second argument asks for the backup exclusion, which is kept as an extended attribute on
  // the copy.
  EXPECT_TRUE(FileManager::extendedAttribute(docs() + "/conf.plist", "com.apple.MobileBackup"));

  PUXFileManager::writeToFileFileName(std::string("old"), "conf.plist");
  // Different text from the first copy, so the read below shows which version arrived.
  writeResource("conf.plist", "newer");
  EXPECT_TRUE(PUXFileManager::resourcePathToDocumentsPathSkipBackup("conf.plist", false));
  EXPECT_EQ(read("conf.plist"), "newer");
  // The old file waits under this name during the copy and must be gone after success as well as
  // after a restore.
  EXPECT_FALSE(FileManager::fileExistsAtPath(docs() + "/conf.plist-backup"));

  // No such resource: the old file is back in place.
  PUXFileManager::writeToFileFileName(std::string("old"), "gone.plist");
  EXPECT_FALSE(PUXFileManager::resourcePathToDocumentsPathSkipBackup("gone.plist", false));
  EXPECT_EQ(read("gone.plist"), "old");
  EXPECT_FALSE(FileManager::fileExistsAtPath(docs() + "/gone.plist-backup"));
}

}  // namespace
