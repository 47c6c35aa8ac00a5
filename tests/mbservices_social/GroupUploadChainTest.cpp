/*
 * Follows a draft with files through the upload chain: the files go up one after another, their
 * ids gather in the draft's uploadedImages(), and a final post carries them joined by commas.
 * StandInUploadHandler supplies the upload action when none is registered, and the server hook in
 * SetUp answers with f1, f2 and so on from the counter uploads. failAt and emptyAt choose the
 * request that goes wrong. The fixture records file names, progress and status ids, which the
 * tests read once the completion has been called. Because the ids live in the draft, posting the
 * same draft again resumes where the chain stopped.
 */
#include "SocialFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupStatusesActionHander.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"

namespace mbsocial {
namespace {

using mbnet::FakeMicroblogServer;
using mbnet::FakeServer;

// Stands in for the upload action the chain calls: one multipart transfer
// to "multipart/upload.json", handing back the answer's "result" file id.
class StandInUploadHandler : public QZServiceTableActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/upload/"; }
  static std::shared_ptr<StandInUploadHandler> init() {
    auto h = std::make_shared<StandInUploadHandler>();
    // Registered after construction, because a virtual call made from a base constructor would not
    // reach the actionTable() of this class.
    h->registerActionTable();
    return h;
  }
  // Gives an empty any when the answer has no JSON, is not an object, or has no string under
  // "result". An empty string still counts as a string and is passed on, so turning it down is
  // left to the chain.
  static std::any fileIdOfAnswer(const QZServiceTableActionHander::Answer& answer) {
    if (!answer.hasJSON() || !answer.json->is_object()) return {};
    const Value* id = platform::find(*answer.json, "result");
    return id && id->is_string() ? std::any(id->get<std::string>()) : std::any();
  }
  const QZServiceTableActionHander::Table& actionTable() const override {
    // Static, because callers receive a reference that has to outlive this call. The key
    // "multipleDoc" is the action name below "/upload/".
    static const QZServiceTableActionHander::Table table = {{"multipleDoc", QZServiceTableActionHander::Row::Queue::Transfer, false, 3,
                                                "multipart/upload.json", QZServiceTableActionHander::Row::KeyFrom::None, nullptr,
                                                &fileIdOfAnswer}};
    return table;
  }
};

constexpr const char* kUploadPath = "/snsapi/10109/multipart/upload.json";
constexpr const char* kUpdatePath = "/snsapi/10109/group/statuses/update.json";

class GroupUploadChainTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // Only where no upload handler of its own is built in.
    auto& dispatcher = QZDudizServicesContext::defaultContext()->serviceActionExecutor()->dispatcher();
    if (!dispatcher.serviceHandlersMapping().count(StandInUploadHandler::supportedServiceActionPath())) {
      QZServiceActionDispatcherTesting::addServiceActionHandlerClass(
          {[] { return std::string(StandInUploadHandler::supportedServiceActionPath()); },
           []() -> std::shared_ptr<QZServiceActionHander> { return StandInUploadHandler::init(); }});
      // dispatcher refers to the one inside the shared executor. It is replaced after the class
      // has been added, so that the new dispatcher is built with that class known.
      dispatcher = QZServiceActionDispatcher();
    }
    microblog_->addActionHandler([this](const FakeMicroblogServer::Action& a) -> std::optional<FakeServer::Response> {
      // nullopt means this hook does not answer, which leaves other requests, such as the final
      // status post, to the server.
      if (a.path != "multipart/upload.json" || a.request.method != "POST") return std::nullopt;
      // Counts failed and empty answers too, so the number in a file id is the number of the
      // request, not of the picture.
      const int n = ++uploads;
      if (n == failAt) return FakeServer::json({{"message", "disk full"}}, 500);
      if (n == emptyAt) return FakeServer::json({{"result", ""}});
      auto pic = a.request.files.find("pic");
      // Reached only by uploads that succeed; a failed attempt leaves no name behind.
      uploadedNames.push_back(pic == a.request.files.end() ? "" : pic->second.fileName);
      return FakeServer::json({{"result", platform::format("f%d", {n})}});
    });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kQZServiceStatusesProgressNotification, nullptr, [this](const platform::Notification& n) {
          auto map = n.object.as<Value>();
          // Stops this callback on a notification without a map, before the fields are read.
          ASSERT_TRUE(map);
          progress.push_back((*map)["progress"].get<double>());
          statusIds.push_back((*map)["statusId"].get<std::string>());
        });
  }
  void TearDown() override {
    // The observer captured this fixture, so it has to be removed before the fixture is destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    SocialTest::TearDown();
  }

  // Writes real files pic0.jpg, pic1.jpg and so on, and stores their paths under the attachment
  // key. assetURLs gets one entry per picture, so both lists have the same length and order.
  std::shared_ptr<QZDraft> draftWithPictures(int count) {
    auto d = QZDraft::initWithType(QZDraft::kNewStatus);
    d->groupId = "mg01";
    d->content = "三张图";
    Value paths = Value::array();
    for (int i = 0; i < count; ++i) {
      const std::string path = appHome() + platform::format("/pic%d.jpg", {i});
      EXPECT_TRUE(platform::Data::fromString("\xFF\xD8 picture " + std::to_string(i)).writeToFileAtomically(path));
      paths.push_back(path);
      d->assetURLs.push_back(platform::format("assets-library://%d", {i}));
    }
    d->setPropertyForKey(paths, QZServiceGroupStatusesActionHander::kDraftImageAttachmentKey);
    return d;
  }
  // The query holds the draft object itself, so ids collected by one call are there for the next
  // call with the same draft.
  std::shared_ptr<Completion> post(const std::shared_ptr<QZDraft>& draft) {
    auto q = QZQuery::query();
    q->setObjectForExtensionClass(draft);
    return invoke("/group/statuses/:upload", q);
  }

  // uploads is raised before it is compared, so requests count from 1 and a value of 0 in failAt
  // or emptyAt matches none.
  int uploads = 0, failAt = 0, emptyAt = 0;
  std::vector<std::string> uploadedNames, statusIds;
  std::vector<double> progress;
};

TEST_F(GroupUploadChainTest, ThreePicturesGoUpInOrderThenTheStatusCarriesTheirIds) {
  auto draft = draftWithPictures(3);
  auto done = post(draft);
  ASSERT_TRUE(mbnet::runUntil([&] { return done->called; }, 10));
  EXPECT_EQ(uploadedNames, (std::vector<std::string>{"pic0.jpg", "pic1.jpg", "pic2.jpg"}));
  ASSERT_EQ(progress.size(), 3u);
  // Progress is the number of finished files over the total, reported after each upload: 1/3, 2/3,
  // 3/3. The status post itself adds no fourth step.
  EXPECT_NEAR(progress[0], 1.0 / 3, 1e-6);
  EXPECT_NEAR(progress[1], 2.0 / 3, 1e-6);
  EXPECT_NEAR(progress[2], 1.0, 1e-6);
  EXPECT_EQ(statusIds[0], platform::format("temp_%d", {draft->draftId()}));
  auto sent = microblog_->server().lastRequest(kUpdatePath);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->formValue("fileids"), "f1,f2,f3");
  EXPECT_TRUE(sent->files.empty());  // the last picture is not sent again
  const auto* statuses = std::any_cast<QZStatusParser::List<QZStatus>>(&done->results);
  ASSERT_TRUE(statuses && *statuses);
  EXPECT_EQ((**statuses)[0]->type, 1u);
  // Three transfers and one post make up a single action, so the caller hears of it once.
  EXPECT_EQ(done->calls, 1);
}

TEST_F(GroupUploadChainTest, ADraftWithTwoUploadedResumesAtTheThird) {
  auto draft = draftWithPictures(3);
  // Two ids for three files mean that the first two are done. The chain starts at index 2,
  // pic2.jpg, and its new id f1 goes after the old ones, which keeps ids in picture order.
  draft->uploadedImages()->assign({"old1", "old2"});
  auto done = post(draft);
  ASSERT_TRUE(mbnet::runUntil([&] { return done->called; }, 10));
  EXPECT_EQ(uploadedNames, (std::vector<std::string>{"pic2.jpg"}));
  EXPECT_EQ(microblog_->server().lastRequest(kUpdatePath)->formValue("fileids"), "old1,old2,f1");
}

TEST_F(GroupUploadChainTest, AFailedStepEndsWithNothingAndTheRetryStartsAtThatFile) {
  auto draft = draftWithPictures(2);
  // Request 1 fails, so no id is stored and no status is sent. The retry begins at pic0.jpg with
  // requests 2 and 3, hence the ids f2 and f3; failAt can stay set because the counter has passed
  // it.
  failAt = 1;
  auto first = post(draft);
  ASSERT_TRUE(mbnet::runUntil([&] { return first->called; }, 10));
  EXPECT_FALSE(first->results.has_value());
  EXPECT_EQ(first->response->statusCode(), 500);
  EXPECT_EQ(microblog_->server().requestCount(kUpdatePath), 0u);
  EXPECT_TRUE(draft->uploadedImages()->empty());
  auto retry = post(draft);
  ASSERT_TRUE(mbnet::runUntil([&] { return retry->called; }, 10));
  EXPECT_EQ(uploadedNames, (std::vector<std::string>{"pic0.jpg", "pic1.jpg"}));
  EXPECT_EQ(microblog_->server().lastRequest(kUpdatePath)->formValue("fileids"), "f2,f3");
  // The retry must report to its own completion and not call the first one again.
  EXPECT_EQ(first->calls, 1);
}

TEST_F(GroupUploadChainTest, AnUploadWithoutAFileIdOrAMissingFileEndsWithNothing) {
  auto draft = draftWithPictures(2);
  emptyAt = 2;
  auto done = post(draft);
  ASSERT_TRUE(mbnet::runUntil([&] { return done->called; }, 10));
  EXPECT_FALSE(done->results.has_value());
  // The id from before the empty answer is kept in the draft, so a later attempt need not send
  // pic0.jpg again.
  EXPECT_EQ(*draft->uploadedImages(), (std::vector<std::string>{"f1"}));
  EXPECT_EQ(microblog_->server().requestCount(kUpdatePath), 0u);

  auto gone = draftWithPictures(1);
  gone->setPropertyForKey(Value::array({appHome() + "/no-such.jpg"}),
                          QZServiceGroupStatusesActionHander::kDraftImageAttachmentKey);
  auto missing = post(gone);
  ASSERT_TRUE(mbnet::runUntil([&] { return missing->called; }));
  EXPECT_FALSE(missing->results.has_value());
  // Still the two requests of the first draft: a file missing on disk ends the chain before
  // anything is sent.
  EXPECT_EQ(uploads, 2);
  EXPECT_EQ(microblog_->server().requestCount(kUpdatePath), 0u);
}

TEST_F(GroupUploadChainTest, AVideoDraftUploadsItsStillFrameThenTheVideo) {
  auto draft = draftWithPictures(1);  // the cover: the video's first frame
  // Leaves the draft with one attached picture and a video, without an asset entry for either.
  draft->assetURLs.clear();
  draft->videoPath = appHome() + "/clip.mp4";
  ASSERT_TRUE(platform::Data::fromString("not much of a video").writeToFileAtomically(*draft->videoPath));
  auto done = post(draft);
  ASSERT_TRUE(mbnet::runUntil([&] { return done->called; }, 10));
  EXPECT_EQ(uploadedNames, (std::vector<std::string>{"pic0.jpg", "clip.mp4"}));
  // The video counts as one more file after the cover, so the steps are 1/2 and 2/2.
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_NEAR(progress[0], 0.5, 1e-6);
  EXPECT_NEAR(progress[1], 1.0, 1e-6);
  EXPECT_EQ(microblog_->server().lastRequest(kUpdatePath)->formValue("fileids"), "f1,f2");
}

}  // namespace
}  // namespace mbsocial
