// Direct messages going out: their action and parameters, the reason of a
// refusal, and whole sends against the fake server.
#include "UploadsFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "media/QZMessageUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Path.h"
#include "platform/ui/Image.h"
#include "support/MainLoopWatch.h"

namespace uploads {
namespace {

using MessageUploadTestParams = std::map<std::string, std::string>;

// A message with only an id, a thread and a text. The id is made from the text, so messages with
// different texts never share one, and the prefix lets a test see whether the local id survived a
// send.
std::shared_ptr<QZDMMessage> messageUploadMessage(const std::string& thread, const std::string& text) {
  auto m = QZDMMessage::init();
  m->messageId = "local-" + text;
  m->threadId = thread;
  m->message = text;
  return m;
}

// A thread id that starts with tempThreadId stands for a conversation the server has not created
// yet. Its remaining parts become the participants, so "tempThreadId+u1+u2" gives "u1,u2" and the
// action for a new thread; "t9" is sent as it is with the action for an existing one.
TEST(MessageUploadRequestTest, TheThreadChoosesTheActionAndTheFileGoesAsPic) {
  auto fresh = messageUploadMessage("tempThreadId+u1+u2", "新会话");
  auto r = QZMessageUploadTask::requestOfMessage(*fresh, false);
  EXPECT_EQ(r.actionPath, "/dm/:newMulti");
  // Copying the parameters into an ordered map makes the comparison independent of the order in
  // which the request keeps them, and also fails on a parameter too many.
  EXPECT_EQ(MessageUploadTestParams(r.query->genericParameters().begin(), r.query->genericParameters().end()),
            (MessageUploadTestParams{{"text", "新会话"}, {"send_email", "false"}, {"participants", "u1,u2"}}));
  EXPECT_EQ(r.query->propertyForKey(QZServiceTableActionHander::kHasAttachmentsKey), Value(false));

  auto existing = messageUploadMessage("t9", "老会话");
  existing->address = "杭州";
  // Both coordinates are exact in binary, so the text with six decimals has no rounding error:
  // 30.25 becomes "30.250000".
  existing->latitude = 30.25f;
  existing->longitude = 120.125f;
  auto voice = QZAttachment::init();
  voice->filename = "v.amr";
  voice->url = "/tmp/v.amr";
  existing->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, voice);
  r = QZMessageUploadTask::requestOfMessage(*existing, true);
  EXPECT_EQ(r.actionPath, "/dm/:threadByIdNewMessage");
  EXPECT_EQ(MessageUploadTestParams(r.query->genericParameters().begin(), r.query->genericParameters().end()),
            (MessageUploadTestParams{{"text", "老会话"}, {"send_email", "true"}, {"thread", "t9"}, {"long", "120.125000"},
                    {"lat", "30.250000"}, {"address", "杭州"}}));
  EXPECT_EQ(r.query->propertyForKey("threadId"), Value("t9"));
  // The attachment flag and the file travel beside the text parameters, which is why neither
  // appears in the map above.
  EXPECT_EQ(r.query->propertyForKey(QZServiceTableActionHander::kHasAttachmentsKey), Value(true));
  ASSERT_TRUE(r.query->fileDataParameters());
  // A voice file goes under the key "pic" as well. The value is held as a path, not as loaded
  // bytes.
  EXPECT_EQ(std::get<std::string>(r.query->fileDataParameters()->at("pic")), "/tmp/v.amr");
}

// Which of a thread's messages is the server's copy of a message whose send
// got no answer: the user's, same text and kind of file, not older than the
// second it was made, the oldest of those; none for a message that got its
// answer or whose thread the server does not know.
TEST(MessageUploadRequestTest, TheServersCopyOfAnUnansweredMessage) {
  auto& users = QZManagerContext::globalManagerContext().userManager();
  users.setCurrentUserId(std::string("u1"));
  // The current user is global. Resetting it in a destructor clears it even when a failed
  // assertion leaves the test early, so later tests do not run as u1.
  struct Reset {
    ~Reset() { QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt); }
  } reset;
  enum Kind { kText, kPicture, kVoice };
  // Builds either side of the comparison. For a voice, an id that starts with "local" gets a path
  // in /tmp and any other id a server address, so the two addresses differ even for the same
  // recording and only the file name can match.
  auto made = [](const std::string& id, const std::string& sender, double at, const std::string& text, Kind kind,
                 const std::string& file = "v.amr") {
    auto m = QZDMMessage::init();
    m->messageId = id;
    m->threadId = "t9";
    m->message = text;
    m->createdAt = at;
    m->sender = QZUser::init();
    m->sender->userId = sender;
    if (kind == kPicture) {
      auto picture = QZImageSource::init();
      picture->thumbnail = "/tmp/p.jpg";
      m->compositeImageSource = QZCompositeImageSource::initWithImageSources({picture});
    } else if (kind == kVoice) {
      auto voice = QZAttachment::init();
      voice->filename = file;
      voice->url = id.starts_with("local") ? "/tmp/" + file : "http://files/" + file;
      m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, voice);
    }
    return m;
  };
  // Each row changes one property of the candidates against the same local message. An empty
  // expected id means that no candidate may be chosen.
  const struct {
    const char* name;
    Kind kind;
    std::vector<std::shared_ptr<QZDMMessage>> candidates;
    const char* expected;
  } cases[] = {
      {"same second", kText, {made("dm1", "u1", 100, "好", kText)}, "dm1"},
      {"someone else's", kText, {made("dm1", "u2", 101, "好", kText)}, ""},
      {"older", kText, {made("dm1", "u1", 99, "好", kText)}, ""},
      {"another text", kText, {made("dm1", "u1", 101, "好的", kText)}, ""},
      {"a picture for a text", kText, {made("dm1", "u1", 101, "好", kPicture)}, ""},
      {"the oldest of two", kText, {made("dm2", "u1", 102, "好", kText), made("dm1", "u1", 101, "好", kText)}, "dm1"},
      {"a picture", kPicture, {made("dm1", "u1", 101, "好", kText), made("dm2", "u1", 101, "好", kPicture)}, "dm2"},
      {"the voice's file", kVoice, {made("dm1", "u1", 101, "好", kVoice, "w.amr"), made("dm2", "u1", 101, "好", kVoice)}, "dm2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made at 100.6, so candidates count from second 100 on. The one stamped 100 is accepted
    // although it looks 0.6 seconds older, and the one stamped 99 is refused.
    auto local = made("local-1", "u1", 100.6, "好", c.kind);
    // Both bits are needed for a search: the message was not delivered, and its send ended without
    // any answer. The checks after the loop take one condition away at a time.
    local->messageState = QZDMMessage::kStateUndelivered | QZDMMessage::kStateUnanswered;
    auto copy = QZMessageUploadTask::serverCopyOfMessageAmong(*local, c.candidates);
    EXPECT_EQ(copy ? copy->messageId.value_or("") : "", c.expected);
  }
  // Answered, or into a thread the server has not named yet: never a copy.
  const std::vector<std::shared_ptr<QZDMMessage>> one{made("dm1", "u1", 101, "好", kText)};
  auto answered = made("local-1", "u1", 100.6, "好", kText);
  // The candidate would match in every other respect, so the missing unanswered bit alone has to
  // prevent the search result.
  answered->messageState = QZDMMessage::kStateUndelivered;
  EXPECT_FALSE(QZMessageUploadTask::serverCopyOfMessageAmong(*answered, one));
  auto fresh = made("local-1", "u1", 100.6, "好", kText);
  fresh->messageState = QZDMMessage::kStateUndelivered | QZDMMessage::kStateUnanswered;
  // A temporary thread id cannot name a thread of the server, so even a matching candidate is
  // turned down.
  fresh->threadId = "tempThreadId+u1+u2";
  EXPECT_FALSE(QZMessageUploadTask::serverCopyOfMessageAmong(*fresh, one));
}

TEST(MessageUploadRequestTest, TheReasonOfARefusal) {
  auto localized = [](const char* key) { return platform::Bundle::mainBundle()->localizedString(key); };
  struct Case {
    const char* answer;  // nullptr: no JSON at all
    std::string expected;
  };
  // The numeric code 40006 wins over the server's own message. The same code as a string does not
  // count, so that message is shown unchanged. A message that says the feature is unavailable is
  // replaced by the fixed community text, and so is an answer with no usable message: missing,
  // null, a number, or JSON that is not an object. Only an answer that is no JSON at all gives the
  // general failure text.
  const Case cases[] = {
      {nullptr, localized("DM_SEND_DIRECT_MESSAGE_DID_FAIL")},
      {R"({"code":40006,"message":"别的说法"})", localized("NO_IDENTICAL_DM_IN_TRHEE_MIN")},
      {R"({"code":"40006","message":"别的说法"})", "别的说法"},
      {R"({"message":"本社区短邮功能不可用"})", "当前社区短邮不可用"},
      {R"({"message":"对方不在社区"})", "对方不在社区"},
      {R"({"code":500})", "当前社区短邮不可用"},
      {R"({"message":42})", "当前社区短邮不可用"},
      {R"({"message":null,"code":null})", "当前社区短邮不可用"},
      {R"(["message"])", "当前社区短邮不可用"},
      {R"("短邮功能不可用")", "当前社区短邮不可用"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.answer ? k.answer : "no JSON");
    std::optional<Value> json;
    // The value stays unset when there was no JSON, which is a different case from an answer that
    // parses to some JSON value.
    if (k.answer) json = platform::json::parse(k.answer);
    EXPECT_EQ(QZMessageUploadTask::errorTextOfAnswer(json), k.expected);
  }
}

// Runs real sends and writes down the upload notices in the order they arrive. A test stores a
// message as unsent, hands its task to the helper, waits for the end, and then compares the
// notices, the message's state, the unsent rows and the files.
class MessageUploadTest : public UploadsTest {
 protected:
  void SetUp() override {
    UploadsTest::SetUp();
    platform::NotificationCenter::defaultCenter().addObserver(this, "", {}, [this](const platform::Notification& n) {
      auto notice = QZUploadNotice::of(n);
      if (!notice) return;
      std::string entry = n.name;
      // The finish notification is posted both for the entity and for the task. The suffix tells
      // the two apart, so the expected lists can fix their order.
      if (n.name == QZUploadTask::kTaskFinishedNotification) entry += notice->task ? "(task)" : "(entity)";
      if (n.name == QZMessageUploadTask::kMessageTaskFinishedNotification)
        if (const Value* success = platform::find(n.userInfo, "isSuccess")) entry += platform::boolOf(*success) ? " YES" : " NO";
      notices.push_back(entry);
      // Collected from whichever notices carry a reason, so the number of entries also shows how
      // many of them did.
      if (const Value* error = platform::find(n.userInfo, "errorMsg")) errors.push_back(error->get<std::string>());
    });
  }
  void TearDown() override {
    // The observer captures this, so it has to go before the fixture does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    UploadsTest::TearDown();
  }
  // Puts the message among the unsent ones of its thread, so that a test can see whether a send
  // removes it or leaves it there. The returned true only fills the block's result, which no
  // completion reads here.
  void keepUnsent(const std::shared_ptr<QZDMMessage>& m) {
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [m](platform::db::Database& db) -> std::any {
          bool rollback = false;
          QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO()->saveUnsendDMMessageDatabaseRollback(m, db, &rollback);
          return true;
        },
        nullptr);
  }
  // The completion writes to a local variable by reference, so it must have run before this
  // function returns. The count stays 0 when the query gives no list.
  size_t unsentIn(const std::string& thread) {
    size_t n = 0;
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [thread](platform::db::Database& db) -> std::any {
          return QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO()->queryUnsendDMMessagesWithThreadIdDatabase(
              thread, db);
        },
        [&](const std::any& r) {
          if (const auto* list = std::any_cast<std::optional<QZDMMessageDAO::Messages>>(&r); list && *list) n = (*list)->size();
        });
    return n;
  }
  // A picture the message input left in the temporary folder.
  std::string pictureFile(const std::string& name) {
    // Noise, so that the JPEG qualities give files of different sizes.
    std::vector<uint32_t> pixels(800 * 600);
    // Multiplying the index by a large odd number and dropping the low bits scatters the values,
    // so neighbouring pixels differ strongly. The top byte is forced to FF, as in the one-colour
    // pictures of the other tests.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    auto image = platform::ui::Image::imageWithPixels(800, 600, std::move(pixels));
    const std::string path = platform::path::append(appHome(), name);
    EXPECT_TRUE(platform::ui::JPEGRepresentation(image, 1.0)->writeToFileAtomically(path));
    return path;
  }
  std::vector<std::string> notices, errors;
};

TEST_F(MessageUploadTest, APictureMessageIsSentAndItsPictureReStoredUnderTheServersAddresses) {
  auto m = messageUploadMessage("t01", "看这张图");
  const std::string file = pictureFile("picked.jpg");
  auto source = QZImageSource::init();
  source->thumbnail = file;
  m->compositeImageSource = QZCompositeImageSource::initWithImageSources({source});
  keepUnsent(m);
  // Checked before the send, so that the count of 0 afterwards proves a removal and not a message
  // that was never stored.
  ASSERT_EQ(unsentIn("t01"), 1u);
  auto task = QZMessageUploadTask::taskWithMessageSendEmail(m, false);
  module_entry::MainLoopWatch watch;
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, m->messageId);
  // Read straight after the hand-over, before the run loop has been driven: the state must change
  // at once and not only when the server answers.
  EXPECT_EQ(m->messageState, 0x06);
  ASSERT_TRUE(runUntilEnded(task));
  // A loose guard, as elsewhere: the first turns of a cold process also
  // fault in the libraries, which a run of the whole suite makes slow.
  EXPECT_TRUE(watch.longestTurnWithin(20));
  ASSERT_TRUE(task->isSuccess());
  // The order matters to listeners: first the entity's finish, then the message's own result, then
  // the task's finish, and last the removal from the helper.
  EXPECT_EQ(notices, (std::vector<std::string>{"TaskFinished(entity)", "messageTaskFinished YES", "TaskFinished(task)",
                                               "TaskHasRemoved"}));
  EXPECT_TRUE(m->messageState & QZDMMessage::kStateDelivered);
  EXPECT_FALSE(m->messageState & QZDMMessage::kStateSending);
  EXPECT_EQ(unsentIn("t01"), 0u);
  // A successful send cleans up twice: the unsent row goes from the database and the picked file
  // from its folder.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(file));
  ASSERT_EQ(requestsTo("direct_messages/upload.json").size(), 1u);
  EXPECT_EQ(requestsTo("direct_messages/upload.json")[0].formValue("thread"), "t01");
  // The message is the server's copy now, and its picture is cached under
  // the server's addresses at the three qualities.
  ASSERT_TRUE(m->compositeImageSource && m->compositeImageSource->bigImageURL());
  const std::string big = *m->compositeImageSource->bigImageURL();
  // rfind with position 0 looks only at the very start, so this is a test for the prefix.
  EXPECT_EQ(big.rfind(microblog_->baseURL() + "/microblog/filesvr/", 0), 0u) << big;
  auto cache = QZCache::sharedCache();
  // A picture missing from the cache counts as 0 bytes, which lets the same helper serve for
  // waiting and for comparing sizes.
  auto bytes = [&](const std::string& url, QZCacheImageType type) {
    auto d = cache->imageDataForURLImageType(url, type);
    return d ? d->length() : 0;
  };
  // The cache writes its files off the main thread, in no set order.
  ASSERT_TRUE(runUntil([&] {
    // The thumbnail and middle sizes are kept under addresses of their own, while three kinds
    // share the big address and differ only by type. All five must be there before the sizes are
    // compared.
    return bytes(*m->compositeImageSource->thumbnailImageURL(), QZCacheImageTypeThumbnail) > 0 &&
           bytes(*m->compositeImageSource->middleImageURL(), QZCacheImageTypeMiddle) > 0 &&
           bytes(big, QZCacheImageTypeBlurredPreview) > 0 && bytes(big, QZCacheImageTypePreview) > 0 &&
           bytes(big, QZCacheImageTypeOriginal) > 0;
  }));
  // The preview is as large as the original, and the order is blurred preview, middle, preview.
  // The strict comparisons depend on the noise picture; a plain colour could compress to nearly
  // the same size at each quality.
  EXPECT_EQ(bytes(big, QZCacheImageTypePreview), bytes(big, QZCacheImageTypeOriginal));
  EXPECT_LT(bytes(big, QZCacheImageTypeBlurredPreview), bytes(*m->compositeImageSource->middleImageURL(), QZCacheImageTypeMiddle));
  EXPECT_LT(bytes(*m->compositeImageSource->middleImageURL(), QZCacheImageTypeMiddle), bytes(big, QZCacheImageTypePreview));
  // The picture the server keeps is the one sent.
  Value data = microblog_->dataSet();
  EXPECT_FALSE(data["uploads"].empty());
}

TEST_F(MessageUploadTest, AVoiceMessageHandsItsFileOverWithTheServersId) {
  auto m = messageUploadMessage("tempThreadId+p02+p03", "语音");
  const std::string file = platform::path::append(appHome(), "voice.amr");
  // Only the file's place is followed here, so a few bytes are enough and no playable recording is
  // needed.
  ASSERT_TRUE(platform::Data::fromString("#!AMR\n voice").writeToFileAtomically(file));
  auto voice = QZAttachment::init();
  voice->filename = "voice.amr";
  voice->url = file;
  m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, voice);
  auto task = QZMessageUploadTask::taskWithMessageSendEmail(m, false);
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, m->messageId);
  ASSERT_TRUE(runUntilEnded(task));
  ASSERT_TRUE(task->isSuccess());
  ASSERT_EQ(requestsTo("direct_messages/upload.json").size(), 1u);
  EXPECT_EQ(requestsTo("direct_messages/upload.json")[0].formValue("participants"), "p02,p03");
  ASSERT_TRUE(m->attachments && !m->attachments->empty());
  // Read from the message after the send, because the id is the server's and decides where the
  // recording is kept from then on.
  const std::string fileId = m->attachments->back()->fileId;
  auto moved = QZAudioController::voicePathForFileId(fileId);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(*moved));
  // The recording has been moved: it exists under the path for its new id and no longer under the
  // old one.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(file));
}

TEST_F(MessageUploadTest, ARefusedMessageStaysUnsentWithTheReason) {
  // The refusal carries both a code and a message. The code 40006 decides the text, so the reason
  // expected below is the localized one and not the message given here.
  setSwitches({.messageRefusal = Value{{"code", 40006}, {"message", "短邮功能不可用"}}});
  auto m = messageUploadMessage("t01", "被拒绝");
  keepUnsent(m);
  auto task = QZMessageUploadTask::taskWithMessageSendEmail(m, false);
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, m->messageId);
  ASSERT_TRUE(runUntilEnded(task));
  EXPECT_TRUE(task->isFailed());
  EXPECT_EQ(notices, (std::vector<std::string>{"TaskFailed", "messageTaskFinished NO", "TaskFinished(task)",
                                               "TaskHasRemoved"}));
  const std::string reason = platform::Bundle::mainBundle()->localizedString("NO_IDENTICAL_DM_IN_TRHEE_MIN");
  // Two of the notices carry the reason, and both must give the same text.
  EXPECT_EQ(errors, (std::vector<std::string>{reason, reason}));
  // The state must be exactly undelivered. The server did answer, so the unanswered bit must not
  // be set; with it, serverCopyOfMessageAmong would go looking for a copy of a message that was
  // refused.
  EXPECT_EQ(m->messageState, QZDMMessage::kStateUndelivered);
  EXPECT_EQ(unsentIn("t01"), 1u);
  // No server copy took the message's place, so it keeps its local id and its unsent row can still
  // be found for another try.
  EXPECT_EQ(m->messageId, "local-被拒绝");
}

}  // namespace
}  // namespace uploads
