/*
 * Checks the attributed label's range rules, the walk that asks views for their thumbnails, and
 * the image view's use of its downloader. The label tests read back attString(), since text()
 * stays empty. The walk and the downloads finish later than the call that starts them, so the
 * tests drain the main queue, run the loop, or hold the completions themselves before looking at
 * results. Small recording classes log calls in order.
 */
#include "dazarur_common/Classes/View/UIView+loadImage.h"
#include "dazarur_common/Classes/Views/AttributedLabel.h"
#include "dazarur_common/Classes/Views/QZImageDownloader.h"
#include "dazarur_common/Classes/Views/QZImageView.h"
#include "platform/core/Dispatch.h"
#include "RichTextTestSupport.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SmallViewsTest : public RichTextTest {};

TEST_F(SmallViewsTest, AttributedLabelChecksRanges) {
  auto label = AttributedLabel::initWithFrame({0, 0, 100, 20});
  label->setText("hello");
  struct Case {
    int index, length;
    bool applied;
  };
  // The text has 5 units, so a range counts when the index is not negative, the length is above 0
  // and the end is at most 5: {4, 1} ends at 5, {2, 4} at 6. The 0x7fffffff cases overflow an int
  // if index and length are simply added.
  const Case cases[] = {{0, 5, true}, {4, 1, true}, {5, 0, false}, {2, 4, false}, {-1, 2, false},
                        {2, -1, false}, {1, 0x7fffffff, false}, {0x7fffffff, 1, false}};
  for (const auto& c : cases) {
    // Setting the text again has to drop the earlier colour; otherwise {5, 0} would still find the
    // red that {4, 1} left.
    label->setText("hello");
    label->setColorFromIndexLength(Color::redColor(), c.index, c.length);
    bool red = false;
    // One red run anywhere is enough; how far it reaches is not checked here.
    label->attString()->enumerateAttributes([&](const TextAttributes& a, Range16) {
      red = red || a.foregroundColor == Color::redColor();
    });
    EXPECT_EQ(red, c.applied) << c.index << "/" << c.length;
  }
  // The two ranges meet at index 1: the font covers 0 and 1, the underline 1 and 2. Reading at 0
  // and at 2 looks at each attribute apart from the other.
  label->setFontFromIndexLength(Font::boldSystemFontOfSize(20), 0, 2);
  label->setStyleFromIndexLength(kUnderlineStyleSingle, 1, 2);
  EXPECT_EQ(label->attString()->attributesAtIndex(0).font->pointSize(), 20);
  EXPECT_EQ(label->attString()->attributesAtIndex(2).underlineStyle, kUnderlineStyleSingle);
  EXPECT_TRUE(label->text().empty());  // the label itself draws no text

  label->setText(nullptr);
  EXPECT_FALSE(label->attString().has_value());
  // Colouring while there is no text must not bring a string into being.
  label->setColorFromIndexLength(Color::redColor(), 0, 0);
  EXPECT_FALSE(label->attString().has_value());
}

class Thumbnails : public View, public UIView_loadImage::ThumbnailsImageLoading {
 public:
  explicit Thumbnails(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void loadThumbailsImage() override { log_->push_back(name_); }

 private:
  // Not owned. The vector has to outlive the views and the calls still waiting on the main queue.
  std::vector<std::string>* log_;
  std::string name_;
};

TEST_F(SmallViewsTest, LoadImageAsksTheFirstThumbnailViewOfEachParent) {
  std::vector<std::string> asked;
  auto root = View::init();
  auto rowA = View::init(), rowB = View::init(), plain = View::init();
  root->addSubview(rowA);
  root->addSubview(plain);
  root->addSubview(rowB);
  rowA->addSubview(std::make_shared<Thumbnails>(&asked, "a1"));
  // A sibling of "a1" under the same parent, so it is passed over.
  rowA->addSubview(std::make_shared<Thumbnails>(&asked, "a2"));
  auto deep = View::init();
  rowB->addSubview(deep);
  // One level deeper than the thumbnails of rowA, which shows that the walk goes on below direct
  // children.
  deep->addSubview(std::make_shared<Thumbnails>(&asked, "b1"));
  UIView_loadImage::loadImage(root);
  EXPECT_TRUE(asked.empty());  // queued, not called during the walk
  platform::dispatch::drainMainQueue();
  EXPECT_EQ(asked, (std::vector<std::string>{"a1", "b1"}));

  auto bare = View::init();
  bare->addSubview(View::init());
  UIView_loadImage::loadImage(bare);
  platform::dispatch::drainMainQueue();
  // A tree without a thumbnail view queues nothing, so the count stays at 2.
  EXPECT_EQ(asked.size(), 2u);
}

// Holds each completion instead of calling it, so the test picks when and in which order answers
// arrive. The same index in the three vectors belongs to the same request.
class CountingDownloader : public QZImageDownloader {
 public:
  std::vector<std::string> urls;
  std::vector<unsigned> options;
  std::vector<Completion> pending;
  void downloadWithURLOptionsCompletion(const std::string& url, unsigned o, Completion done) override {
    urls.push_back(url);
    options.push_back(o);
    pending.push_back(std::move(done));
  }
};

TEST_F(SmallViewsTest, ImageViewDownloadsOncePerTextObject) {
  auto downloader = std::make_shared<CountingDownloader>();
  QZImageDownloader::setSharedManager(downloader);
  auto view = QZImageView::initWithFrame({0, 0, 40, 40});
  auto url = std::make_shared<const std::string>("http://img.example.com/a.png");
  view->setImageURL(url);
  view->setImageURL(url);
  EXPECT_EQ(downloader->urls.size(), 1u);
  EXPECT_EQ(downloader->options[0], QZImageDownloader::RetryFailed | QZImageDownloader::LowPriority);
  // Equal text in a new object starts a second request: the view compares the pointer, not the
  // characters. The requests are now 0 and 1 for a.png, and b.png follows as 2.
  view->setImageURL(std::make_shared<const std::string>(*url));
  EXPECT_EQ(downloader->urls.size(), 2u);
  view->setImageURL("http://img.example.com/b.png");

  // Every answer for its own request shows, a late one too; one for another
  // URL does not.
  auto picture = Image::imageWithColorSize(Color::redColor(), {4, 4}, 1);
  downloader->pending[2](picture, "http://img.example.com/b.png");
  EXPECT_EQ(view->image(), picture);
  auto late = Image::imageWithColorSize(Color::blueColor(), {4, 4}, 1);
  downloader->pending[0](late, "http://img.example.com/a.png");
  EXPECT_EQ(view->image(), late);
  downloader->pending[1](picture, "http://elsewhere.example.com/");
  EXPECT_EQ(view->image(), late);
}

TEST_F(SmallViewsTest, LocalDownloaderReadsFilesOnDisk) {
  writePicture("local.png", 10);
  std::string path = resourcesPath() + "/local@2x.png";
  auto view = QZImageView::initWithFrame({0, 0, 40, 40});
  view->setImageURL("file://" + path);
  ASSERT_TRUE(platform::testing::runUntil([&] { return view->image() != nullptr; }));
  EXPECT_EQ(view->image()->size(), (Size{10, 10}));  // "@2x" in the name: scale 2

  // "none" marks that no answer has come yet. An answer without a picture puts the URL here, so a
  // failed load can be told from silence.
  std::string answered = "none";
  QZImageDownloader::sharedManager()->downloadWithURLOptionsCompletion(
      "http://img.example.com/never-cached.png", 0,
      [&](std::shared_ptr<Image> image, const std::string& url) { answered = image ? "image" : url; });
  ASSERT_TRUE(platform::testing::runUntil([&] { return answered != "none"; }));
  EXPECT_EQ(answered, "http://img.example.com/never-cached.png");
}

}  // namespace
