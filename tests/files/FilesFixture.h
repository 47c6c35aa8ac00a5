/*
 * Gives each test a running file server, a configuration that points at it and a record of what
 * the service calls back. A test gets the service through service(), which registers the recorder,
 * starts a transfer, and then runs the loop with one of the wait methods until enough callbacks
 * are in. The recorder's lists only grow during a test, so entries are read by position and waits
 * count from the start of the test.
 */
#pragma once
// The fake file server on loopback, the SDK configuration naming it, and a
// delegate that records the file service's callbacks.
#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/PropertyList.h"
#include "sdk/Application.h"
#include "sdk/BrenxSDK_FileService.h"
#include "support/FakeFileServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace filestest {

inline constexpr const char* kApp = "lorvist";

// Keeps callbacks in the order of their arrival and judges nothing, so the tests decide what
// counts as correct.
struct RecordingFileDelegate : BrenxSDK_FileServiceDelegate {
  struct Upload {
    // Both fields can be empty at once: the upload succeeded but the answer held no id.
    std::optional<std::string> fileUUID;
    std::optional<platform::Error> error;
  };
  struct Download {
    std::string fileURL;
    std::optional<platform::Error> error;
  };
  std::vector<Upload> uploads;
  std::vector<Download> downloads;
  std::vector<std::pair<long long, std::optional<platform::Error>>> sizes;
  std::vector<float> progress;
  // Set with |=, so one callback off the main thread keeps it true for the rest of the test.
  bool offMain = false;

  bool uploadStatusCallbackError(const std::optional<std::string>& id, const std::optional<platform::Error>& e) override {
    offMain |= !platform::isMainThread();
    uploads.push_back({id, e});
    return true;
  }
  bool downloadPathCallbackError(const std::string& url, const std::optional<platform::Error>& e) override {
    offMain |= !platform::isMainThread();
    downloads.push_back({url, e});
    return true;
  }
  bool downloadFileLengthCallbackError(long long size, const std::optional<platform::Error>& e) override {
    offMain |= !platform::isMainThread();
    sizes.emplace_back(size, e);
    return true;
  }
  bool downloadProgressCallback(float p) override {
    offMain |= !platform::isMainThread();
    progress.push_back(p);
    return true;
  }
};

class FilesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The order matters: the address is known only once the server has started, and the
    // configuration needs that address. The documents folder is created last, for the tests that
    // write into it.
    ASSERT_TRUE(files.start());
    configure(files.baseURL());
    documents = sdk::Application::getDocumentDicPath();
    platform::FileManager::createDirectoryAtPath(documents);
  }
  void configure(const std::string& url) {
    ASSERT_TRUE(platform::PropertyList::write({{"BrenxSDK_FileService_ServerURL", url}, {"BrenxAPPName", kApp}},
                                              platform::PropertyListFormat::XML, resourcesPath() + "/BrenxSDK.plist"));
  }
  std::shared_ptr<BrenxSDK_FileService> service() {
    auto s = BrenxSDK_FileService::sharedInstance();
    s->setDelegate(recorder);
    return s;
  }
  // Returns the path, so that a file can be written and used in one expression.
  std::string writeFile(const std::string& path, const std::string& content) {
    EXPECT_TRUE(platform::Data::fromString(content).writeToFileAtomically(path));
    return path;
  }
  std::string document(const std::string& name) const { return documents + "/" + name; }
  static std::string contentsOf(const std::string& path) {
    auto d = platform::Data::dataWithContentsOfFile(path);
    // A marker text instead of an empty string, so a missing file is not mistaken for an empty
    // one.
    return d ? d->toString() : std::string("<missing>");
  }
  // A partial download of `id` already on disk.
  void leavePartial(const std::string& name, const std::string& bytes, const std::string& id) {
    // The file has to exist before the attribute can be attached to it.
    writeFile(document(name), bytes);
    ASSERT_TRUE(platform::FileManager::setExtendedAttribute(document(name), BrenxSDK_FileService::kFileIdAttribute,
                                                            platform::Data::fromString(id)));
  }
  // n is the total since the test began, not the number still to come. The result is false when
  // the time runs out.
  bool waitUploads(size_t n = 1) { return platform::testing::runUntil([&] { return recorder->uploads.size() >= n; }); }
  bool waitDownloads(size_t n = 1) {
    return platform::testing::runUntil([&] { return recorder->downloads.size() >= n; });
  }
  bool waitSizes(size_t n = 1) { return platform::testing::runUntil([&] { return recorder->sizes.size() >= n; }); }

  static std::string pattern(size_t size) {
    std::string s(size, '\0');
    // i * 7 alone would repeat every 26 bytes and hide a shift of that length, so i / 251 moves
    // the letters on now and then. Indexes 0, 1 and 2 give a, h and o; index 251 gives (1757 + 1)
    // % 26 = 16, so q instead of p.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
  }

  platform::testing::FakeFileServer files;
  std::shared_ptr<RecordingFileDelegate> recorder = std::make_shared<RecordingFileDelegate>();
  std::string documents;
};

}  // namespace filestest
