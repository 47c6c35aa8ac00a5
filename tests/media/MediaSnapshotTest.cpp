/*
 * Renders two view trees to picture files, a list of badged avatars and one animated avatar, and
 * checks that the files exist without comparing their pixels. Both tests clear the named-image
 * cache and write their own resource pictures before building the views that need them. They then
 * drive the run loop until the fake server's pictures have arrived, and save last, because an
 * earlier save would capture the views before loading.
 */
#include "MediaTest.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "dazarur_common/Classes/Views/QZBadgeView.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/ui/Label.h"
#include "support/Snapshot.h"

#include <filesystem>

using namespace platform::ui;

namespace {

class MediaSnapshotTest : public MediaTest {
 protected:
  static void expectWritten(const std::shared_ptr<View>& v, const std::string& name) {
    auto path = platform::testing::saveSnapshot(v, name);
    EXPECT_TRUE(std::filesystem::exists(path)) << name;
  }
};

TEST_F(MediaSnapshotTest, AListOfAvatarsWithBadges) {
  Image::clearNamedCache();
  auto portrait = Image::imageWithColorSize(Color::colorWithWhiteAlpha(0.8, 1), {50, 50}, 2);
  writeResource("user_default_portrait@2x.png", PNGRepresentation(portrait)->toString());
  const char* names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静"};
  const int counts[] = {3, 0, -1, 120, 12};
  auto list = View::initWithFrame({0, 0, 320, 5 * 64});
  list->setBackgroundColor(Color::whiteColor());
  std::vector<std::shared_ptr<QZUserAvatarView>> avatars;
  for (int i = 0; i < 5; ++i) {
    // Rows are 64 high and the parts are centred in them: 7 + 50 + 7 for the avatar, 20 + 24 + 20
    // for the name, and 32 for the badge's centre.
    double y = i * 64;
    auto avatar = QZUserAvatarView::avatarView();
    avatar->setFrame({15, y + 7, 50, 50});
    auto person = std::make_shared<Person>();
    // The third has no picture and keeps the default.
    if (i != 2) person->url = pictures.pictureURL(100, 100, std::string("colleague") + std::to_string(i));
    avatar->setAvatarDataSource(person);
    if (i % 2 == 0) avatar->updateVipBadgeWithImage(Image::imageWithColorSize(Color::orangeColor(), {20, 20}, 2));
    list->addSubview(avatar);
    avatars.push_back(avatar);
    auto name = Label::initWithFrame({80, y + 20, 160, 24});
    name->setText(names[i]);
    list->addSubview(name);
    auto badge = QZBadgeView::initWithFrame({0, 0, 0, 0});
    badge->setBadgeBackgroundImage(Image::imageWithColorSize(Color::redColor(), {18, 18}, 2));
    badge->setBadgeValue(counts[i]);
    // The badge starts with an empty frame, so it has to take its size before it is centred.
    badge->sizeToFit();
    badge->setCenter({290, y + 32});
    list->addSubview(badge);
  }
  // Row 2 has no URL, so 4 of the 5 avatars load. A timeout ends the test here, before a
  // half-filled list is saved.
  ASSERT_TRUE(platform::testing::runUntil([&] {
    int loaded = 0;
    for (auto& a : avatars) loaded += a->hasAvatar();
    return loaded == 4;
  }));
  list->layoutIfNeeded();
  // 32 + 20 = 52, so the badge hangs 2 past the right and bottom edges of the 50 wide avatar.
  EXPECT_EQ(avatars[0]->vipBadgeView()->frame(), Rect(32, 32, 20, 20));
  expectWritten(list, "avatars_with_badges");
}

TEST_F(MediaSnapshotTest, AnAnimatedAvatarAfterItsFlip) {
  Image::clearNamedCache();
  writeResource("sign_in_view_logo_v3@2x.png",
                PNGRepresentation(Image::imageWithColorSize(Color::blueColor(), {60, 60}, 2))->toString());
  ImageRenderer ring({100, 100}, false, 2);
  ring.context().setStrokeColor(Color::colorWithRedGreenBlueAlpha(0.2, 0.6, 1, 1));
  ring.context().setLineWidth(4);
  // Half of the 4 wide stroke falls outside its path, so an oval inset by 4 stays whole on the 100
  // by 100 canvas.
  ring.context().strokeEllipseInRect({4, 4, 92, 92});
  writeResource("sign_in_view_circle_v3@2x.png", PNGRepresentation(ring.image())->toString());
  auto host = View::initWithFrame({0, 0, 140, 140});
  host->setBackgroundColor(Color::whiteColor());
  auto emblem = QZAnimationAvatarView::initWithFrameAndNeedHighLight({20, 20, 100, 100}, false);
  host->addSubview(emblem);
  emblem->setAvatarImageURL(pictures.pictureURL(120, 120, "emblem"));
  // Once the first image no longer shows, the loaded one has taken its place and the view can be
  // saved.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !emblem->avatarImageView()->isImageOneShowing(); }));
  expectWritten(host, "animated_avatar");
}

}  // namespace
