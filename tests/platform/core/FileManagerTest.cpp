/*
 * Runs FileManager on real files and folders and reads the outcome back from disk. Refusals and
 * missing items show as false or as an empty optional, and the tests also check that a refused
 * call left the files as they were. The fixture gives each test an empty folder, and its helpers
 * take paths relative to that folder.
 */
#include "platform/core/FileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/xattr.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("files-" + std::to_string(::getpid()));
    // Clears what a run that stopped early may have left under the same process id.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const std::string& rel) const { return (root_ / rel).string(); }
  // The stream is a temporary, closed at the end of the statement, so the text is on file before
  // the next call. Parent folders must exist already, as a failed open goes unnoticed here.
  void write(const std::string& rel, const std::string& text) const { std::ofstream(at(rel)) << text; }
  std::string read(const std::string& rel) const {
    auto d = Data::dataWithContentsOfFile(at(rel));
    // The marker tells a missing file from an empty one, which would read as "".
    return d ? d->toString() : "<missing>";
  }
  fs::path root_;
};

}  // namespace

TEST_F(FileManagerTest, CreatesAndListsFolders) {
  ASSERT_TRUE(FileManager::createDirectoryAtPath(at("a/b/c")));
  EXPECT_TRUE(FileManager::createDirectoryAtPath(at("a/b/c")));  // already there is fine
  // With false, missing parents are not made: x does not exist, so x/y fails.
  EXPECT_FALSE(FileManager::createDirectoryAtPath(at("x/y"), false));
  write("a/one.txt", "12345");
  write("a/b/two.txt", "");

  bool isDirectory = false;
  EXPECT_TRUE(FileManager::fileExistsAtPath(at("a/b"), &isDirectory));
  EXPECT_TRUE(isDirectory);
  // isDirectory is still true from the call before, so the false below proves that it is written
  // for plain files too.
  EXPECT_TRUE(FileManager::fileExistsAtPath(at("a/one.txt"), &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_FALSE(FileManager::fileExistsAtPath(at("nothing")));

  // A file system lists entries in no fixed order, so an exact comparison needs sorted names. In
  // the deep listing a folder comes before what it holds.
  EXPECT_EQ(FileManager::contentsOfDirectoryAtPath(at("a")), (std::vector<std::string>{"b", "one.txt"}));
  EXPECT_EQ(FileManager::subpathsOfDirectoryAtPath(at("a")),
            (std::vector<std::string>{"b", "b/c", "b/two.txt", "one.txt"}));
  // With false only the folder's own two items come back, without those inside b.
  auto entries = FileManager::listDirectory(at("a"), false);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].attributes.type, FileType::Directory);
  EXPECT_EQ((*entries)[1].attributes.type, FileType::Regular);
  EXPECT_EQ((*entries)[1].attributes.size, 5u);
  EXPECT_FALSE(FileManager::contentsOfDirectoryAtPath(at("nothing")));
}

TEST_F(FileManagerTest, CopyMoveAndLinkNeverReplaceTheDestination) {
  write("src.txt", "source");
  write("dst.txt", "kept");
  EXPECT_FALSE(FileManager::copyItemAtPath(at("src.txt"), at("dst.txt")));
  // A bare POSIX rename would silently replace dst.txt, so a move has to refuse by itself when the
  // destination exists.
  EXPECT_FALSE(FileManager::moveItemAtPath(at("src.txt"), at("dst.txt")));
  EXPECT_FALSE(FileManager::linkItemAtPath(at("src.txt"), at("dst.txt")));
  EXPECT_EQ(read("dst.txt"), "kept");
  EXPECT_EQ(read("src.txt"), "source");

  ASSERT_TRUE(FileManager::copyItemAtPath(at("src.txt"), at("copy.txt")));
  ASSERT_TRUE(FileManager::linkItemAtPath(at("src.txt"), at("link.txt")));
  // Appending writes into the existing file. Had it put a new file in its place, link.txt would
  // keep the old text.
  FileManager::appendData(at("src.txt"), Data::fromString("+"));
  EXPECT_EQ(read("copy.txt"), "source");
  EXPECT_EQ(read("link.txt"), "source+");  // one file under two names
  ASSERT_TRUE(FileManager::moveItemAtPath(at("src.txt"), at("moved.txt")));
  EXPECT_FALSE(FileManager::fileExistsAtPath(at("src.txt")));
  EXPECT_EQ(read("moved.txt"), "source+");

  FileManager::createDirectoryAtPath(at("tree/inner"));
  write("tree/inner/f", "deep");
  ASSERT_TRUE(FileManager::copyItemAtPath(at("tree"), at("tree2")));
  EXPECT_EQ(read("tree2/inner/f"), "deep");
  // An existing folder is not merged into, any more than a file is replaced.
  EXPECT_FALSE(FileManager::copyItemAtPath(at("tree"), at("tree2")));
  EXPECT_FALSE(FileManager::copyItemAtPath(at("missing"), at("other")));
}

TEST_F(FileManagerTest, RemovesTreesAndReportsMissingItems) {
  FileManager::createDirectoryAtPath(at("t/u"));
  write("t/u/f", "x");
  EXPECT_TRUE(FileManager::removeItemAtPath(at("t")));
  EXPECT_FALSE(FileManager::fileExistsAtPath(at("t")));
  // Removing what is not there is a failure, unlike std::filesystem::remove_all, which just counts
  // nothing removed.
  EXPECT_FALSE(FileManager::removeItemAtPath(at("t")));
}

TEST_F(FileManagerTest, AttributesDatesAppendAndExtendedAttributes) {
  // The first append creates the file and the second adds to its end.
  EXPECT_TRUE(FileManager::appendData(at("log"), Data::fromString("ab")));
  EXPECT_TRUE(FileManager::appendData(at("log"), Data::fromString("cd")));
  EXPECT_EQ(read("log"), "abcd");

  // The quarter second shows that the fraction is kept. Doubles of this size are about 2.4e-7
  // apart, hence a tolerance of 1e-6 below.
  ASSERT_TRUE(FileManager::setModificationDate(at("log"), Date(1500000000.25)));
  auto attrs = FileManager::attributesOfItemAtPath(at("log"));
  ASSERT_TRUE(attrs);
  EXPECT_NEAR(attrs->modificationDate.timeIntervalSince1970(), 1500000000.25, 1e-6);
  EXPECT_EQ(attrs->size, 4u);
  EXPECT_FALSE(FileManager::attributesOfItemAtPath(at("none")));
  EXPECT_FALSE(FileManager::setModificationDate(at("none"), Date(0)));

  ASSERT_TRUE(FileManager::setExtendedAttribute(at("log"), "backup.skip", Data::fromString("\x01")));
  EXPECT_EQ(FileManager::extendedAttribute(at("log"), "backup.skip"), Data::fromString("\x01"));
  char raw[8] = {};
  // Linux keeps such attributes under the "user." prefix. Callers leave it out and FileManager
  // adds it; reading with the system call proves the stored name, and the result 1 is the value's
  // length.
  EXPECT_EQ(::getxattr(at("log").c_str(), "user.backup.skip", raw, sizeof raw), 1);
  EXPECT_TRUE(FileManager::removeExtendedAttribute(at("log"), "backup.skip"));
  EXPECT_FALSE(FileManager::extendedAttribute(at("log"), "backup.skip"));
}
