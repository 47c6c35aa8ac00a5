/*
 * Checks image sizes, picture lists read from JSON, and attachments made from JSON or from a video
 * file. Picture JSON becomes a QZCompositeImageSource holding one QZImageSource per list element,
 * and the URL lists are then gathered from those. The default sizes are shared objects fixed at
 * first use, so a test that changes the screen has to reset the singletons before and after.
 */
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZAttachmentParser.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "platform/core/FileManager.h"
#include "platform/core/Testing.h"
#include "platform/ui/Screen.h"
#include "support/PlatformTest.h"

#include <fstream>

using platform::Value;

namespace {
// Returns null when the JSON holds no picture list, which callers must tell apart from a list of
// pictures without fields.
std::shared_ptr<QZCompositeImageSource> parsePictures(const char* json) {
  return QZBaseParser::parserWithClass<QZCompositeImageSourceParser>()->parse(Value::parse(json));
}
}  // namespace

TEST(QZImageSize, DefaultsOnAHighResolutionScreen) {
  // The test screen is 320 x 568 at scale 2.
  EXPECT_EQ(QZImageSize::defaultThumbnailImageSize()->width(), 201);
  // Compares pointers: repeated calls hand out the same shared object.
  EXPECT_EQ(QZImageSize::defaultThumbnailImageSize(), QZImageSize::defaultThumbnailImageSize());
  EXPECT_EQ(QZImageSize::defaultUserAvatarSize()->height(), 76);
  // A third of the screen in pixels: 320 * 2 / 3 = 213.33 and 568 * 2 / 3 = 378.67. At scale 1 the
  // width becomes 320 / 3 = 106.67.
  EXPECT_NEAR(QZImageSize::defaultGifImageSize()->width(), 213.33, 0.01);
  EXPECT_NEAR(QZImageSize::defaultGifImageSize()->height(), 378.67, 0.01);
  EXPECT_GT(QZImageSize::defaultOriginViewImageSize()->width(), 1e38f);
}

TEST(QZImageSize, DefaultsOnALowResolutionScreen) {
  // Defaults are made for the screen of their first use: start afresh.
  platform::testing::resetSingletons();
  platform::ui::Screen::mainScreen().setScale(1);
  EXPECT_EQ(QZImageSize::defaultThumbnailImageSize()->width(), 100);
  EXPECT_EQ(QZImageSize::defaultMiddleImageSize()->width(), 240);
  EXPECT_NEAR(QZImageSize::defaultGifImageSize()->width(), 106.67, 0.01);
  // Both resets are needed, or later tests would get sizes made for scale 1.
  platform::ui::Screen::mainScreen().reset();
  platform::testing::resetSingletons();
}

TEST(QZCompositeImageSourceParser, PicturesAndTheirLists) {
  EXPECT_FALSE(parsePictures("[]"));
  EXPECT_FALSE(parsePictures("null"));
  EXPECT_FALSE(parsePictures("{}"));

  // An element without fields still counts as a picture, but its empty URLs are left out of the
  // URL lists.
  auto empty = parsePictures("[{}]");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->hasImageSource());
  EXPECT_FALSE(empty->hasManyImageSource());
  EXPECT_EQ(empty->thumbnailImageURLs(), std::vector<std::string>{});
  EXPECT_EQ(empty->getTimeLineImageSourceAtIndex(0)->noRawUrl, "");

  auto two = parsePictures(R"([
    {"fileId":"a","fileName":"1.gif","contentType":"image/gif","thumbnail_pic":"t1","bmiddle_pic":"m1?x=1","original_pic":"o1"},
    {"fileId":"b","thumbnail_pic":"t2"}])");
  ASSERT_TRUE(two);
  EXPECT_TRUE(two->hasManyImageSource());
  EXPECT_EQ(two->fileIds(), "a,b");
  EXPECT_EQ(two->thumbnailImageURLs(), (std::vector<std::string>{"t1", "t2"}));
  // Picture b has no middle URL and is skipped, so positions in a URL list need not match
  // positions in imageSources().
  EXPECT_EQ(two->middleImageURLs(), std::vector<std::string>{"m1?x=1"});
  // The suffix is added after the middle URL's own query, which stays: "m1?x=1" becomes
  // "m1?x=1?original".
  EXPECT_EQ(two->noRawURLs(), std::vector<std::string>{"m1?x=1?original"});
  EXPECT_EQ(two->middleURLs(), two->middleImageURLs());
  EXPECT_EQ(two->imageSourceURLsWithType(7), std::vector<std::string>{});
  EXPECT_EQ(two->thumbnailImageURL(), "t1");
  EXPECT_EQ(two->bigImageURL(), "o1");
  EXPECT_TRUE(two->firstImageSource()->isGifImage());
  EXPECT_FALSE(two->lastImageSource()->isGifImage());
  EXPECT_FALSE(two->getTimeLineImageSourceAtIndex(2));
  EXPECT_FALSE(two->getTimeLineImageSourceAtIndex(-1));

  auto none = QZCompositeImageSource::init();
  // With no pictures at all the lists are null, not empty as they are for "[{}]".
  EXPECT_FALSE(none->thumbnailImageURLs());
  EXPECT_FALSE(none->fileIds());
  EXPECT_FALSE(none->thumbnailImageURL());
  // An index past the end inserts at the front. The first call gives one picture, and the second,
  // also at 5, puts its picture before it.
  none->insertImageSourceAtIndex(QZImageSource::init(), 5);
  none->insertImageSourceAtIndex(two->lastImageSource(), 5);
  EXPECT_EQ(none->firstImageSource(), two->lastImageSource());
  EXPECT_EQ(none->imageSources()->size(), 2u);
}

TEST(QZCompositeImageSourceParser, WrongKindsGiveDefaults) {
  // Elements that are not maps are kept as pictures with default values, so five elements give
  // five pictures.
  auto c = parsePictures(R"([{"fileId":5,"thumbnail_pic":[],"bmiddle_pic":{},"original_pic":null,"contentType":true},
                             "text", 7, null, []])");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->imageSources()->size(), 5u);
  for (const auto& s : *c->imageSources()) {
    EXPECT_EQ(s->thumbnail, "");
    EXPECT_EQ(s->middle, "");
    EXPECT_EQ(s->noRawUrl, "");
    // A picture without a usable fileId still reports a non-empty one.
    EXPECT_FALSE(s->fileId().empty());
  }
}

TEST(QZImageSource, OriginalFromMiddleOrThumbnail) {
  struct Case {
    std::string thumbnail, middle, original, expected;
  } cases[] = {{"http://h/p?size=1", "", "", "http://h/p?original"},
               {"http://h/p?size=1", "http://h/m?q", "", "http://h/m?q?original"},
               {"", "", "http://h/o", "http://h/o?original"},
               {"?only", "", "", ""},
               {"", "", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thumbnail + "|" + c.middle);
    QZImageSource s;
    s.thumbnail = c.thumbnail;
    s.middle = c.middle;
    s.original = c.original;
    s.getOriginalImage();
    EXPECT_EQ(s.original, c.expected);
  }
  QZImageSource s;
  // With no id set, repeated calls must still agree.
  EXPECT_EQ(s.fileId(), s.fileId());
}

TEST(QZCompositeImageSource, CacheKeyIsRemembered) {
  auto c = QZCompositeImageSource::init();
  EXPECT_FALSE(c->cacheKeyForImageSourceURL(std::nullopt));
  auto key = c->cacheKeyForImageSourceURL(std::string("http://h/a.jpg"));
  EXPECT_EQ(key, QZCache::cacheKeyForURL("http://h/a.jpg"));
  // The key is stored as a property of the object, under the URL itself.
  EXPECT_EQ(c->propertyForKey("http://h/a.jpg"), *key);
}

class QZAttachmentTest : public PlatformTest {};

TEST_F(QZAttachmentTest, VideoAttachmentIsNamedByItsContent) {
  EXPECT_FALSE(QZAttachment::attachementByVideoPathEntityId(appHome() + "/none.mp4", "e"));
  std::string path = appHome() + "/clip.mp4";
  std::ofstream(path, std::ios::binary) << "abc";
  auto a = QZAttachment::attachementByVideoPathEntityId(path, "e1");
  ASSERT_TRUE(a);
  // This is the MD5 of the three bytes "abc" in upper-case hex. The filename and URL are built
  // from it, so equal content gets equal names.
  EXPECT_EQ(a->fileId, "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(a->filename, a->fileId + ".mp4");
  EXPECT_EQ(a->url, "/filesvr/" + a->fileId);
  EXPECT_EQ(a->fileSize, 3);
  EXPECT_EQ(a->objectId, "e1");
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(QZCacheUtlities::defaultVideoStorePath() + "/" + a->filename));
}

TEST(QZAttachmentParser, WrongKindsGiveDefaults) {
  auto parser = QZBaseParser::parserWithClass<QZAttachmentParser>();
  // Anything but a non-empty list gives null, including a single map that is not wrapped in a
  // list.
  for (const char* notAList : {"null", "{\"fileId\":\"f\"}", "\"file\"", "7", "[]"})
    EXPECT_FALSE(parser->parseObjectId(platform::Value::parse(notAList), "s1")) << notAList;
  auto list = parser->parseObjectId(
      platform::Value::parse(R"([{"fileId":5,"fileName":[],"contentType":{},"url":null,"fileSize":"12"},
                                 {"fileSize":[]}, {"fileSize":null}, "x", null, 3])"),
      "s1");
  ASSERT_TRUE(list);
  // Entries of the wrong kind are not dropped: each of the six becomes an attachment with empty
  // fields, and its objectId comes from the argument.
  ASSERT_EQ(list->size(), 6u);
  for (const auto& a : *list) {
    EXPECT_EQ(a->fileId, "");
    EXPECT_EQ(a->filename, "");
    EXPECT_EQ(a->contentType, "");
    EXPECT_EQ(a->url, "");
    EXPECT_EQ(a->objectId, "s1");
    EXPECT_EQ(a->attachmentType, 0u);
  }
  EXPECT_EQ(list->at(0)->fileSize, 12);  // a number written as text still counts
  EXPECT_EQ(list->at(1)->fileSize, 0);
  EXPECT_EQ(list->at(2)->fileSize, 0);
}
