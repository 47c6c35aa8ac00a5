// The animated guide (when it is due, its layout offsets, its keyframes,
// how it ends with and without a delegate) and the intro pages.
#include "LockFixture.h"

#include "auth/QZAnimateGuidViewController.h"
#include "auth/QZAppTutorialsViewController.h"
#include "auth/QZAuthViewController.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZCommon.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyframeScrollAnimator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "support/MicroblogSignedIn.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <filesystem>

using namespace gesture_lock;
using platform::ui::Rect;

namespace {

// Records what the guide tells its delegate, with both kinds of call kept apart in one number: a
// call with last true adds 1 and a call with last false adds 100. A total of 1 therefore means one
// ending and nothing else, while 101 would mean one of each.
class Ending : public QZAnimateGuidViewDelegate {
 public:
  void animateGuidViewScrollToLast(QZAnimateGuidViewController&, bool last) override { calls += last ? 1 : 100; }
  int calls = 0;
};

// Matches on the end of the path, so the base address the client was set up with plays no part.
// The matches are copied out of the server's log, which can go on growing while a caller looks at
// its copy.
std::vector<platform::testing::FakeServer::Request> sharedVersionRequests(const platform::testing::FakeServer& server) {
  std::vector<platform::testing::FakeServer::Request> found;
  for (auto& r : server.requests())
    if (r.path.ends_with("client/share_client_update.json")) found.push_back(r);
  return found;
}

// Drives the guide and the intro without a finger: scroll offsets are set directly, the scroll
// callbacks are called by hand and buttons are sent their touch-up event. What is seen afterwards
// is read from the views, the session's stored version, the user defaults and the fake microblog
// server.
class GuideAndIntroTest : public LockTest {
 protected:
  void TearDown() override {
    // Several tests set the size of the shared main screen. It is put back before the base
    // teardown, or the next test would lay its screens out for 480 or 568 points.
    platform::ui::Screen::mainScreen().reset();
    LockTest::TearDown();
  }
  // The client's short version in Info.plist, and a fresh start over it.
  void useClientVersion(const std::string& version) {
    // Edits the plist in the test's own resources, so it has to exist already: the call belongs in
    // a test's body, after SetUp.
    auto info = platform::PropertyList::readFile(resourcesPath() + "/Info.plist");
    ASSERT_TRUE(info);
    (*info)["CFBundleShortVersionString"] = version;
    ASSERT_TRUE(platform::PropertyList::write(*info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
    // Comes after the write, so that the state it sets up belongs to the new version.
    prepareSignInState();
  }
  // Reads the version the guide was last shown for straight from the session's cache. A missing
  // entry and one that isn't a string both give nullopt, so an empty result means no usable
  // version is recorded.
  static std::optional<std::string> lastGuided() {
    auto v = QZSession::globalSession()->getPropertyForKeyFromMemoryCache(
        std::string(QZAnimateGuidViewController::kLastShowGuideVersionKey), true);
    return v && v->is_string() ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
  }
  // Puts the guide on a page as if a swipe had just come to rest there. The offset is the page
  // index times the visible width, for example 640 for page 2 at a width of 320. Setting the
  // offset moves the pictures; the callback after it is what tells the guide that the scrolling
  // has ended, so it must come second.
  static void settleOnPage(QZAnimateGuidViewController& guide, int page) {
    auto scroll = guide.scrollView();
    scroll->setContentOffset({page * scroll->bounds().width(), 0});
    guide.scrollViewDidEndDecelerating(*scroll);
  }
};

TEST_F(GuideAndIntroTest, TheGuideIsDueOncePerReleaseNumberAndAskingRecordsIt) {
  // The rule behind the cases: the third number of the current version must be 0, and the last
  // version must be older or unusable. So 4.1.0 to 4.2.0 is due, while 4.1.0 to 4.2.1 is not,
  // although it is newer. With nothing recorded, 4.2.0 is due and 4.2.3 is not. Going back from
  // 4.3.0 to 4.2.0 is not due, and a last version that can't be read, such as "junk", counts like
  // none.
  struct Case {
    std::optional<std::string> last;
    std::string current;
    bool due;
  } cases[] = {{"4.1.0", "4.2.0", true}, {"4.1.0", "4.2.1", false}, {"4.2.0", "4.2.0", false},
               {std::nullopt, "4.2.3", false}, {std::nullopt, "4.2.0", true}, {"4.3.0", "4.2.0", false},
               {"", "1.0.0", true}, {"junk", "5.0.0", true}};
  // A missing last version is printed as "-", so a failure names its case.
  for (const auto& c : cases)
    EXPECT_EQ(QZAnimateGuidViewController::isGuideDue(c.last, c.current), c.due) << c.last.value_or("-") << " " << c.current;

  useClientVersion("1.0.0");
  // Nothing may be recorded yet, or the first question below would not be the one that records it.
  EXPECT_FALSE(lastGuided());
  // The question has a side effect: the call that answers true also stores the current version,
  // which is why the same question two lines on answers false.
  EXPECT_TRUE(QZAnimateGuidViewController::shouldShowGuideView());
  EXPECT_EQ(lastGuided(), "1.0.0");
  EXPECT_FALSE(QZAnimateGuidViewController::shouldShowGuideView());
  // Kept for the next process.
  prepareSignInState();
  EXPECT_EQ(lastGuided(), "1.0.0");
  EXPECT_FALSE(QZAnimateGuidViewController::shouldShowGuideView());
  // A version of two parts is stored with a third one of 0, as "1.1.0". That also makes it a
  // release whose guide is due after 1.0.0.
  useClientVersion("1.1");
  EXPECT_TRUE(QZAnimateGuidViewController::shouldShowGuideView());
  EXPECT_EQ(lastGuided(), "1.1.0");
}

// The entry's first pictures are decoded aside ahead of it: with the files
// gone meanwhile, the guide still shows every picture of its pages and the
// sign-in screen its background.
TEST_F(GuideAndIntroTest, TheEntrysFirstPicturesAreReadAheadOfIt) {
  namespace fs = std::filesystem;
  const fs::path pictures = fs::path(resourcesPath()) / "entry-pictures";
  const std::string folder = platform::ui::Image::resourcesFolder();
  useClientVersion("4.3.0");
  // Checked before any picture is prepared, because the test is about an entry that begins with
  // the guide.
  ASSERT_TRUE(QZAnimateGuidViewController::guideIsDue());
  // The pictures are checked for both screen heights. The first round deletes the folder, so the
  // second fills it again.
  for (bool tall : {true, false}) {
    SCOPED_TRACE(tall ? "tall" : "short");
    platform::ui::Screen::mainScreen().setSize({320, tall ? 568.0 : 480.0});
    fs::create_directories(pictures);
    // PROJECT_SOURCE_DIR has to be set in the environment, since the result of getenv goes
    // straight into a path.
    for (const auto& entry : fs::directory_iterator(fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources")) {
      const std::string name = entry.path().filename();
      // Links just the pictures the guide and the sign-in background draw from, so the folder
      // holds nothing unrelated.
      if (name.starts_with("page") || name.starts_with("dot_") || name.starts_with("login_bg"))
        fs::create_symlink(entry.path(), pictures / name);
    }
    // A folder of its own: nothing read before.
    platform::ui::Image::setResourcesFolder(pictures.string());
    bool prepared = false;
    // The pictures are ready when the callback runs, not when this call returns. The callback
    // writes to a local of this round, hence the wait right below.
    DIVadovOduZedorida::preparePicturesOfEntry([&] { prepared = true; });
    ASSERT_TRUE(platform::testing::runUntil([&] { return prepared; }, 20));
    // Removes the links, not the pictures they point to. From here on nothing can be read from the
    // folder, so a picture found below must already be in memory.
    fs::remove_all(pictures);

    auto guide = QZAnimateGuidViewController::initWithInApp(false);
    // Counts the image views directly in the scroll view by whether they hold an image. Other
    // kinds of subview are skipped by the cast.
    int pictured = 0, bare = 0;
    for (const auto& v : guide->scrollView()->subviews())
      if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(v)) (image->image() ? pictured : bare)++;
    EXPECT_EQ(bare, 0);
    // Without this, a guide with no image views at all would pass the check for bare ones.
    EXPECT_GT(pictured, 20);
    EXPECT_TRUE(guide->startBtn->backgroundImageForState(platform::ui::kControlStateNormal));
    // Asked for by name, as a screen would ask; with the file gone, the answer has to come from
    // what was read ahead.
    EXPECT_TRUE(platform::ui::Image::imageNamed(QZAuthViewController::kBackgroundImageName));
  }
  platform::ui::Image::setResourcesFolder(folder);
}

TEST_F(GuideAndIntroTest, LayoutOffsetsApplyOnlyInAppOnAShortScreen) {
  // Of the four combinations, just the one in the app on the 480-point screen moves anything, and
  // there the five pages have five different offsets.
  struct Case {
    bool inApp, tall;
    std::vector<double> offsets;
  } cases[] = {{true, true, {0, 0, 0, 0, 0}}, {true, false, {-44, -40, -25, -40, -31}}, {false, false, {0, 0, 0, 0, 0}},
               {false, true, {0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    // Set before the guide is made, so that its views are laid out for this height.
    platform::ui::Screen::mainScreen().setSize({320, c.tall ? 568.0 : 480.0});
    auto guide = QZAnimateGuidViewController::initWithInApp(c.inApp);
    EXPECT_EQ(guide->isHighScreenHeight(), c.tall);
    EXPECT_EQ((std::vector<double>{guide->adjustOffsetY1(), guide->adjustOffsetY2(), guide->adjustOffsetY3(),
                                   guide->adjustOffsetY4(), guide->adjustOffsetY5()}),
              c.offsets)
        << c.inApp << c.tall;
    // The page-1 pictures sit lower by the first offset; the button by its own rule.
    EXPECT_EQ(guide->page1_applicationImageView->frame().origin, (platform::ui::Point{31, 180 + c.offsets[0]}));
    const double H = c.tall ? 568 : 480;
    // Traced: 568 - 94 - 20 = 454 on the tall screen, 480 - 94 = 386 on the short one at first
    // start, and 480 - 124 = 356 on the short one in the app. A first offset other than 0 stands
    // for that last case.
    EXPECT_EQ(guide->startBtn->frame().y(), H - (c.offsets[0] ? 124 : 94) - (c.tall ? 20 : 0));
  }
}

TEST_F(GuideAndIntroTest, KeyframesInterpolateLinearlyAndHoldOutside) {
  auto view = platform::ui::View::initWithFrame({0, 0, 10, 10});
  auto animation = platform::ui::ScrollKeyframeAnimation::animationWithView(view);
  // The keyframe for 320 is added before the one for 0, so the animation has to order them by time
  // itself.
  animation->addFrameKeyframe(320, {{0, 0}, {10, 10}});
  animation->addFrameKeyframe(0, {{100, 50}, {30, 30}});
  // Alpha runs on its own times, 0 to 640, while the frame runs from 0 to 320. At 320 the frame
  // has arrived and the alpha is still at 0.5.
  animation->addAlphaKeyframe(0, 0);
  animation->addAlphaKeyframe(640, 1);
  platform::ui::KeyframeScrollAnimator animator;
  animator.addAnimation(animation);
  // At 160 the frame is halfway, so x goes from 100 to 50, y from 50 to 25 and the sides from 30
  // to 20. The alpha is a quarter of the way: 160 / 640 = 0.25. At -50 and 1000, outside the
  // keyframes, the nearest one holds.
  struct Case {
    double t;
    Rect frame;
    double alpha;
  } cases[] = {{-50, {{100, 50}, {30, 30}}, 0}, {0, {{100, 50}, {30, 30}}, 0}, {160, {{50, 25}, {20, 20}}, 0.25},
               {320, {{0, 0}, {10, 10}}, 0.5}, {1000, {{0, 0}, {10, 10}}, 1}};
  for (const auto& c : cases) {
    animator.animate(c.t);
    EXPECT_EQ(view->frame(), c.frame) << c.t;
    EXPECT_DOUBLE_EQ(view->alpha(), c.alpha) << c.t;
  }

  // The guide's own: page 1 leaves with the first swipe, page 2's icons fall in.
  auto guide = QZAnimateGuidViewController::initWithInApp(false);
  const double W = guide->view()->bounds().width();
  // Taken before the first scroll, because the frame changes with the offset and the later check
  // measures from where it started.
  const Rect placed = guide->page1_workImageView->frame();
  // Moving the offset is enough to run the guide's animations; the test doesn't call the animator
  // here.
  guide->scrollView()->setContentOffset({W / 2, 0});
  EXPECT_DOUBLE_EQ(guide->page1_workImageView->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(guide->page1_workImageView->frame().x(), placed.x() + 480);
  guide->scrollView()->setContentOffset({W, 0});
  EXPECT_DOUBLE_EQ(guide->page2_yaoqingImageView->alpha(), 1);
  // The lower edge has landed at 230 + 225 = 455.
  EXPECT_DOUBLE_EQ(guide->page2_yaoqingImageView->frame().maxY(), 230 + 75 * 3);
  // Halfway between the fifth and the sixth page the page control is half faded, while the start
  // button is still fully shown.
  guide->scrollView()->setContentOffset({4.5 * W, 0});
  EXPECT_DOUBLE_EQ(guide->pageControl->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(guide->startBtn->alpha(), 1);
}

TEST_F(GuideAndIntroTest, TheSixthPageEndsTheFirstStartGuideOncePerSettle) {
  useClientVersion("1.0.0");
  auto guide = QZAnimateGuidViewController::initWithInApp(false);
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  window->setRootViewController(guide);
  window->makeKeyAndVisible();
  runFor(0.05);
  EXPECT_TRUE(platform::ui::Application::sharedApplication().isStatusBarHidden());
  const double W = guide->view()->bounds().width();
  // Five pages with pictures and a sixth to swipe onto, which exists so that a swipe can end the
  // guide.
  EXPECT_EQ(guide->scrollView()->contentSize().width, 6 * W);
  EXPECT_TRUE(guide->scrollView()->viewWithTag(QZAnimateGuidViewController::kSixthPageTag));
  // Settling on the first five pages moves the page control and must not end the guide.
  for (int page = 0; page < 5; ++page) {
    settleOnPage(*guide, page);
    EXPECT_EQ(guide->pageControl->currentPage(), page);
    if (page == 0 || page == 2 || page == 4)
      platform::testing::saveSnapshot(window, "guide_page_" + std::to_string(page + 1));
  }
  EXPECT_EQ(guide->endings(), 0);
  settleOnPage(*guide, 5);
  EXPECT_EQ(guide->endings(), 1);
  // Ending the guide also records the client version as the previous one; it matches the version
  // set at the top of this test.
  EXPECT_EQ(QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->stringForKey("qz:previousClientVersion"),
            "1.0.0");
  // The main screens took the window.
  EXPECT_NE(window->rootViewController(), guide);
  // The status bar is checked after a short run of the loop, once the main screens have replaced
  // the guide.
  runFor(0.05);
  EXPECT_FALSE(platform::ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(GuideAndIntroTest, WithADelegateTheGuideHasFivePagesAndOnlyItsButtonEndsIt) {
  auto guide = QZAnimateGuidViewController::initWithInApp(true);
  // Held by the test for its whole length, so the delegate is there when the button is pressed.
  auto ending = std::make_shared<Ending>();
  guide->setDelegate(ending);
  const double W = guide->view()->bounds().width();
  EXPECT_EQ(guide->scrollView()->contentSize().width, 5 * W);
  EXPECT_FALSE(guide->scrollView()->viewWithTag(QZAnimateGuidViewController::kSixthPageTag));
  // Includes the fifth and last page: coming to rest there is not an ending when a delegate is
  // set.
  for (int page = 0; page < 5; ++page) settleOnPage(*guide, page);
  EXPECT_EQ(ending->calls, 0);
  guide->startBtn->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(ending->calls, 1);
  // This counter is for endings the guide carries out itself. With a delegate it stays at 0, and
  // the delegate decides what follows.
  EXPECT_EQ(guide->endings(), 0);
}

TEST_F(GuideAndIntroTest, TheIntroStartsWithTheFifthPictureAndSharesOnlyWhenAsked) {
  // Filled in the order of the loop below: index 0 is with the stage animation, index 1 without
  // it. The difference checked after the loop depends on that order.
  std::vector<double> controlTops;
  for (bool stage : {true, false}) {
    auto intro = QZAppTutorialsViewController::initWithHasStageAnimation(stage);
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(intro->tutorialImageNames().size(), 5u);
    EXPECT_EQ(intro->tutorialImageNames()[0], "tutorials_05-568h.png");
    EXPECT_EQ(intro->tutorialImageNames()[1], "tutorials_01-568h.png");
    auto nav = presentInNavigation(intro);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(intro->pageControl()->numberOfPages(), 5);
    controlTops.push_back(intro->pageControl()->frame().y());
    // The tile view needs a layout pass before it has a cell to hand out for column 0.
    platform::ui::View::runLayoutPass();
    auto first = std::dynamic_pointer_cast<QZAppTutorialTileViewCell>(intro->tileView()->cellForColumn(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->imageView()->image(), platform::ui::Image::imageNamed("tutorials_05-568h.png"));
    EXPECT_FALSE(first->startBtn());
    EXPECT_EQ(intro->signInButton()->titleForState(platform::ui::kControlStateNormal), "登录");
    if (stage) platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "intro_first_page");
    const double W = intro->tileView()->bounds().width();
    intro->tileView()->setContentOffset({2 * W, 0});
    // Called by hand after the offset is set; the page control then follows the offset, 2 * W
    // giving page 2.
    intro->scrollViewDidScroll(*intro->tileView());
    EXPECT_EQ(intro->pageControl()->currentPage(), 2);
    intro->tileView()->scrollToColumn(4);
    // Gives the tile view time to bring in the cell of the last column before it is asked for.
    runFor(0.05);
    auto last = std::dynamic_pointer_cast<QZAppTutorialTileViewCell>(intro->tileView()->cellForColumn(4));
    ASSERT_TRUE(last);
    // The start button is on the last tile and was absent from the first. The sharing option is
    // absent even here.
    EXPECT_TRUE(last->startBtn());
    EXPECT_FALSE(last->sharingOptionBtn());
  }
  // Without the stage animation the page control sits 20 points higher.
  EXPECT_EQ(controlTops[0] - controlTops[1], 20);

  // Ending: one announcement only with openSharing, and no wait for it.
  platform::testing::signInMicroblogUser(*microblog, "10109", "p01");
  // Signing in sends requests of its own, so the log is emptied before the announcements are
  // counted.
  microblog->server().clearRequests();
  auto intro = QZAppTutorialsViewController::initWithHasStageAnimation(true);
  presentInNavigation(intro);
  intro->startQZDudiz();
  // Nothing is expected, so there is no condition to wait for; the loop runs for a while to give
  // an unwanted request the time to arrive.
  runFor(0.5);
  EXPECT_TRUE(sharedVersionRequests(microblog->server()).empty());
  intro = QZAppTutorialsViewController::initWithHasStageAnimation(true);
  presentInNavigation(intro);
  // Has to be set before the start, which is when the intro decides whether to announce the
  // version.
  intro->setOpenSharing(true);
  intro->startQZDudiz();
  ASSERT_TRUE(runUntil([&] { return !sharedVersionRequests(microblog->server()).empty(); }, 5));
  // Runs on after the first request, so that a second one would show up in the count below.
  runFor(0.3);
  auto shared = sharedVersionRequests(microblog->server());
  ASSERT_EQ(shared.size(), 1u) << microblog->server().requests().size();
  EXPECT_EQ(shared[0].formValue("version"), QZCommon::clientVersion());
  EXPECT_EQ(QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->stringForKey("qz:previousClientVersion"),
            QZCommon::clientVersion());
}

TEST_F(GuideAndIntroTest, SignInOnTheIntroOpensTheSignInScreen) {
  // Without a known user the module starts on the job-number sign-in.
  DIVadovOduZedorida::getAppDelegate()->start();
  // Pins the starting state, so that the phone-number screen at the end must come from the button.
  ASSERT_EQ(screenOf<QZAuthViewController>()->loginViewType(), QZAuthViewController::kJobNumberLogin);
  auto intro = QZAppTutorialsViewController::initWithHasStageAnimation(false);
  auto root = DIVadovOduZedorida::getAppDelegate()->window()->rootViewController();
  // The intro lies over the sign-in screen, which stays the window's root. That is why screenOf
  // finds the sign-in screen while the intro is still showing.
  root->presentViewControllerAnimatedCompletion(QZNavigationController2::initWithRootViewController(intro), false, nullptr);
  runFor(0.05);
  // Signing up leaves the sign-in screen on the job number; the sign-in button after it switches
  // to the phone number.
  intro->signUpButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(screenOf<QZAuthViewController>()->loginViewType(), QZAuthViewController::kJobNumberLogin);
  intro->signInButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto signIn = screenOf<QZAuthViewController>();
  ASSERT_TRUE(signIn);
  EXPECT_EQ(signIn->loginViewType(), QZAuthViewController::kPhoneNumberLogin);
}

}  // namespace

TEST_F(GuideAndIntroTest, TheLastPageShowsTheWholeNameOnItsBox) {
  // The box with the name, as its picture draws it, and the discs that
  // land on it once the guide has come to its last page.
  auto guide = QZAnimateGuidViewController::initWithInApp(false);
  const double W = guide->view()->bounds().width();
  // Page index 4 is the fifth page. The offset brings the discs to their final places, and the
  // layout pass settles the frames before they are read.
  guide->scrollView()->setContentOffset({4 * W, 0});
  platform::ui::View::runLayoutPass();
  auto box = guide->page5_boxImageView->image();
  ASSERT_TRUE(box);
  // Converted to the guide's own view, so the scroll offset is already taken into account and the
  // frame can be used on a snapshot of that view.
  const Rect frame = guide->page5_boxImageView->convertRectToView(guide->page5_boxImageView->bounds(), guide->view().get());
  // The picture must be drawn at its own size, or its pixels could not be matched one to one with
  // those of the page.
  ASSERT_EQ(frame.size, box->size());
  const double scale = box->scale();
  // Taken at the picture's scale for the same reason: pixel x of the box lies at frame.x * scale +
  // x on the page. With a frame at 30 and a scale of 2 that is 60 + x.
  auto page = platform::ui::snapshotView(guide->view(), scale);
  ASSERT_TRUE(page);
  // Every white point of the name shows white on the page.
  int name = 0, hidden = 0;
  for (int y = 0; y < box->pixelHeight(); ++y)
    for (int x = 0; x < box->pixelWidth(); ++x) {
      uint8_t own[4], shown[4];
      box->rgbaAt(x, y, own);
      // A point belongs to the name if it is fully opaque and nearly white in the box's own
      // picture; the rest is skipped.
      if (own[3] < 255 || own[0] < 240 || own[1] < 240 || own[2] < 240) continue;
      ++name;
      page->rgbaAt(static_cast<int>(frame.x() * scale) + x, static_cast<int>(frame.y() * scale) + y, shown);
      // Looser than the 240 above, so a small difference in drawing doesn't count as hidden, while
      // a disc lying over the name does.
      if (shown[0] < 200 || shown[1] < 200 || shown[2] < 200) ++hidden;
    }
  // Guards the check below, which would pass with nothing hidden if no white point had been found.
  EXPECT_GT(name, 100) << "the box carries a name";
  EXPECT_EQ(hidden, 0) << "of " << name << " points of the name";
}
