// The file service against the fake file server on loopback.
#include "FilesFixture.h"

#include "platform/core/Url.h"
#include "platform/device/Device.h"
#include "platform/net/Reachability.h"

using namespace filestest;
using platform::Value;
using platform::testing::FakeServer;

namespace {

using FileServiceTest = FilesTest;

// No test sets the address or the application name on the service directly: both come from the
// BrenxSDK.plist that configure() wrote during SetUp.
TEST_F(FileServiceTest, ConfigurationFeedsTheService) {
  auto s = BrenxSDK_FileService::sharedInstance();
  EXPECT_EQ(s->IP_Port(), files.baseURL());
  EXPECT_EQ(s->AppName(), kApp);
  EXPECT_EQ(s->appInfo()->sdk_name(), std::optional<std::string>("BrenxSDK_FileService"));
  // The same object each time. The service() helper relies on this, since it sets the delegate on
  // whatever sharedInstance() returns.
  EXPECT_EQ(BrenxSDK_FileService::sharedInstance(), s);
}

TEST_F(FileServiceTest, UploadSendsTheFieldsThenThePartAndHandsBackTheId) {
  std::string path = writeFile(document("report.txt"), "季度报告 quarterly");
  service()->uploadWithFullPathExpireDay("file://" + path, 7);
  ASSERT_TRUE(waitUploads());
  ASSERT_FALSE(recorder->uploads[0].error) << recorder->uploads[0].error->localizedDescription();
  ASSERT_TRUE(recorder->uploads[0].fileUUID);
  // Looks the file up on the server by the id the delegate received, which proves that the id
  // belongs to this very upload.
  auto stored = files.fileOf(*recorder->uploads[0].fileUUID);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->content, "季度报告 quarterly");
  EXPECT_EQ(stored->appName, kApp);

  auto request = files.server().lastRequest(files.pathOf("upload"));
  ASSERT_TRUE(request);
  // Checked before form[0] and form[1] are read. The form fields are kept in order, so the test
  // also fixes that appName goes before expiredTime.
  ASSERT_GE(request->form.size(), 2u);
  EXPECT_EQ(request->form[0], std::make_pair(std::string("appName"), std::string(kApp)));
  // The server does not see the number 7 but the expiry value that getExpireDay() makes of it.
  EXPECT_EQ(request->form[1], std::make_pair(std::string("expiredTime"), sdk::Application::getExpireDay(7)));
  const auto& part = request->files.at("file");
  EXPECT_EQ(part.fileName, "file://" + path) << "the caller's path text unchanged";
  EXPECT_EQ(part.contentType, "application/octet-stream");
  EXPECT_NE(request->header("Content-Type").find("boundary=Boundary+"), std::string::npos);
  EXPECT_NE(request->header("User-Agent").find("iPhone"), std::string::npos);
  // The flag covers all callbacks of the test so far, so it is read last.
  EXPECT_FALSE(recorder->offMain);
}

TEST_F(FileServiceTest, AnUnreadableFileIsNotSentAndNobodyHears) {
  service()->uploadWithFullPathExpireDay(document("missing.bin"), 1);
  // There is no callback to wait for, so the loop runs for a fixed time before the test checks
  // that nothing happened.
  platform::testing::runFor(0.3);
  EXPECT_EQ(files.server().requestCount(), 0u);
  EXPECT_TRUE(recorder->uploads.empty());
  // The log line is the only trace of this failure. A caller that waits for the delegate would
  // wait forever.
  EXPECT_TRUE(logs().contains("文件无法读取"));
}

TEST_F(FileServiceTest, MultiUploadNumbersThePartsInListOrder) {
  std::string a = writeFile(document("a.txt"), "AAA"), b = writeFile(document("b.txt"), "BBBB");
  // One text holds both paths, split at the colon. Parts are numbered from 1, so the first path
  // becomes "File1" and the second "File2".
  service()->uploadFilesWithFullPathExpireDay(a + ":" + b, 3);
  ASSERT_TRUE(waitUploads());
  auto request = files.server().lastRequest(files.pathOf("multiUpload"));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->files.size(), 2u);
  EXPECT_EQ(request->files.at("File1").fileName, a);
  EXPECT_EQ(request->files.at("File1").content, "AAA");
  EXPECT_EQ(request->files.at("File2").content, "BBBB");
  ASSERT_TRUE(recorder->uploads[0].fileUUID);
  // The server's answer for several files holds a comma, and the delegate gets it as one text, not
  // as a list.
  EXPECT_NE(recorder->uploads[0].fileUUID->find(','), std::string::npos);

  // One name through upload:files: still goes as a multi-upload with part 1.
  service()->uploadFiles(3, {"b.txt"});
  // The recorder is not cleared between steps, so the second wait asks for two uploads in total.
  ASSERT_TRUE(waitUploads(2));
  // The service keeps the names as they were given, without the folder.
  EXPECT_EQ(BrenxSDK_FileService::sharedInstance()->filesArray(), std::vector<std::string>{"b.txt"});
  request = files.server().lastRequest(files.pathOf("multiUpload"));
  EXPECT_EQ(request->files.size(), 1u);
  EXPECT_EQ(request->files.at("File1").fileName, b);
}

TEST_F(FileServiceTest, DownloadWritesIntoDocumentsUnderTheNameOrTemp) {
  // Patterned bytes rather than one repeated letter, so a lost or swapped piece of the 300000
  // shows in the comparison.
  std::string content = pattern(300000);
  std::string id = files.addFile(kApp, content);
  service()->downloadFileNameDirectory(id, std::string("plan.pdf"), "Documents");
  ASSERT_TRUE(waitDownloads());
  ASSERT_FALSE(recorder->downloads[0].error) << recorder->downloads[0].error->localizedDescription();
  // The delegate receives a file URL as text, not a plain path.
  EXPECT_EQ(recorder->downloads[0].fileURL, platform::URL::fileURLWithPath(document("plan.pdf")).absoluteString());
  EXPECT_EQ(contentsOf(document("plan.pdf")), content);
  auto request = files.server().lastRequest(files.pathOf("download"));
  EXPECT_EQ(request->target, files.pathOf("download") + "?fileUUID=" + id + "&appName=" + kApp);
  EXPECT_FALSE(request->hasHeader("Range")) << "nothing was there to resume";
  ASSERT_FALSE(recorder->progress.empty());
  // However many steps were reported, the last one has to be exactly full.
  EXPECT_FLOAT_EQ(recorder->progress.back(), 1.0f);

  // Without a name the file is called "temp". The directory argument has no effect: the file still
  // lands in the documents folder.
  service()->downloadFileNameDirectory(id, std::nullopt, "ignored");
  ASSERT_TRUE(waitDownloads(2));
  EXPECT_EQ(contentsOf(document("temp")), content);
  EXPECT_FALSE(recorder->offMain);
}

TEST_F(FileServiceTest, ResumeAsksForTheRestAndAppendsTheRangeAnswer) {
  std::string content = pattern(200000);
  std::string id = files.addFile(kApp, content);
  const size_t n = 75000;
  // The first 75000 of 200000 bytes are on disk and marked with the same id. The mark is what
  // allows the download to resume.
  leavePartial("part.bin", content.substr(0, n), id);
  service()->downloadFileNameDirectory(id, std::string("part.bin"), "Documents");
  ASSERT_TRUE(waitDownloads());
  ASSERT_FALSE(recorder->downloads[0].error) << recorder->downloads[0].error->localizedDescription();
  // Bytes 0 to 74999 are there, so the first one missing is number 75000, equal to the size of the
  // partial file.
  EXPECT_EQ(files.server().lastRequest(files.pathOf("download"))->header("Range"), "bytes=75000-");
  EXPECT_EQ(contentsOf(document("part.bin")), content);
  // (n + got) / (n + expected): never below the part already there, ending at 1.
  ASSERT_FALSE(recorder->progress.empty());
  // The first value cannot be below 75000 / 200000 = 0.375, so a progress bar does not jump back
  // to zero on resuming.
  EXPECT_GE(recorder->progress.front(), static_cast<float>(n) / content.size());
  EXPECT_FLOAT_EQ(recorder->progress.back(), 1.0f);
}

TEST_F(FileServiceTest, AnotherFilesBytesAreNeverResumed) {
  std::string mine = pattern(50000);
  std::string id = files.addFile(kApp, mine);
  // The name matches but the stored id does not, so these bytes must not become the start of the
  // new file.
  leavePartial("shared.bin", "bytes of some other file", "another-file-id");
  service()->downloadFileNameDirectory(id, std::string("shared.bin"), "Documents");
  ASSERT_TRUE(waitDownloads());
  EXPECT_FALSE(recorder->downloads[0].error);
  // No Range header means that the whole file is requested, and the old bytes are replaced instead
  // of being added to.
  EXPECT_FALSE(files.server().lastRequest(files.pathOf("download"))->hasHeader("Range"));
  EXPECT_EQ(contentsOf(document("shared.bin")), mine);

  // A file without any id (written by someone else) is not resumed either.
  writeFile(document("plain.bin"), "hand-made");
  service()->downloadFileNameDirectory(id, std::string("plain.bin"), "Documents");
  ASSERT_TRUE(waitDownloads(2));
  EXPECT_FALSE(files.server().lastRequest(files.pathOf("download"))->hasHeader("Range"));
  EXPECT_EQ(contentsOf(document("plain.bin")), mine);
}

TEST_F(FileServiceTest, ACompleteFileAsksFromItsEndAndStaysAsItWas) {
  std::string content = pattern(4096);
  std::string id = files.addFile(kApp, content);
  // All 4096 bytes are present, numbered 0 to 4095, so asking from 4096 asks for something past
  // the end.
  leavePartial("done.bin", content, id);
  service()->downloadFileNameDirectory(id, std::string("done.bin"), "Documents");
  ASSERT_TRUE(waitDownloads());
  EXPECT_EQ(files.server().lastRequest(files.pathOf("download"))->header("Range"), "bytes=4096-");
  // A file that is already complete therefore ends in an error for the caller, although its
  // content on disk is whole.
  EXPECT_TRUE(recorder->downloads[0].error) << "the server refused the range";
  EXPECT_EQ(contentsOf(document("done.bin")), content);
}

TEST_F(FileServiceTest, ARangeAnswerThatStartsElsewhereIsNotAppended) {
  std::string content = pattern(10000);
  // This server ignores the requested start: it answers 206 as if resuming, but its Content-Range
  // begins at 0.
  files.server().on("GET", files.pathOf("download"), [&](const FakeServer::Request&) {
    FakeServer::Response r;
    r.status = 206;
    r.contentType = "application/octet-stream";
    r.headers.emplace_back("Content-Range", "bytes 0-9999/10000");
    r.body = content;
    return r;
  });
  // 3000 bytes are on disk. Adding the 10000 from the answer would give 13000, with the first 3000
  // twice.
  leavePartial("odd.bin", content.substr(0, 3000), "id-1");
  service()->downloadFileNameDirectory("id-1", std::string("odd.bin"), "Documents");
  ASSERT_TRUE(waitDownloads());
  EXPECT_TRUE(recorder->downloads[0].error);
  // The partial file is kept as it was, not deleted or cut.
  EXPECT_EQ(contentsOf(document("odd.bin")), content.substr(0, 3000));
}

TEST_F(FileServiceTest, UnsafeFileNamesAreRefusedWithoutARequest) {
  std::string id = files.addFile(kApp, "x");
  // This file lies one level above the documents folder, exactly where "../outside.txt" would
  // write.
  writeFile(documents + "/../outside.txt", "keep me");
  // The last name has a zero byte inside. The explicit length 8 is needed, because otherwise the
  // string would end after "nul".
  const std::vector<std::string> names = {"", "/", "..", ".", "../outside.txt", "a/b", "/etc/passwd",
                                          std::string("nul\0name", 8)};
  for (size_t i = 0; i < names.size(); ++i) {
    service()->downloadFileNameDirectory(id, names[i], "Documents");
    // A refused name still reaches the delegate, as an error, so each round adds one entry and the
    // count to wait for is i + 1.
    ASSERT_TRUE(waitDownloads(i + 1)) << i;
    EXPECT_TRUE(recorder->downloads[i].error) << "name #" << i;
  }
  // No request at all, so the refusal comes from the service itself and not from the server.
  EXPECT_EQ(files.server().requestCount(), 0u);
  EXPECT_EQ(contentsOf(documents + "/../outside.txt"), "keep me");
}

TEST_F(FileServiceTest, QuerySizeGivesTheStoredSize) {
  std::string id = files.addFile(kApp, pattern(12345));
  service()->getLengthOfServerFile(id);
  ASSERT_TRUE(waitSizes());
  EXPECT_EQ(recorder->sizes[0].first, 12345);
  EXPECT_FALSE(recorder->sizes[0].second);
  EXPECT_EQ(files.server().lastRequest(files.pathOf("querysize"))->target,
            files.pathOf("querysize") + "?fileUUID=" + id + "&appName=" + kApp);

  // The id holds a space, "&" and "=". Unless they are escaped, "x=1" would arrive as a parameter
  // of its own and the id would be cut short.
  service()->getLengthOfServerFile("unknown id&x=1");
  ASSERT_TRUE(waitSizes(2));
  // A failed query gives size 0 together with an error. Only the error tells it apart from a file
  // that really is empty.
  EXPECT_EQ(recorder->sizes[1].first, 0);
  EXPECT_TRUE(recorder->sizes[1].second);
  EXPECT_EQ(files.server().lastRequest(files.pathOf("querysize"))->query.find("fileUUID")->second, "unknown id&x=1");
}

TEST_F(FileServiceTest, JsonUnderAnotherContentTypeIsRefused) {
  // Both bodies are valid JSON with status 200. Only the content type is wrong, and that alone
  // makes the service report an error.
  files.server().on("GET", files.pathOf("querysize"),
                    [](const FakeServer::Request&) { return FakeServer::text(R"({"size":99})", 200, "text/html"); });
  files.server().on("POST", files.pathOf("upload"),
                    [](const FakeServer::Request&) { return FakeServer::text(R"({"fileUUID":"u"})", 200, "text/plain"); });
  service()->getLengthOfServerFile("x");
  ASSERT_TRUE(waitSizes());
  EXPECT_EQ(recorder->sizes[0].first, 0);
  EXPECT_TRUE(recorder->sizes[0].second);
  service()->uploadWithFullPathExpireDay(writeFile(document("u.txt"), "u"), 1);
  ASSERT_TRUE(waitUploads());
  EXPECT_TRUE(recorder->uploads[0].error);
  EXPECT_FALSE(recorder->uploads[0].fileUUID);
}

// Answers of every shape: what reaches the delegate.
TEST_F(FileServiceTest, AnswersOfWrongTypes) {
  // One body is served to both the upload and the size query, so each row holds the expected
  // outcome of both.
  struct Case {
    const char* body;
    bool uploadFails;
    std::optional<std::string> fileUUID;
    long long size;
    bool sizeFails;
  };
  // Inside an object nothing counts as an error: the id 12 becomes "12", the size "42" becomes 42,
  // 3.9 is cut to 3, true counts as 1, and null, "many" or a list give 0. Only a body that is not
  // an object, or not valid JSON, fails.
  const std::vector<Case> cases = {
      {R"({"fileUUID":"abc","size":7})", false, "abc", 7, false},
      {R"({"fileUUID":12,"size":"42"})", false, "12", 42, false},
      {R"({"fileUUID":null,"size":null})", false, std::nullopt, 0, false},
      {R"({})", false, std::nullopt, 0, false},
      {R"({"size":5000000000})", false, std::nullopt, 5000000000LL, false},
      {R"({"size":3.9})", false, std::nullopt, 3, false},
      {R"({"size":true})", false, std::nullopt, 1, false},
      {R"({"size":"many"})", false, std::nullopt, 0, false},
      {R"({"size":[1]})", false, std::nullopt, 0, false},
      {R"([1,2])", true, std::nullopt, 0, true},
      {R"("text")", true, std::nullopt, 0, true},
      {R"({"size":)", true, std::nullopt, 0, true},
      {"", true, std::nullopt, 0, true},
  };
  std::string body;
  // The handler holds a reference to body, so assigning a new text changes the next answer. Each
  // round waits for both callbacks first, so no request is still open when body changes.
  auto answer = [&](const FakeServer::Request&) { return FakeServer::text(body, 200, "application/json"); };
  files.server().on("POST", files.pathOf("upload"), answer);
  files.server().on("GET", files.pathOf("querysize"), answer);
  std::string path = writeFile(document("w.txt"), "w");
  for (size_t i = 0; i < cases.size(); ++i) {
    body = cases[i].body;
    service()->uploadWithFullPathExpireDay(path, 1);
    ASSERT_TRUE(waitUploads(i + 1)) << body;
    // Success and id are checked apart, because an upload can succeed without any id.
    EXPECT_EQ(recorder->uploads[i].error.has_value(), cases[i].uploadFails) << body;
    EXPECT_EQ(recorder->uploads[i].fileUUID, cases[i].fileUUID) << body;
    service()->getLengthOfServerFile("id");
    ASSERT_TRUE(waitSizes(i + 1)) << body;
    EXPECT_EQ(recorder->sizes[i].first, cases[i].size) << body;
    EXPECT_EQ(recorder->sizes[i].second.has_value(), cases[i].sizeFails) << body;
  }
}

TEST_F(FileServiceTest, NetworkStatusIsZeroUntilKnownThenFollowsTheDevice) {
  auto s = service();
  EXPECT_EQ(s->checkNetworkStatus(), 0) << "the first call comes before the monitor has a status";
  platform::testing::drainMainQueue();
  // The codes start at 0 for unknown; 3 stands for wifi, 2 for the mobile network and 1 for no
  // connection. Each new status is visible only after the main queue has been drained.
  EXPECT_EQ(s->checkNetworkStatus(), 3);
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWWAN);
  platform::testing::drainMainQueue();
  EXPECT_EQ(s->checkNetworkStatus(), 2);
  platform::net::testing::setNetworkStatus(platform::net::NotReachable);
  platform::testing::drainMainQueue();
  EXPECT_EQ(s->checkNetworkStatus(), 1);
}

TEST_F(FileServiceTest, SizesOfLocalFiles) {
  // A missing file has size 0, the same as an empty one, so this call cannot tell whether a file
  // exists.
  EXPECT_EQ(BrenxSDK_FileService::fileSizeForPath(document("none")), 0u);
  writeFile(document("five"), "12345");
  EXPECT_EQ(BrenxSDK_FileService::fileSizeForPath(document("five")), 5u);
  EXPECT_EQ(service()->documentDataFromFile("five")->toString(), "12345");
  // The name is looked up inside the documents folder, and one that steps out of it gives no data.
  EXPECT_FALSE(service()->documentDataFromFile("../five"));
  // The arguments are the bytes already on disk, those received now and those expected now: (50 +
  // 25) / (50 + 50) = 0.75.
  EXPECT_FLOAT_EQ(BrenxSDK_FileService::progressOf(50, 25, 50), 0.75f);
  // An expected length of -1 means that it is unknown. The answer is then 0; the plain formula
  // would give 10 / -1 = -10.
  EXPECT_FLOAT_EQ(BrenxSDK_FileService::progressOf(0, 10, -1), 0.0f);
  // Beyond 32 bits the fraction is still right.
  EXPECT_FLOAT_EQ(BrenxSDK_FileService::progressOf(3LL << 30, 1LL << 30, 1LL << 30), 1.0f);
}

}  // namespace
