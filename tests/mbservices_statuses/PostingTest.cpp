// Drafts bound into a post's parameters, and posts with pictures or a
// video whose files go up one by one first.
#include "StatusesFixture.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "platform/core/Format.h"
#include "platform/core/Testing.h"
#include "platform/core/NotificationCenter.h"

namespace mbstatuses {
namespace {

using PostingTestParams = std::map<std::string, std::string>;

// `expected` is the full set of parameters, so one too many fails like one too few. `picRemoved`
// tells whether binding must take the "pic" file off the query.
struct BindCase {
  const char* name;
  unsigned type;
  std::function<void(QZDraft&)> fill;
  PostingTestParams expected;
  bool picRemoved;
};

TEST(DraftBindingTest, EachDraftTypeBindsItsParameters) {
  // uploadedImages() points into the draft, so the assignment replaces the draft's own list of
  // ids.
  auto ids = [](QZDraft& d, std::vector<std::string> list) { *d.uploadedImages() = std::move(list); };
  const BindCase cases[] = {
      {"new status, no files, no place", 1, [](QZDraft& d) { d.content = "你好"; }, {{"fileids", ""}, {"status", "你好"}},
       true},
      {"new status with files and a place", 1,
       [&](QZDraft& d) {
         d.content = "现场";
         ids(d, {"f1", "f2"});
         d.address = "上海";
         // Latitude first, then longitude. Both are sent with six decimals, and 31.25 and 121.5
         // are exact in binary, so the expected text does not hang on rounding.
         d.coordinate = {31.25, 121.5};
       },
       {{"fileids", "f1,f2"}, {"status", "现场"}, {"lat", "31.250000"}, {"long", "121.500000"}, {"address", "上海"}},
       true},
      {"an empty address is no place", 5,
       [&](QZDraft& d) {
         d.content = "签到";
         // An address that is set but empty counts as no place: neither "address" nor "lat" and
         // "long" may be bound.
         d.address = "";
         ids(d, {"f9"});
       },
       {{"fileids", "f9"}, {"status", "签到"}}, true},
      {"forward", 2,
       [](QZDraft& d) {
         // A forward carries no "fileids", and it is the one bound type here that leaves the "pic"
         // file on the query.
         d.content = "转发";
         d.forwardedStatusId = "s7";
       },
       {{"status", "转发"}, {"id", "s7"}, {"is_comment", "0"}}, false},
      {"comment without a comment to reply to", 3,
       [&](QZDraft& d) {
         d.content = "好";
         d.commentForStatusId = "s7";
       },
       {{"fileids", ""}, {"comment", "好"}, {"id", "s7"}, {"comment_ori", "0"}}, true},
      {"reply to a comment", 4,
       [&](QZDraft& d) {
         // Compared with the row before, the comment id adds "cid"; the other keys are the same.
         d.content = "同意";
         d.commentForStatusId = "s7";
         d.commentForCommentId = "c3";
         ids(d, {"f1"});
       },
       {{"fileids", "f1"}, {"comment", "同意"}, {"id", "s7"}, {"comment_ori", "0"}, {"cid", "c3"}}, true},
      {"another type binds nothing", 6, [](QZDraft& d) { d.content = "x"; }, {}, false},
  };
  auto handler = QZServiceStatusesActionHander::init();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto draft = QZDraft::initWithType(k.type);
    k.fill(*draft);
    // The file is put on the query before binding, so the test can tell whether binding removes it
    // or leaves it.
    auto query = QZQuery::query()->setParameterFilePath("pic", std::string("/tmp/a.jpg"));
    handler->bindDraftToQuery(draft, query);
    // Copied into a plain map so that the whole set can be compared at once, independent of the
    // order in the query.
    PostingTestParams got(query->genericParameters().begin(), query->genericParameters().end());
    EXPECT_EQ(got, k.expected);
    // The file parameters may be null, so the pointer is tested before the lookup.
    const bool hasPic = query->fileDataParameters() && query->fileDataParameters()->count("pic");
    EXPECT_EQ(hasPic, !k.picRemoved);
  }
  // No draft binds nothing.
  auto query = QZQuery::query();
  handler->bindDraftToQuery(nullptr, query);
  EXPECT_TRUE(query->genericParameters().empty());
}

// Collects the progress notifications sent during a test and builds the drafts to send. The draft
// holds the state of an upload chain, namely the ids received and the index of the current file,
// so sending the same draft again resumes the chain.
class PostingTest : public StatusesTest {
 protected:
  void SetUp() override {
    StatusesTest::SetUp();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kQZServiceStatusesProgressNotification, {}, [this](const platform::Notification& n) {
          // Notifications whose object is not a JSON value are passed over.
          if (auto map = n.object.as<Value>()) progress.push_back(*map);
        });
  }
  void TearDown() override {
    // The observer's lambda holds `this`, so it has to go before the fixture does; otherwise a
    // later notification would write into a destroyed object.
    platform::NotificationCenter::defaultCenter().removeObserver(this, kQZServiceStatusesProgressNotification);
    StatusesTest::TearDown();
  }

  // A draft with `pictures` picture files named pic0.jpg, pic1.jpg, …
  std::shared_ptr<QZDraft> pictureDraft(unsigned type, int pictures, int files = -1) {
    auto d = QZDraft::initWithType(type);
    // The id that the progress notifications must repeat, as the number 42 and as "temp_42"; see
    // progressValues().
    d->setDraftId(42);
    d->content = "带图的动态";
    // Set for every type, though only the comment test reads it back, as the posted "id".
    d->commentForStatusId = "p02-s0";
    Value paths = Value::array();
    for (int i = 0; i < pictures; ++i) {
      d->assetURLs.push_back(platform::format("assets-library://%d", {i}));
      // A negative `files` writes one file per picture. With pictures 3 and files 2 the draft
      // lists three asset URLs but only two paths, which leaves the third picture without a file.
      if (files < 0 || i < files) paths.push_back(writeFile(platform::format("pic%d.jpg", {i}), "\xFF\xD8\xFF\xE0"));
    }
    // The paths travel as a property of the draft, in upload order.
    d->setPropertyForKey(paths, QZServiceStatusesActionHander::kDraftImageAttachmentProperty);
    return d;
  }
  std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = appHome() + "/" + name;
    EXPECT_TRUE(platform::Data::fromString(content).writeToFileAtomically(path));
    return path;
  }
  std::shared_ptr<Completion> send(const std::string& path, const std::shared_ptr<QZDraft>& draft) {
    // Each send gets a new query around the caller's draft, so whatever carries over from one send
    // to the next is kept in the draft.
    auto q = QZQuery::query();
    q->setObjectForExtensionClass(draft);
    return invokeAndWait(path, q);
  }
  std::vector<std::string> uploadedNames() const {
    // Names in the order of the requests. A request without a "pic" file adds no name, so the
    // length counts the uploads that really carried one.
    std::vector<std::string> names;
    for (const auto& r : requestsTo("multipart/upload.json"))
      if (auto it = r.files.find("pic"); it != r.files.end()) names.push_back(it->second.fileName);
    return names;
  }
  std::vector<float> progressValues() const {
    // Also checks that each notification belongs to the draft with id 42. The fallbacks "", 0 and
    // -1 are values no test expects, so an absent key fails.
    std::vector<float> out;
    for (const auto& m : progress) {
      EXPECT_EQ(m.value("statusId", ""), "temp_42");
      EXPECT_EQ(m.value("draft", 0), 42);
      out.push_back(m.value("progress", -1.0f));
    }
    return out;
  }

  // Grows over the whole test; clearing the server's requests does not empty it.
  std::vector<Value> progress;
};

TEST_F(PostingTest, ThreePicturesGoUpInOrderThenThePostCarriesTheirIds) {
  auto draft = pictureDraft(1, 3);
  auto c = send("/statuses/:upload", draft);
  EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"pic0.jpg", "pic1.jpg", "pic2.jpg"}));
  // Progress is the number of finished files over the total, told after each one: 1/3, 2/3, 3/3.
  // The floats are compared exactly, so the division must be done in float as it is here.
  const std::vector<float> expected = {1.0f / 3, 2.0f / 3, 1.0f};
  EXPECT_EQ(progressValues(), expected);
  auto post = requestsTo("statuses/update.json");
  ASSERT_EQ(post.size(), 1u);
  EXPECT_EQ(post[0].formValue("fileids"), "f1,f2,f3");
  EXPECT_EQ(post[0].formValue("status"), "带图的动态");
  EXPECT_TRUE(post[0].files.empty());  // the last picture is not sent again
  // The post's answer is a single status, yet it reaches the caller as a list of one.
  const auto* list = std::any_cast<QZStatusParser::List<QZStatus>>(&c->results);
  ASSERT_TRUE(list && *list && (*list)->size() == 1u);
  const auto& status = (**list)[0];
  EXPECT_EQ(status->type, 1u);
  ASSERT_TRUE(status->compositeImageSource);
  // The posted status gets an image source with all three pictures of the draft.
  EXPECT_EQ(status->compositeImageSource->imageSources()->size(), 3u);
}

TEST_F(PostingTest, AChainStoppedAfterTheSecondOfThreePicturesResumesFromTheThird) {
  auto draft = pictureDraft(1, 3);
  // An answer of nullopt takes a place in the queue but lets the fake reply as usual. Two of them
  // put the 500 on the third upload.
  answerNext("multipart/upload.json", std::nullopt);
  answerNext("multipart/upload.json", std::nullopt);
  answerNext("multipart/upload.json", FakeServer::statusOnly(500));
  auto first = send("/statuses/:upload", draft);
  EXPECT_FALSE(first->results.has_value());
  EXPECT_EQ(first->response->statusCode(), 500);
  EXPECT_TRUE(requestsTo("statuses/update.json").empty());
  // The two ids stay in the draft after the failure; the resumed chain relies on them.
  EXPECT_EQ(*draft->uploadedImages(), (std::vector<std::string>{"f1", "f2"}));
  // Forgets the first run, so that the counts below cover only the second send.
  microblog_->server().clearRequests();
  auto again = send("/statuses/:upload", draft);
  EXPECT_EQ(uploadedNames(), std::vector<std::string>{"pic2.jpg"});
  ASSERT_EQ(requestsTo("statuses/update.json").size(), 1u);
  // f1 and f2 come from the first run and f3 from the second; the refused upload used up no id.
  EXPECT_EQ(requestsTo("statuses/update.json")[0].formValue("fileids"), "f1,f2,f3");
  EXPECT_TRUE(again->results.has_value());
}

TEST_F(PostingTest, AFailedFirstUploadIsSentAgainOnResume) {
  auto draft = pictureDraft(1, 2);
  answerNext("multipart/upload.json", FakeServer::statusOnly(503));
  auto first = send("/statuses/:upload", draft);
  EXPECT_FALSE(first->results.has_value());
  // Had the index moved on already, the resumed chain would skip pic0.jpg and post with one id too
  // few.
  EXPECT_EQ(draft->uploadIndex, 0);  // the index points at the file that failed
  microblog_->server().clearRequests();
  send("/statuses/:upload", draft);
  EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"pic0.jpg", "pic1.jpg"}));
  ASSERT_EQ(requestsTo("statuses/update.json").size(), 1u);
  EXPECT_EQ(requestsTo("statuses/update.json")[0].formValue("fileids"), "f1,f2");
}

// Here the HTTP exchange succeeds, so the response is valid and only the empty result tells the
// caller that nothing was posted. Each case fails on the second picture, after the first has
// delivered its id.
TEST_F(PostingTest, AnUploadAnsweredWithoutAFileIdEndsWithNoResultAndNoPost) {
  struct Case {
    const char* name;
    FakeServer::Response answer;
  };
  const Case cases[] = {{"null id", FakeServer::json({{"result", nullptr}})},
                        {"no id", FakeServer::json({{"error", "磁盘已满"}})},
                        {"not JSON", FakeServer::text("ok")},
                        {"an object for an id", FakeServer::json({{"result", {{"id", 1}}}})}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one fake, and without this the requests of earlier cases would be counted
    // again.
    microblog_->server().clearRequests();
    auto draft = pictureDraft(1, 2);
    answerNext("multipart/upload.json", std::nullopt);
    answerNext("multipart/upload.json", k.answer);
    auto c = send("/statuses/:upload", draft);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->results.has_value());  // not a success the caller could delete the draft on
    EXPECT_TRUE(c->response->isValidResponse());
    EXPECT_TRUE(requestsTo("statuses/update.json").empty());
    // Only the first picture's id is kept; the unusable answer must not add an entry, not even an
    // empty one.
    EXPECT_EQ(draft->uploadedImages()->size(), 1u);
  }
}

TEST_F(PostingTest, AMissingPictureFileEndsTheChainWithNoResult) {
  auto draft = pictureDraft(1, 3, 2);  // three pictures, two files
  // The chain uploads the two files it has and then finds no path for the third picture. It must
  // end there rather than post with only two ids.
  auto c = send("/statuses/:upload", draft);
  EXPECT_EQ(c->calls, 1);
  EXPECT_FALSE(c->results.has_value());
  EXPECT_EQ(uploadedNames().size(), 2u);
  EXPECT_TRUE(requestsTo("statuses/update.json").empty());
}

TEST_F(PostingTest, AVideoUploadsItsFirstFrameThenItselfThenPosts) {
  auto draft = QZDraft::initWithType(1);
  draft->setDraftId(42);
  draft->content = "视频";
  // The still frame is the draft's only picture path, and the video has a path of its own;
  // together they make a chain of two files.
  draft->setPropertyForKey(Value::array({writeFile("frame0.jpg", "\xFF\xD8\xFF\xE0 first frame")}),
                           QZServiceStatusesActionHander::kDraftImageAttachmentProperty);
  // The size is checked again on the server's side, which shows that the whole clip went up.
  draft->videoPath = writeFile("clip.mp4", std::string(2048, 'v'));
  auto c = send("/statuses/:upload", draft);
  auto uploads = requestsTo("multipart/upload.json");
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].files.at("pic").fileName, "frame0.jpg");
  EXPECT_EQ(uploads[0].files.at("pic").contentType, "image/jpeg");
  EXPECT_EQ(uploads[1].files.at("pic").fileName, "clip.mp4");
  EXPECT_EQ(uploads[1].files.at("pic").content.size(), 2048u);
  // Two files give 1/2 and 2/2, so the video counts like a picture.
  EXPECT_EQ(progressValues(), (std::vector<float>{0.5f, 1.0f}));
  ASSERT_EQ(requestsTo("statuses/update.json").size(), 1u);
  EXPECT_EQ(requestsTo("statuses/update.json")[0].formValue("fileids"), "f1,f2");
  EXPECT_TRUE(c->results.has_value());
  // Sent again with both files up, it posts at once.
  microblog_->server().clearRequests();
  send("/statuses/:upload", draft);
  EXPECT_TRUE(uploadedNames().empty());
  EXPECT_EQ(requestsTo("statuses/update.json").size(), 1u);
}

// The flag depends on the draft and its index, not on the file. All four cases upload the same
// f.jpg, and only a draft with a video path whose index is 1, just past the still frame, gets it.
TEST_F(PostingTest, TheUploadMarksOnlyTheVideoFileItself) {
  const std::string file = writeFile("f.jpg", "\xFF\xD8");
  struct Case {
    const char* name;
    bool draft, video;
    int index;
    int flag;
  };
  const Case cases[] = {{"no draft", false, false, 0, 0},
                        {"picture draft", true, false, 1, 0},
                        {"video draft, still frame", true, true, 0, 0},
                        {"video draft, the video", true, true, 1, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto q = QZQuery::query()->setParameterFilePath("pic", file);
    q->setParameterStringValue("n", k.name);  // no two uploads alike
    if (k.draft) {
      auto d = QZDraft::initWithType(1);
      if (k.video) d->videoPath = file;
      d->uploadIndex = k.index;
      q->setObjectForExtensionClass(d);
    }
    auto c = invokeAndWait("/upload/:multipleDoc", q);
    ASSERT_TRUE(c->request);
    // Read from the request itself, and then once more through the executor's own test, so that
    // the two cannot drift apart.
    EXPECT_EQ(c->request->userInfoValue<int>(QZServiceActionExecutor::kVideoFlagKey), k.flag);
    EXPECT_EQ(QZServiceActionExecutor::isVideoSourceRequestWrapper(*c->request), k.flag == 1);
  }
}

TEST_F(PostingTest, AChainWhoseUploadCannotBeSentEndsWithNoResult) {
  // A configuration that does not allow the upload action.
  std::string paths = shippedActionPaths();
  const auto at = paths.find("<key>/upload/</key>");
  // Without the key, erase() would throw on npos, so the test stops here with a clear failure.
  ASSERT_NE(at, std::string::npos);
  // Cuts from the key to the end of its array. The 8 is the length of "</array>", so the closing
  // tag goes too and the rest stays well formed.
  paths.erase(at, paths.find("</array>", at) + 8 - at);
  shipResources(paths);
  // The order matters: the altered resources must be in place before the singletons are reset, so
  // that new ones read them. The sign-in and the community domain are set again afterwards because
  // the reset clears them.
  platform::testing::resetSingletons();
  signInAs("p01");
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("10109"));
  auto c = send("/statuses/:upload", pictureDraft(1, 2));
  // No request goes out, so no server answer can end the chain; the completion must come all the
  // same, and only once.
  EXPECT_EQ(c->calls, 1);
  EXPECT_FALSE(c->results.has_value());
  EXPECT_TRUE(requestsTo("multipart/upload.json").empty());
  EXPECT_TRUE(requestsTo("statuses/update.json").empty());
}

TEST_F(PostingTest, ADraftWithoutFilesPostsAtOnce) {
  // With zero pictures the path list is an empty array, so there is nothing to upload and no
  // progress to tell; the post is the first request.
  auto draft = pictureDraft(1, 0);
  auto c = send("/statuses/:upload", draft);
  EXPECT_TRUE(requestsTo("multipart/upload.json").empty());
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(requestsTo("statuses/update.json").size(), 1u);
  EXPECT_TRUE(c->results.has_value());
}

TEST_F(PostingTest, ACommentWithTwoPicturesEndsAsACommentAndASignInShareAsAFlag) {
  auto draft = pictureDraft(3, 2);
  auto c = send("/statuses/:uploadComment", draft);
  EXPECT_EQ(uploadedNames().size(), 2u);
  auto posted = requestsTo("statuses/comment.json");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].formValue("fileids"), "f1,f2");
  // The status the comment belongs to, as set by pictureDraft().
  EXPECT_EQ(posted[0].formValue("id"), "p02-s0");
  // A comment comes back as a list of QZCommentStatus, unlike the QZStatus list of a new status.
  const auto* list = std::any_cast<QZStatusParser::List<QZCommentStatus>>(&c->results);
  ASSERT_TRUE(list && *list);
  EXPECT_EQ((*list)->size(), 1u);

  // Needs no clearing of requests, since only the share action is counted from here on.
  auto share = send("/statuses/:sharesigninupload", pictureDraft(5, 1));
  EXPECT_EQ(requestsTo("attendance/share_sign.json").size(), 1u);
  // The share ends as a bare true. A refused one gives no result rather than false, so the type is
  // checked before the value.
  ASSERT_TRUE(std::any_cast<bool>(&share->results));
  EXPECT_TRUE(std::any_cast<bool>(share->results));
}

}  // namespace
}  // namespace mbstatuses
