// Sending from the conversation: a text, a picture and their ends (the
// server's thread for a temporary one, the error of a refused one), resend
// and delete of a failed message, and only the sending screen acting on
// its messages' ends.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Views/QZPhotoTileViewCell.h"
#include "dazarur_common/Classes/Views/QZProgressActionView.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "feed/dm/ChatBubbleCell.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "media/QZPhotoGalleryViewController.h"
#include "media/QZPickedImage.h"
#include "media/QZThumbnailView.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressView.h"
#include "support/MainLoopWatch.h"

namespace dmconv {
namespace {

class SendingTest : public DMConversationTest {
 protected:
  std::shared_ptr<QZDMMessage> type(const std::shared_ptr<Screen>& screen, const std::string& text) {
    auto bar = screen->chatInputView();
    bar->textView()->setText(text);
    const size_t before = screen->messages().size();
    // The keyboard's send key.
    EXPECT_FALSE(bar->textViewShouldChangeTextInRangeReplacementText(*bar->textView(), {text.size(), 0}, "\n"));
    if (screen->messages().size() != before + 1) return nullptr;
    return screen->messages().back();
  }
  void refuseMessages(const Value& answer) {
    microblog_->changeDataSet([&](Value& d) { d["testSwitches"]["messageRefusal"] = answer; });
  }
  bool runUntilSettled(const std::shared_ptr<QZDMMessage>& m) {
    return runUntil([&] { return !(m->messageState & QZDMMessage::kStateSending); }, 10);
  }
};

TEST_F(SendingTest, ATextToATemporaryThreadGoesIntoThePairsThreadWhoseHistoryComesWithTheAnswer) {
  auto screen = openWith("p06", "张伟");
  ASSERT_EQ(screen->dmThreadID(), "tempThreadId+p01+p06");
  // Nothing typed: nothing sent.
  EXPECT_FALSE(type(screen, ""));
  auto m = type(screen, "周五的评审改到下午");
  ASSERT_TRUE(m);
  // Stored among the unsent ones before its task runs: a kill now leaves it failed.
  auto stored = unsentIn("tempThreadId+p01+p06");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->messageId, m->messageId);
  EXPECT_EQ(stored[0]->message, "周五的评审改到下午");
  EXPECT_TRUE(m->messageState & QZDMMessage::kStateSending);
  EXPECT_TRUE(screen->chatInputView()->textView()->text().empty()) << "the bar is cleared";
  ASSERT_TRUE(runUntilSettled(m));
  EXPECT_TRUE(m->messageState & QZDMMessage::kStateDelivered);
  EXPECT_EQ(screen->dmThreadID(), "t101") << "the pair's own thread";
  EXPECT_TRUE(unsentIn("tempThreadId+p01+p06").empty());
  const Value t101 = fakeThread("t101");
  ASSERT_TRUE(t101.is_object());
  EXPECT_EQ(t101["messages"].back().value("text", ""), "周五的评审改到下午");
  EXPECT_EQ(t101["messages"].size(), 31u);
  // The answer that named the thread brings its newest page, with no wait
  // for the next update.
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 1 && screen->messages().size() >= 20; }, 10));
  EXPECT_EQ(screen->messages().size(), 20u);
  EXPECT_EQ(screen->messages().back()->message, "周五的评审改到下午");
}

TEST_F(SendingTest, ARefusedMessageIsToldKeptFailedAndResentOrDeleted) {
  refuseMessages({{"code", 400}, {"message", "对方不在线"}});
  auto screen = openWith("p07", "李娜");
  auto m = type(screen, "在吗");
  ASSERT_TRUE(m);
  ASSERT_TRUE(runUntilSettled(m));
  runFor(0.1);
  EXPECT_EQ(errorBoxText(), "对方不在线");
  EXPECT_TRUE(m->isSendFailure());
  EXPECT_EQ(unsentIn(*screen->dmThreadID()).size(), 1u);
  EXPECT_EQ(screen->dmThreadID(), "tempThreadId+p01+p07");

  // The menu, from the failed sign of the message's bubble: resend (0) and
  // delete (1); while the resend runs a second one changes nothing.
  std::shared_ptr<ChatBubbleCell> bubble;
  for (const auto& c : screen->messagesTableView()->visibleCells())
    if (auto b = std::dynamic_pointer_cast<ChatBubbleCell>(c); b && b->message() == m) bubble = b;
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->delegate().get(), static_cast<ChatBubbleCellDelegate*>(screen.get()));
  bubble->sendWarnningMessage();
  ASSERT_TRUE(screen->actionSheet());
  EXPECT_EQ(screen->actionSheet()->buttonTitleAtIndex(0), "重新发送");
  EXPECT_EQ(screen->actionSheet()->buttonTitleAtIndex(1), "删除");
  EXPECT_EQ(screen->actionSheet()->destructiveButtonIndex(), 1);
  screen->actionSheet()->tapButtonAtIndex(0);
  EXPECT_TRUE(m->messageState & QZDMMessage::kStateSending);
  auto pool = QZUploadTaskHelper::shareUploadTaskHelper();
  auto running = pool->taskPool().at(*m->messageId);
  screen->resendMessage(m);
  EXPECT_EQ(pool->taskPool().at(*m->messageId), running);
  ASSERT_TRUE(runUntilSettled(m));
  EXPECT_TRUE(m->isSendFailure());

  advance(3);
  runFor(0.1);
  screen->showFailedMessageMenu(m);
  screen->actionSheet()->tapButtonAtIndex(1);
  ASSERT_TRUE(runUntil([&] { return screen->messages().empty(); }));
  EXPECT_TRUE(unsentIn("tempThreadId+p01+p07").empty());

  // Resent after the server takes messages again.
  refuseMessages(nullptr);
  auto again = type(screen, "在吗？");
  ASSERT_TRUE(again && runUntilSettled(again));
  EXPECT_TRUE(again->isSendFailure() == false);
}

TEST_F(SendingTest, APictureGoesAtOnceAndADeletedFailedOneTakesItsFileAlong) {
  refuseMessages({{"code", 400}, {"message", "图片太大"}});
  auto screen = openWith("p08", "孙浩");
  auto picture = platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {1600, 1200}, 1);
  screen->chatInputView()->setPickedPhoto(picture);
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 1; }, 10)) << "sent once the picture is optimised";
  auto m = screen->messages()[0];
  EXPECT_EQ(m->message, "分享图片");
  ASSERT_TRUE(m->compositeImageSource && m->compositeImageSource->lastImageSource());
  const std::string path = m->compositeImageSource->lastImageSource()->thumbnail;
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(path));
  auto kept = platform::ui::Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(kept);
  EXPECT_LE(kept->size().width * kept->scale(), 800);
  EXPECT_LE(kept->size().height * kept->scale(), 600);
  EXPECT_FALSE(screen->chatInputView()->pickedImage()) << "the bar let the picture go";
  ASSERT_TRUE(runUntilSettled(m));
  EXPECT_TRUE(m->isSendFailure());
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(path)) << "a failed picture keeps its file for the resend";
  // Read again from the store it is still a picture.
  auto stored = unsentIn(*screen->dmThreadID());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0]->hasPicture());
  screen->deleteFailedMessage(m);
  ASSERT_TRUE(runUntil([&] { return screen->messages().empty(); }));
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(path));
  // Its square was drawn from the file itself, never asked of the network.
  for (const auto& entry : logs().entries())
    EXPECT_FALSE(entry.tag == "net" && entry.message.find("_dm") != std::string::npos) << entry.message;
}

TEST_F(SendingTest, APicturesTapOpensTheGalleryOnItsSetAndTheThreadKeepsItsPlace) {
  auto screen = openWith("p08", "孙浩");
  screen->chatInputView()->setPickedPhoto(platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {800, 600}, 1));
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 1; }, 10));
  auto set = screen->messages()[0]->compositeImageSource;
  ASSERT_TRUE(set);
  auto thumb = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
  thumb->setImageDataSourceWithNoLoading(set);
  screen->didTapOnThumbnailView(thumb);
  auto gallery = std::dynamic_pointer_cast<QZPhotoGalleryViewController>(screen->presentedViewController());
  ASSERT_TRUE(gallery) << "the gallery is presented over the thread";
  EXPECT_EQ(gallery->photoSourceURLs(), set->bigImageURLs().value_or(std::vector<std::string>{}));
  advance(1);
  ASSERT_TRUE(runUntil([&] { return !screen->isTransitioning(); }, 5));
  EXPECT_EQ(gallery->imageDataSource(), set) << "the gallery asks the thread for the tapped set";
  const auto offset = screen->messagesTableView()->contentOffset();
  gallery->dismissPhotoGalleryViewController();
  advance(1);
  ASSERT_TRUE(runUntil([&] { return !screen->presentedViewController(); }, 5));
  runFor(0.3);
  EXPECT_EQ(screen->messagesTableView()->contentOffset().y, offset.y);
}

// A picture that has not reached the server names its file on this device:
// its gallery page shows that file whole, and saving finds it.
TEST_F(SendingTest, AnUnsentPicturesPageShowsItsOwnFile) {
  refuseMessages({{"code", 400}, {"message", "图片太大"}});
  auto screen = openWith("p08", "孙浩");
  screen->chatInputView()->setPickedPhoto(platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {800, 600}, 1));
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 1; }, 10));
  auto m = screen->messages()[0];
  ASSERT_TRUE(runUntilSettled(m) && m->isSendFailure());
  auto thumb = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
  thumb->setImageDataSourceWithNoLoading(m->compositeImageSource);
  screen->didTapOnThumbnailView(thumb);
  auto gallery = std::dynamic_pointer_cast<QZPhotoGalleryViewController>(screen->presentedViewController());
  ASSERT_TRUE(gallery);
  auto page = [&]() -> std::shared_ptr<QZPhotoTileViewCell> {
    for (const auto& c : gallery->tileView()->visibleCells())
      if (QZPhotoGalleryViewController::pageIndexOf(*c) == 0) return std::dynamic_pointer_cast<QZPhotoTileViewCell>(c);
    return nullptr;
  };
  ASSERT_TRUE(runUntil([&] {
    advance(0.3);
    return page() && page()->imageType() == QZPhotoTileViewCell::kImageTypeReal;
  }, 10)) << "the page sharpens from the file";
  const std::string big = m->compositeImageSource->bigImageURL().value_or("");
  EXPECT_TRUE(QZCache::sharedCache()->hasImageForURLImageType(big, QZCacheImageTypePreview));
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(big)) << "the message keeps its file for the resend";
  gallery->dismissPhotoGalleryViewController();
  advance(1);
  EXPECT_TRUE(runUntil([&] { return !screen->presentedViewController(); }, 5));
}

TEST_F(SendingTest, OnlyTheSendingScreenActsOnItsMessagesAndOnlyItsThreadOnASubject) {
  auto a = openWith("p06", "张伟");
  auto b = openWith("p07", "李娜");
  refuseMessages({{"code", 400}, {"message", "拒收"}});
  auto failed = type(b, "第一条");
  ASSERT_TRUE(failed && runUntilSettled(failed));
  refuseMessages(nullptr);
  auto sent = type(b, "第二条");
  ASSERT_TRUE(sent && runUntilSettled(sent));
  EXPECT_EQ(a->dmThreadID(), "tempThreadId+p01+p06") << "A keeps its own thread";
  EXPECT_NE(b->dmThreadID(), "tempThreadId+p01+p07");

  // A subject change names its thread; the other screen keeps its title.
  const auto titleOfA = a->title();
  platform::NotificationCenter::defaultCenter().postNotification(
      Screen::kSubjectDidChangeNotification, {}, Value{{"threadId", *b->dmThreadID()}, {"subject", "周会"}});
  EXPECT_EQ(a->title(), titleOfA);
  EXPECT_EQ(b->title(), "周会(0人)");
}

TEST_F(SendingTest, OpeningSendingAndPollingTheDemoThreadBlockNoLongTurn) {
  module_entry::MainLoopWatch watch;
  auto screen = openThread("t101");
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 1 && screen->messages().size() == 20; }, 10));
  runFor(0.1);
  auto m = type(screen, "收到，马上过来");
  ASSERT_TRUE(m);
  ASSERT_TRUE(runUntilSettled(m));
  advance(30);
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") >= 2; }, 10));
  runFor(0.2);
  EXPECT_TRUE(watch.longestTurnWithin(40));
}

TEST_F(SendingTest, AnUploadsProgressShowsOnTheBarOnlyWhileItHoldsAPicture) {
  auto screen = openWith("p08", "孙浩");
  auto bar = screen->chatInputView();
  auto monitor = QZRequestProgressMonitor::initWithNameSourceMaxBytes(std::string("pic"), std::nullopt, 2048);
  monitor->setCurrentBytes(1024);
  // Without a picture nothing shows.
  screen->requestWrapperRequestProgressMonitor(nullptr, nullptr, monitor);
  EXPECT_FALSE(bar->progressActionView());
  // A picture kept on the bar (nobody to send it to) and its progress overlay.
  bar->setDMDelegate({});
  bar->setPickedPhoto(platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {400, 300}, 1));
  ASSERT_TRUE(runUntil([&] { return bar->hasAttachments(); }, 10));
  bar->showProcessIndicatorVisible(true);
  ASSERT_TRUE(bar->progressActionView());
  struct Step {
    long long bytes;
    std::string info;
    float fraction;
  };
  for (const Step& step : {Step{1024, "已上传 50% (1.00 KB)", 0.5f}, Step{2048, "正在处理...", 1.0f},
                           Step{0, "已上传 0% (0.00 B)", 0.0f}}) {
    monitor->setCurrentBytes(step.bytes);
    screen->requestWrapperRequestProgressMonitor(nullptr, nullptr, monitor);
    EXPECT_EQ(bar->progressActionView()->progressLabel()->text(), step.info) << step.bytes;
    EXPECT_FLOAT_EQ(bar->progressActionView()->progressView()->progress(), step.fraction) << step.bytes;
  }
  // Without a monitor nothing changes.
  screen->requestWrapperRequestProgressMonitor(nullptr, nullptr, nullptr);
  EXPECT_EQ(bar->progressActionView()->progressLabel()->text(), "已上传 0% (0.00 B)");
}

TEST_F(SendingTest, TheLeaveWhileSendingAlertLeavesOnItsFirstButtonOnly) {
  auto screen = openWith("p08", "孙浩");
  auto alertWith = [&] {
    auto alert = platform::ui::AlertView::initWithTitleMessage("", "", screen, std::string("离开"), {"留下"});
    screen->setBackOnSendingAlertView(alert);
    alert->show();
    return alert;
  };
  // Another button only lets the alert go.
  alertWith()->tapButtonAtIndex(1);
  runFor(0.1);
  EXPECT_FALSE(screen->backOnSendingAlertView());
  EXPECT_FALSE(screen->navigateToPrevious());
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_TRUE(screen->chatInputView()->dmDelegate());
  // The first one leaves, and the bar tells the screen nothing more.
  alertWith()->tapButtonAtIndex(0);
  ASSERT_TRUE(runUntil([&] { return navigation->topViewController() != screen; }, 5));
  EXPECT_TRUE(screen->navigateToPrevious());
  EXPECT_FALSE(screen->chatInputView()->dmDelegate());
  EXPECT_FALSE(screen->backOnSendingAlertView());
}

TEST_F(SendingTest, AMessageSentWhileTheThreadIsFetchedStaysAmongTheRows) {
  refuseMessages({{"code", 400}, {"message", "发送失败"}});
  // Shown at once: the thread is asked for and the store read meanwhile.
  auto screen = Screen::initWithDMThreadID(std::string("t101"));
  navigation->pushViewControllerAnimated(screen, false);
  auto bar = screen->chatInputView();
  bar->textView()->setText("路上发的");
  bar->send();
  ASSERT_EQ(screen->messages().size(), 1u);
  auto sent = screen->messages()[0];
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 1; }, 10));
  ASSERT_TRUE(runUntilSettled(sent));
  runFor(0.3);
  // The store's page did not drop it, and it is there once, last.
  ASSERT_FALSE(screen->messages().empty());
  EXPECT_EQ(screen->messages().back()->message, "路上发的");
  EXPECT_TRUE(screen->messages().back()->isSendFailure());
  size_t times = 0;
  for (const auto& m : screen->messages()) times += m->message == "路上发的" ? 1 : 0;
  EXPECT_EQ(times, 1u);
}

// The server kept a message whose answer it lost: the send timed out and
// the message is marked failed. It lands once: a resend, a page of the
// thread that came while it was on its way, or the thread's next page
// (here on opening the thread again, the mark read from the store) takes
// the server's copy instead of posting it again; an earlier message of the
// same text is not mistaken for it.
TEST_F(SendingTest, AMessageTheServerKeptWithoutAnAnswerLandsOnce) {
  QZRequestWrapper::setTimeOutSecondsForTesting(1.0);
  struct Restore {
    ~Restore() { QZRequestWrapper::setTimeOutSecondsForTesting(0); }
  } restore;
  // Earlier messages of the user in the thread have the same text.
  const std::string text = "好的，我晚上再看一遍";
  auto postsOf = [&] {
    std::vector<std::string> ids;
    const Value thread = fakeThread("t101");
    for (const Value& m : thread["messages"])
      if (m.value("text", "") == text && m.value("sender_id", "") == "p01") ids.push_back(m.value("id", ""));
    return ids;
  };
  auto shownTimes = [&](const std::shared_ptr<Screen>& screen) {
    size_t n = 0;
    for (const auto& m : screen->messages()) n += m->message == text;
    return n;
  };
  ASSERT_GE(postsOf().size(), 1u);
  enum class Way { Resent, PageOnItsWay, OpenedAgain };
  for (const Way way : {Way::Resent, Way::PageOnItsWay, Way::OpenedAgain}) {
    SCOPED_TRACE(way == Way::Resent ? "resent" : way == Way::PageOnItsWay ? "a page on its way" : "opened again");
    microblog_->changeDataSet([&](Value& d) { d["testSwitches"]["messageAnswerLost"] = 1; });
    // A minute on: the message is made after every earlier copy. Before
    // the screen opens, so that no update of its own comes meanwhile.
    advance(60);
    const size_t pagesAtOpen = pageRequests("t101");
    auto screen = openThread("t101");
    ASSERT_TRUE(runUntil([&] { return screen->messages().size() >= 20 && pageRequests("t101") > pagesAtOpen; }, 10));
    runFor(0.3);
    const size_t shownBefore = shownTimes(screen);
    const size_t postsBefore = postsOf().size();
    auto m = type(screen, text);
    ASSERT_TRUE(m);
    if (way == Way::PageOnItsWay) {
      ASSERT_TRUE(runUntil([&] { return postsOf().size() == postsBefore + 1; }, 10));
      const size_t pages = pageRequests("t101");
      screen->updateAction();
      ASSERT_TRUE(runUntil([&] { return pageRequests("t101") > pages; }, 10));
    }
    ASSERT_TRUE(runUntilSettled(m));
    const auto posted = postsOf();
    ASSERT_EQ(posted.size(), postsBefore + 1) << "the server kept it";
    const std::string copyId = posted.back();
    std::shared_ptr<Screen> shown = screen;
    std::shared_ptr<QZDMMessage> taken = m;
    if (way != Way::PageOnItsWay) {
      EXPECT_TRUE(m->isSendFailure());
      EXPECT_TRUE(m->messageState & QZDMMessage::kStateUnanswered);
      auto unsent = unsentIn("t101");
      ASSERT_EQ(unsent.size(), 1u);
      EXPECT_TRUE(unsent[0]->messageState & QZDMMessage::kStateUnanswered) << "the mark is stored";
    }
    if (way == Way::Resent) {
      screen->showFailedMessageMenu(m);
      ASSERT_TRUE(screen->actionSheet());
      screen->actionSheet()->tapButtonAtIndex(0);
    } else if (way == Way::OpenedAgain) {
      // Left and opened again: the failed row comes from the store, the
      // thread's newer page brings the copy.
      navigation->popViewControllerAnimated(false);
      runFor(0.1);
      shown = openThread("t101");
      ASSERT_TRUE(runUntil([&] {
        for (const auto& r : shown->messages())
          if (r->messageId == m->messageId || r->messageId == copyId) taken = r;
        return taken != m;
      }, 10));
    }
    ASSERT_TRUE(runUntil([&] { return taken->messageId == copyId && !taken->isSendFailure(); }, 10));
    runFor(0.3);
    EXPECT_EQ(postsOf(), posted) << "nothing posted again";
    EXPECT_FALSE(taken->messageState & QZDMMessage::kStateUnanswered);
    EXPECT_EQ(shownTimes(shown), shownBefore + 1) << "the earlier ones and this one, once";
    EXPECT_TRUE(unsentIn("t101").empty());
    navigation->popViewControllerAnimated(false);
    runFor(0.1);
  }
}

}  // namespace
}  // namespace dmconv
