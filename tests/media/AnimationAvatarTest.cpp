/*
 * Tests the avatar view with its spinning light, the flip view that shows its picture, and the
 * factory for pop-up animations. Named pictures are written as resources and remote ones come from
 * a local fake server, so a picture can be recognised by its pixel width alone. Loads and flips
 * finish later, so the tests run the main loop until a condition holds before they check the
 * outcome. The spin is observed through the layer's animation under the key "rotate", and the last
 * test moves the clock by hand.
 */
#include "MediaTest.h"
#include "dazarur_common/Classes/View/QZAnimationFactory.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "dazarur_common/Classes/Views/QZFlipImageView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"

#include <variant>

using namespace platform::ui;

namespace {

class AnimationAvatarTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // Named pictures are cached across tests, so the cache is emptied before new files are
    // written; otherwise an earlier test's picture could be returned.
    Image::clearNamedCache();
    writeResource("sign_in_view_logo_v3.png", PNGRepresentation(picture(60, 60))->toString());
    writeResource("sign_in_view_circle_v3.png", PNGRepresentation(picture(100, 100))->toString());
    writeResource("sign_in_view_light_v3.png", PNGRepresentation(picture(100, 100))->toString());
    // The widths tell the pictures apart: 7 means the placeholder and 60 the logo.
    writeResource("user_avatar_placeholder_v3.png", PNGRepresentation(picture(7, 7))->toString());
  }
  // Draining the main queue lets work that the observers put there finish before the caller checks
  // the view.
  static void post(const char* name) {
    platform::NotificationCenter::defaultCenter().postNotification(name);
    platform::testing::drainMainQueue();
  }
  // The optional must hold a value. A value of another kind makes std::get throw, which fails the
  // test.
  static double number(const std::optional<AnimationValue>& v) { return std::get<double>(*v); }
  static Transform3D transform(const std::optional<AnimationValue>& v) { return std::get<Transform3D>(*v); }
};

TEST_F(AnimationAvatarTest, TheEmblemIsBuiltRingLightAvatar) {
  auto v = QZAnimationAvatarView::initWithFrame({0, 0, 100, 100});
  ASSERT_EQ(v->subviews().size(), 3u);
  EXPECT_EQ(v->subviews()[0], v->borderImageView());
  EXPECT_EQ(v->subviews()[1], v->animatedImageView());
  EXPECT_EQ(v->subviews()[2], v->avatarImageView());
  // The avatar sits 12 points in from each side: 100 - 2 * 12 = 76.
  EXPECT_EQ(v->avatarImageView()->frame(), Rect(12, 12, 76, 76));
  EXPECT_EQ(v->avatarImageView()->image()->pixelWidth(), 60);
  EXPECT_TRUE(v->isRotating());
  auto plain = QZAnimationAvatarView::initWithFrameAndNeedHighLight({0, 0, 100, 100}, false);
  // Without the highlight the light view still exists, but it is hidden and does not spin.
  EXPECT_TRUE(plain->animatedImageView()->isHidden());
  EXPECT_FALSE(plain->isRotating());
}

// An endless spin that is already running is left alone, so repeated calls do not make it jump
// back to its start. A counted spin always replaces what is there, under the same key.
TEST_F(AnimationAvatarTest, ASecondRotateChangesNothing) {
  auto v = QZAnimationAvatarView::initWithFrame({0, 0, 100, 100});
  auto layer = v->animatedImageView()->layer();
  auto spin = std::dynamic_pointer_cast<BasicAnimation>(layer->animationForKey("rotate"));
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->keyPath, "transform.rotation.z");
  EXPECT_EQ(number(spin->fromValue), 0);
  // A full turn as a float widened to double, about 6.28318548, and not the closer double
  // 6.28318531. EXPECT_EQ compares exactly, so the literal needs its f suffix.
  EXPECT_EQ(number(spin->toValue), static_cast<double>(6.2831855f));
  EXPECT_EQ(spin->repeatCount, kHugeRepeat);
  EXPECT_EQ(spin->duration, 1);
  EXPECT_EQ(spin->fillMode, FillMode::Forwards);
  EXPECT_TRUE(spin->removedOnCompletion);
  v->rotate();
  // Compares pointers: the layer must still hold the same animation object, not an equal new one.
  EXPECT_EQ(layer->animationForKey("rotate"), spin);
  // A counted spin starts again.
  v->rotateWithReaptCountDurationAndDelegate(3, 0.5, nullptr);
  auto counted = std::dynamic_pointer_cast<BasicAnimation>(layer->animationForKey("rotate"));
  ASSERT_TRUE(counted);
  EXPECT_NE(counted, spin);
  EXPECT_EQ(counted->repeatCount, 3);
  EXPECT_EQ(counted->duration, 0.5);
  v->stopRotate();
  EXPECT_FALSE(v->isRotating());
}

// Going to the background stops the spin. Coming back restarts it only if the highlight is on and
// the light was spinning when the app left; the three rounds cover both conditions met and each
// one missing.
TEST_F(AnimationAvatarTest, TheSpinComesBackFromTheBackgroundOnlyIfItRan) {
  auto v = QZAnimationAvatarView::initWithFrame({0, 0, 100, 100});
  post(kApplicationDidEnterBackgroundNotification);
  EXPECT_FALSE(v->isRotating());
  post(kApplicationWillEnterForegroundNotification);
  EXPECT_TRUE(v->isRotating());

  v->stopRotate();
  post(kApplicationDidEnterBackgroundNotification);
  post(kApplicationWillEnterForegroundNotification);
  EXPECT_FALSE(v->isRotating());  // highlight on, but it did not spin before

  auto plain = QZAnimationAvatarView::initWithFrameAndNeedHighLight({0, 0, 100, 100}, false);
  plain->rotate();
  post(kApplicationDidEnterBackgroundNotification);
  post(kApplicationWillEnterForegroundNotification);
  EXPECT_FALSE(plain->isRotating());  // no highlight
}

// Turning the highlight on shows the light and starts the spin, and turning it off undoes both.
// Setting the value it already has does nothing, so a spin stopped by hand stays stopped.
TEST_F(AnimationAvatarTest, HighlightSwitch) {
  auto v = QZAnimationAvatarView::initWithFrameAndNeedHighLight({0, 0, 100, 100}, false);
  v->setNeedHighLight(false);
  EXPECT_TRUE(v->animatedImageView()->isHidden());
  v->setNeedHighLight(true);
  EXPECT_TRUE(v->hasHighLight());
  EXPECT_FALSE(v->animatedImageView()->isHidden());
  EXPECT_TRUE(v->isRotating());
  v->stopRotate();
  v->setNeedHighLight(true);  // unchanged: no new spin
  EXPECT_FALSE(v->isRotating());
  v->rotate();
  v->setNeedHighLight(false);
  EXPECT_FALSE(v->isRotating());
  EXPECT_TRUE(v->animatedImageView()->isHidden());
}

TEST_F(AnimationAvatarTest, LoadedAvatarsFlipInAndMissingOnesShowThePlaceholder) {
  auto v = QZAnimationAvatarView::initWithFrame({0, 0, 100, 100});
  auto flip = v->avatarImageView();
  std::string url = pictures.pictureURL(64, 64, "li");
  v->setAvatarImageURL(url);
  v->setAvatarImageURL(url);  // the same text loads once
  // The flip view starts on side one, so leaving that side proves that the loaded picture came in
  // with a flip.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !flip->isImageOneShowing(); }, 5));
  EXPECT_EQ(flip->image()->pixelWidth(), 64);
  EXPECT_EQ(pictures.requestCount("/pictures/64x64/li.jpg"), 1u);

  // The very picture again does not flip.
  v->changeAvatarImageToAnimation(flip->image(), true);
  platform::testing::runFor(0.9);
  EXPECT_FALSE(flip->isImageOneShowing());

  // A URL without a picture: the placeholder, without a flip.
  v->setAvatarImageURL(pictures.baseURL() + "/none.jpg");
  ASSERT_TRUE(platform::testing::runUntil([&] { return flip->image()->pixelWidth() == 7; }));
  EXPECT_FALSE(flip->isImageOneShowing());
  // Nothing after a real URL: the placeholder as well.
  v->changeAvatarImageToAnimation(picture(5, 5), false);
  v->setAvatarImageURL(std::nullopt);
  ASSERT_TRUE(platform::testing::runUntil([&] { return flip->image()->pixelWidth() == 7; }));
}

// A slow load that is overtaken by a newer URL must not replace the newer picture when it finally
// ends.
TEST_F(AnimationAvatarTest, OnlyTheNewestURLIsShown) {
  auto v = QZAnimationAvatarView::initWithFrameAndNeedHighLight({0, 0, 100, 100}, false);
  auto slow = platform::testing::FakePictureServer::generatedPicture("/pictures/90x90/slow.jpg");
  pictures.addPicture("/slow.jpg", *slow, "image/jpeg", 200, 0.4);
  v->setAvatarImageURL(pictures.baseURL() + "/slow.jpg");
  v->setAvatarImageURL(pictures.pictureURL(50, 50, "new"));
  // Waits until the server has seen the slow request, so the test cannot pass merely because that
  // picture was never asked for.
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount("/slow.jpg") == 1; }));
  ASSERT_TRUE(platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }));
  // Leaves time for a late change after the loads have ended. The slow picture is made from a
  // 90x90 path, so a width of 50 identifies the newer one.
  platform::testing::runFor(0.9);
  EXPECT_EQ(v->avatarImageView()->image()->pixelWidth(), 50);
}

TEST_F(AnimationAvatarTest, HidingTheRingGivesTheAvatarTheWholeView) {
  auto v = QZAnimationAvatarView::initWithFrame({0, 0, 100, 100});
  v->setAnimateImageViewHidden(true);
  EXPECT_TRUE(v->borderImageView()->isHidden());
  EXPECT_TRUE(v->animatedImageView()->isHidden());
  // With the ring and light hidden nothing needs a margin, so the avatar fills the view.
  EXPECT_EQ(v->avatarImageView()->frame(), Rect(0, 0, 100, 100));
  v->setAnimateImageViewHidden(false);
  // Showing the ring again computes the frame anew instead of restoring the first one. The avatar
  // gets 60 of 100 points, the same ratio as the 60 pixel logo to the 100 pixel ring, and is
  // centred: (100 - 60) / 2 = 20.
  EXPECT_EQ(v->avatarImageView()->frame(), Rect(20, 20, 60, 60));
  // An empty ring picture never divides by zero.
  writeResource("sign_in_view_circle_v3.png", "not a picture");
  // Without this the ring picture loaded earlier would be used again and the unreadable file would
  // not be noticed.
  Image::clearNamedCache();
  // The value is unchanged, yet the frame is still computed again, which the check below depends
  // on.
  v->setAnimateImageViewHidden(false);
  EXPECT_EQ(v->avatarImageView()->frame(), Rect(0, 0, 100, 100));
}

// A flip puts the new picture on the hidden side at once, but that side counts as showing only
// when the flip has ended. Until then image() and the visible side must not be confused.
TEST_F(AnimationAvatarTest, FlipViewsSwapSidesWhenTheFlipEnds) {
  auto flip = QZFlipImageView::initWithFrameAndDefaultImage({0, 0, 40, 40}, picture(4, 4));
  ASSERT_EQ(flip->subviews().size(), 2u);
  EXPECT_EQ(flip->subviews()[0], flip->imageView2());
  EXPECT_EQ(flip->subviews()[1], flip->imageView1());
  EXPECT_EQ(flip->imageView1()->contentMode(), ContentMode::ScaleAspectFit);
  flip->layoutIfNeeded();
  // Layout makes the view round: half of the width of 40 gives a radius of 20, on the container
  // and on its sides.
  EXPECT_EQ(flip->layer()->cornerRadius(), 20);
  EXPECT_EQ(flip->imageView2()->layer()->cornerRadius(), 20);
  auto next = picture(6, 6);
  flip->flipToImage(next);
  EXPECT_TRUE(flip->isImageOneShowing());  // not finished yet
  EXPECT_EQ(flip->imageView2()->image(), next);
  ASSERT_TRUE(platform::testing::runUntil([&] { return !flip->isImageOneShowing(); }));
  EXPECT_EQ(flip->image(), next);
  // A plain set goes to the side now showing, which is the second one after the flip.
  flip->setImage(picture(2, 2));
  EXPECT_EQ(flip->imageView2()->image()->pixelWidth(), 2);
}

// Showing shrinks a pop-up from 1.26 to its normal size while it fades in, and dismissing shrinks
// it on to 0.74 while it fades out, so both stay 0.26 away from full size. The window behind fades
// between 0 and 0.6.
TEST_F(AnimationAvatarTest, PopUpAnimations) {
  const double d = 0.27;
  auto show = std::dynamic_pointer_cast<AnimationGroup>(QZAnimationFactory::alertShowAnimationWithDuration(d));
  ASSERT_TRUE(show);
  ASSERT_EQ(show->animations.size(), 2u);
  // The order inside the group matters to these checks: the transform comes first, the opacity
  // second.
  auto zoom = std::dynamic_pointer_cast<BasicAnimation>(show->animations[0]);
  auto fade = std::dynamic_pointer_cast<BasicAnimation>(show->animations[1]);
  EXPECT_EQ(zoom->keyPath, "transform");
  EXPECT_EQ(transform(zoom->fromValue), Transform3D::makeScale(1.26, 1.26, 1));
  EXPECT_EQ(transform(zoom->toValue), Transform3D::identity());
  EXPECT_EQ(fade->keyPath, "opacity");
  EXPECT_EQ(number(fade->fromValue), 0);
  EXPECT_EQ(number(fade->toValue), 1);
  EXPECT_EQ(show->duration, d);
  EXPECT_EQ(show->fillMode, FillMode::Both);
  EXPECT_FALSE(show->removedOnCompletion);

  auto dismiss = std::dynamic_pointer_cast<AnimationGroup>(QZAnimationFactory::alertDismissAnimationWithDuration(0.25));
  ASSERT_TRUE(dismiss);
  auto shrink = std::dynamic_pointer_cast<BasicAnimation>(dismiss->animations[0]);
  auto out = std::dynamic_pointer_cast<BasicAnimation>(dismiss->animations[1]);
  EXPECT_EQ(transform(shrink->toValue), Transform3D::makeScale(0.74, 0.74, 1));
  EXPECT_EQ(number(out->fromValue), 1);
  EXPECT_EQ(number(out->toValue), 0);

  auto in = std::dynamic_pointer_cast<BasicAnimation>(QZAnimationFactory::windowFadeInAnimationWithDuration(0.25));
  auto away = std::dynamic_pointer_cast<BasicAnimation>(QZAnimationFactory::windowFadeOutAnimationWithDuration(0.25));
  EXPECT_EQ(number(in->fromValue), 0);
  EXPECT_EQ(number(in->toValue), 0.6);
  EXPECT_EQ(number(away->fromValue), 0.6);
  EXPECT_EQ(number(away->toValue), 0);
  // The list needs one element type, so groups and basic animations are converted to the shared
  // base pointer.
  for (const auto& a : {std::shared_ptr<Animation>(show), std::shared_ptr<Animation>(dismiss),
                        std::shared_ptr<Animation>(in), std::shared_ptr<Animation>(away)})
    EXPECT_EQ(a->timingFunction, TimingFunction::Linear);

  // The end states stay on screen until the owner removes the animation.
  useManualClock();
  auto body = View::initWithFrame({0, 0, 100, 100});
  body->layer()->addAnimationForKey(QZAnimationFactory::alertDismissAnimationWithDuration(0.25), "dismiss");
  // One second is well past the 0.25 of the animation. The layer's own opacity was never changed,
  // so reading 0 here shows that the end state is being held.
  advance(1);
  platform::testing::drainMainQueue();
  EXPECT_NEAR(body->layer()->presentationOpacity(), 0, 1e-9);
  EXPECT_NEAR(body->layer()->presentationTransform().m11, 0.74, 1e-9);
  auto shown = View::initWithFrame({0, 0, 100, 100});
  shown->layer()->addAnimationForKey(QZAnimationFactory::alertShowAnimationWithDuration(0.27), "show");
  advance(1);
  EXPECT_NEAR(shown->layer()->presentationOpacity(), 1, 1e-9);
  // The end state of showing is full opacity and no scaling, so a pop-up held there looks the same
  // as one without an animation.
  EXPECT_TRUE(shown->layer()->presentationTransform().isIdentity());
}

}  // namespace
