/*
 * Checks the helpers that map directory codes to paths, find free file names, copy and measure
 * files, clear a user's cached data and build keys. The tests work on real files below the test's
 * own home, mostly in the folder that SetUp creates. Signed-in user and current company sit in
 * global managers and steer the per-user paths and keys, so TearDown clears both; a test that
 * needs a user has to sign in first.
 */
#include "foundation/QZUtility.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/ui/Application.h"
#include "support/PlatformTest.h"

#include <filesystem>
#include <fstream>

namespace {

namespace utilityFilesTestFs = std::filesystem;

class QZUtilityFilesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    folder_ = appHome() + "/files";
    utilityFilesTestFs::create_directories(folder_);
  }
  // The key test begins by expecting no current company, which holds only if earlier tests leave
  // none behind.
  void TearDown() override {
    signIn(std::nullopt);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(nullptr);
    PlatformTest::TearDown();
  }
  void signIn(const std::optional<std::string>& id) {
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(id);
  }
  // The stream is a temporary that closes at the end of the statement, so the contents are on disk
  // before the caller looks at the file.
  void touch(const std::string& name, const std::string& contents = "x") {
    std::ofstream(folder_ + "/" + name) << contents;
  }
  // Takes a bare name and passes the full path; the answer is again a bare name, without the
  // folder.
  std::optional<std::string> unique(const std::string& name) {
    return QZUtility::defaultUtility()->uniqueNameAtPath(folder_ + "/" + name);
  }
  std::string folder_;
};

TEST_F(QZUtilityFilesTest, DirectoryCodesByArea) {
  auto u = QZUtility::defaultUtility();
  const std::string caches = platform::AppHome::caches();
  // The second argument picks the area: 2 is the caches folder and 1 the documents folder. A code
  // is valid only in its own area, so 12 gives a path with 2 and nothing with 1. Passing false
  // asks for the path without creating the folder.
  EXPECT_EQ(u->searchDirectoryInDomainMaskNeedCreate(12, 2, false), platform::path::append(caches, "Pictures/Preview"));
  EXPECT_FALSE(u->searchDirectoryInDomainMaskNeedCreate(12, 1, false));
  EXPECT_EQ(u->searchDirectoryInDomainMaskNeedCreate(1, 1, false), platform::AppHome::documents());
  EXPECT_FALSE(u->searchDirectoryInDomainMaskNeedCreate(12, 3, false));
  EXPECT_FALSE(u->searchDirectoryInDomainMaskNeedCreate(99, 2, false));
  // Per-user codes need a signed-in user.
  for (unsigned code : {20u, 22u, 50u, 51u, 55u, 120u}) EXPECT_FALSE(u->searchDirectoryInDomainMaskNeedCreate(code, 2, true)) << code;
  signIn(std::string("u7"));
  // The user id is part of the path, so signing in as another user changes the answer: u7/Logs
  // here, u8 below.
  EXPECT_EQ(u->searchDirectoryInDomainMaskNeedCreate(55, 2, false), platform::path::append(caches, "u7/Logs"));
  signIn(std::string("u8"));
  EXPECT_EQ(u->searchDirectoryInDomainMaskNeedCreate(50, 2, false), platform::path::append(caches, "u8"));
}

// A free name comes back unchanged. Otherwise the first unused number goes in front of the
// extension: with a.txt, a(1).txt and a(2).txt present the answer is a(3).txt. A name without an
// extension gets the number at its end.
TEST_F(QZUtilityFilesTest, UniqueNamesCountUpInTheFolder) {
  EXPECT_EQ(unique("free.txt"), "free.txt");
  touch("a.txt");
  EXPECT_EQ(unique("a.txt"), "a(1).txt");
  touch("a(1).txt");
  touch("a(2).txt");
  EXPECT_EQ(unique("a.txt"), "a(3).txt");
  touch("b");
  EXPECT_EQ(unique("b"), "b(1)");
  EXPECT_FALSE(QZUtility::defaultUtility()->uniqueNameAtPath(std::nullopt));
}

// a(1).TXT uses up number 1 for a.txt even where the file system tells the two spellings apart, so
// the next name is a(2).txt.
TEST_F(QZUtilityFilesTest, UniqueNamesIgnoreTheCaseOfNumberedCopies) {
  touch("a.txt");
  touch("a(1).TXT");
  EXPECT_EQ(unique("a.txt"), "a(2).txt");
}

TEST_F(QZUtilityFilesTest, WithNineCopiesTheNameCarriesTheTime) {
  useManualClock(platform::Date(1420247107));  // 2015-01-03 09:05:07 in Shanghai
  touch("c.txt");
  // Takes c(1) to c(9). After nine copies there is no c(10); the current date and time, down to
  // the minute, go into the name instead.
  for (int n = 1; n <= 9; ++n) touch("c(" + std::to_string(n) + ").txt");
  EXPECT_EQ(unique("c.txt"), "c 2015-01-03 09:05.txt");
}

TEST_F(QZUtilityFilesTest, DuplicatesTakeAFreeName) {
  const std::string source = appHome() + "/source.txt";
  std::ofstream(source) << "hello";
  bool ok = false;
  // The returned name is the one chosen in the target folder: "source.txt" while it is free,
  // "source(1).txt" for the second copy.
  EXPECT_EQ(QZUtility::defaultUtility()->duplicateFileAtPathToPathSucceed(source, folder_, &ok), "source.txt");
  EXPECT_TRUE(ok);
  EXPECT_EQ(QZUtility::defaultUtility()->duplicateFileAtPathToPathSucceed(source, folder_, &ok), "source(1).txt");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(utilityFilesTestFs::exists(folder_ + "/source(1).txt"));
  EXPECT_FALSE(QZUtility::defaultUtility()->duplicateFileAtPathToPathSucceed(std::nullopt, folder_, &ok));
  EXPECT_FALSE(ok);
  // A missing source still gets a name back although nothing was copied, so a caller has to go by
  // the flag and not by the returned name.
  EXPECT_EQ(QZUtility::defaultUtility()->duplicateFileAtPathToPathSucceed(appHome() + "/none.txt", folder_, &ok),
            "none.txt");
  EXPECT_FALSE(ok);
}

// The folder's size is the sum of the files at any depth: 10 bytes in "one" and 32 in
// "deep/er/two" make 42, with nothing added for the folders themselves. A missing path counts as
// 0.
TEST_F(QZUtilityFilesTest, FileSizesAddUpThroughFolders) {
  touch("one", std::string(10, 'a'));
  utilityFilesTestFs::create_directories(folder_ + "/deep/er");
  std::ofstream(folder_ + "/deep/er/two") << std::string(32, 'b');
  auto u = QZUtility::defaultUtility();
  EXPECT_EQ(u->fileSizeForPath(folder_), 42u);
  EXPECT_EQ(u->fileSizeForPath(folder_ + "/one"), 10u);
  EXPECT_EQ(u->fileSizeForPath(folder_ + "/missing"), 0u);
}

TEST_F(QZUtilityFilesTest, SignOutRemovesOnlyTheUsersFolder) {
  signIn(std::string("u9"));
  auto u = QZUtility::defaultUtility();
  std::vector<std::string> shared;
  // The folders are created here, so that finding them afterwards shows they survived. Each result
  // is dereferenced, which needs a code that gives a path.
  for (unsigned code : {10u, 23u, 140u, 110u}) shared.push_back(*u->searchDirectoryInDomainMaskNeedCreate(code, 2, true));
  const std::string qzweibo = platform::AppHome::caches() + "/qzweibo";
  utilityFilesTestFs::create_directories(qzweibo);
  auto logs = *u->searchDirectoryInDomainMaskNeedCreate(55, 2, true);
  // Code 120 needs a signed-in user, yet its folder is kept when the cached data goes; only the
  // folder named after the user id in caches is removed.
  auto uploads = *u->searchDirectoryInDomainMaskNeedCreate(120, 2, true);
  // Puts a file inside the user's folder, so the removal has to deal with a folder that isn't
  // empty.
  std::ofstream(logs + "/crash.txt") << "x";
  u->removeAllCachedDataForCurrentUser();
  EXPECT_FALSE(utilityFilesTestFs::exists(platform::AppHome::caches() + "/u9"));
  for (const auto& path : shared) EXPECT_TRUE(utilityFilesTestFs::is_directory(path)) << path;
  EXPECT_TRUE(utilityFilesTestFs::is_directory(qzweibo));
  EXPECT_TRUE(utilityFilesTestFs::is_directory(uploads));
  // Nothing to remove, nobody signed in: no harm either way.
  u->removeAllCachedDataForCurrentUser();
  signIn(std::nullopt);
  u->removeAllCachedDataForCurrentUser();
  EXPECT_TRUE(utilityFilesTestFs::is_directory(shared[0]));
}

TEST_F(QZUtilityFilesTest, CompanyAndUserMakeTheKeys) {
  auto u = QZUtility::defaultUtility();
  EXPECT_FALSE(u->currentCompanyId());
  auto company = CompanyDataModel::init();
  company->setEid(std::string("3001"));
  QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
  signIn(std::string("u1"));
  EXPECT_EQ(u->currentCompanyId(), "3001");
  // The key is company id, user id and the given name joined by underscores, which keeps drafts of
  // different users and companies apart.
  EXPECT_EQ(u->companySpecifickey("draft"), "3001_u1_draft");

  auto a = QZUser::init();
  a->screenName = "张三";
  auto b = QZUser::init();
  b->screenName = "li";
  // Names are joined by a comma without a space. An empty list and a missing list both give no
  // value, not an empty string.
  EXPECT_EQ(u->userNamesByUsers(std::vector<std::shared_ptr<QZUser>>{a, b}), "张三,li");
  EXPECT_FALSE(u->userNamesByUsers(std::vector<std::shared_ptr<QZUser>>{}));
  EXPECT_FALSE(u->userNamesByUsers(std::nullopt));
}

TEST_F(QZUtilityFilesTest, TheApplicationIsActiveOnlyInTheForeground) {
  auto& app = platform::ui::Application::sharedApplication();
  app.launchWithOptions(nullptr);
  // Compares with the application's own state, so the check holds whether or not launching already
  // made it active. In the background the answer must be false.
  EXPECT_EQ(QZUtility::defaultUtility()->isActiveApplication(),
            app.applicationState() == platform::ui::ApplicationState::Active);
  platform::ui::testing::enterBackground(app);
  EXPECT_FALSE(QZUtility::defaultUtility()->isActiveApplication());
}

}  // namespace
