/*
 * Checks the queue that shrinks pictures in the background, and the resizing of GIF data. Tasks
 * are named and handed to the one shared optimizer, which tells a listener when each is started,
 * dropped or finished; the listener's list of events is then compared with the expected order.
 * Sizes are read in completion blocks. Since the optimizer is shared, each test waits until it is
 * idle before it ends.
 */
#include "media/NSData+GIF.h"
#include "media/QZImageOptimizer.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <atomic>
#include <thread>
#include <mutex>

namespace mbnet {
namespace {

using platform::testing::runUntil;
using platform::ui::Image;

// Scale 1 makes the pixel size equal to the arguments, which the size checks rely on.
std::shared_ptr<Image> imageOptimizerTestPicture(int w, int h) {
  return Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0.5, 0.5, 0.5, 1), {double(w), double(h)}, 1);
}

// Writes down each call with the task's name, looked up by the task's address. A task has to be
// entered in the names before it is added, or its events carry a blank name. A finish without an
// image in its info is noted as "empty".
class Listener : public QZImageOptimizationTaskDelegate {
 public:
  void willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& t) override {
    events.push_back("drop " + name(t));
  }
  void imageOptimizationTaskDidFinishedOptimizedImageWithInfo(const std::shared_ptr<QZImageOptimizationTask>& t,
                                                              const Info& info) override {
    events.push_back(std::string(info.count(kImageKey) ? "done " : "empty ") + name(t));
  }
  void willStartImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& t) override {
    events.push_back("start " + name(t));
  }
  std::map<const void*, std::string> names;
  std::string name(const std::shared_ptr<QZImageOptimizationTask>& t) { return names[t.get()]; }
  std::vector<std::string> events;
};

class ImageOptimizerTest : public PlatformTest {
 protected:
  // Makes a task that aims at 50 by 50 and enters its name at once, so that no event can come
  // before the name.
  std::shared_ptr<QZImageOptimizationTask> task(const std::string& name, const std::shared_ptr<Image>& image,
                                                unsigned type = 2) {
    auto t = QZImageOptimizationTask::initWithDelegateImageImageSizeUserInfo(
        listener_, image, QZImageSize::initWithWidthHeight(50, 50), {});
    t->setOptimizationType(type);
    listener_->names[t.get()] = name;
    return t;
  }
  std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

// A is held at work while P, Q and Q2 are added. Q2 has Q's image and therefore its key, so it is
// dropped, but Q's priority rises to 5. Once A is let go, Q overtakes P although P was added
// first.
TEST_F(ImageOptimizerTest, OneAtATimeWithDuplicatesDroppedAndRaised) {
  auto optimizer = QZImageOptimizer::sharedImageOptimizer();
  auto big = imageOptimizerTestPicture(400, 300);
  // A worker that waits until told, so the order is fixed.
  std::atomic<bool> release{false};
  auto first = task("A", big);
  // Holds the worker, not the main thread: the main thread has to go on to set the flag further
  // down.
  first->setCompletionBlock([&](const auto&, const std::any&) {
    while (!release) std::this_thread::yield();
  });
  optimizer->addTask(first);
  optimizer->addTask(first);  // running: dropped
  auto p = task("P", imageOptimizerTestPicture(200, 200));
  auto qImage = imageOptimizerTestPicture(300, 300);
  auto q = task("Q", qImage);
  optimizer->addTask(p);
  optimizer->addTask(q);
  auto again = task("Q2", qImage);  // the same image: the same key as Q
  optimizer->addTask(again);
  EXPECT_EQ(q->priority(), 5u);
  release = true;
  ASSERT_TRUE(runUntil([&] { return !optimizer->hasRunningTasks() && !optimizer->hasWaitingTasks(); }));
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"start A", "drop A", "drop Q2", "done A", "start Q", "done Q",
                                                         "start P", "done P"}));
  EXPECT_FALSE(optimizer->waitingTasks());
}

TEST_F(ImageOptimizerTest, ResultsByType) {
  auto optimizer = QZImageOptimizer::sharedImageOptimizer();
  // The blocks may run off the main thread, so the map is locked while it is written. It is read
  // only after the optimizer has come to rest.
  std::mutex m;
  std::map<unsigned, std::pair<int, int>> sizes;
  for (unsigned type : {1u, 3u, 4u, 5u, 6u}) {
    auto t = task("t" + std::to_string(type), imageOptimizerTestPicture(400, 200), type);
    t->setCompletionBlock([&, type](const auto&, const std::any& r) {
      auto image = std::any_cast<std::shared_ptr<Image>>(r);
      std::lock_guard lock(m);
      sizes[type] = {image->pixelWidth(), image->pixelHeight()};
    });
    optimizer->addTask(t);
  }
  ASSERT_TRUE(runUntil([&] { return !optimizer->hasRunningTasks(); }));
  // 400 by 200 is fitted into 50 by 50 by its longer side: 50 / 400 = 1/8, which gives 50 by 25.
  // Type 6 goes by the shorter side, so the height becomes 50.
  EXPECT_EQ(sizes[1], std::make_pair(50, 25));
  EXPECT_EQ(sizes[4], std::make_pair(50, 25));
  EXPECT_EQ(sizes[6].second, 50);  // avatars fit the shorter side
  // A task without an image still finishes, with no image in its info. The null task after it adds
  // no event, so "empty none" stays the last one.
  auto nothing = QZImageOptimizationTask::init();
  listener_->names[nothing.get()] = "none";
  nothing->setDelegate(listener_);
  optimizer->addTask(nothing);
  optimizer->addTask(nullptr);
  ASSERT_TRUE(runUntil([&] { return !optimizer->hasRunningTasks(); }));
  EXPECT_EQ(listener_->events.back(), "empty none");
}

// "Gxx" passes as a GIF, so the check does not ask for the full signature. 120 by 80 already fits
// 200 by 200, and the same bytes come back; for 60 by 60 all 3 frames are kept and shrunk. Data
// that begins with G but cannot be decoded is returned unchanged.
TEST(NSDataGIFTest, ShrinksEveryFrameOrKeepsTheData) {
  platform::ui::GifEncoder encoder;
  for (int i = 0; i < 3; ++i) encoder.addFrame(imageOptimizerTestPicture(120, 80), 0.1);
  platform::Data gif = *encoder.encode();
  EXPECT_TRUE(NSData_GIF::isGIF(gif));
  EXPECT_TRUE(NSData_GIF::isGIF(platform::Data::fromString("Gxx")));
  EXPECT_FALSE(NSData_GIF::isGIF(platform::Data()));
  EXPECT_EQ(NSData_GIF::rawGIF_ToSize(gif, {200, 200}), gif);
  platform::Data smaller = NSData_GIF::rawGIF_ToSize(gif, {60, 60});
  auto image = Image::imageWithData(smaller);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->images().size(), 3u);
  EXPECT_LE(image->pixelWidth(), 60);
  EXPECT_EQ(NSData_GIF::rawGIF_ToSize(platform::Data::fromString("Gnot a gif"), {1, 1}).toString(), "Gnot a gif");
}

}  // namespace
}  // namespace mbnet
