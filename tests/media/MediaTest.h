/*
 * Lets a test start a load through the shared manager and look at the result as plain data. The
 * completion appends a LoadAnswer to a vector the test owns, while the test drives the run loop
 * until the finished answer is there. Setup and teardown mirror each other around the shared
 * manager, so that work left over from one test does not run into the next.
 */
#pragma once
// The fixture of the image loader tests: a fake picture server on loopback,
// the shared loader on a fresh cache in the test's app home, and a teardown
// that waits for loads and disk writes to settle.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneDownloader.h"
#include "media/PixvaneManager.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Screen.h"
#include "support/FakePictureServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One answer of a load, as the completion saw it.
struct LoadAnswer {
  std::shared_ptr<platform::ui::Image> image;
  std::optional<platform::Data> data;
  std::optional<platform::Error> error;
  std::optional<platform::URL> url;
  // An answer that no completion filled keeps these defaults; loadAndWait returns one when nothing
  // arrived.
  ImageCacheType type = -1;
  bool finished = false;
  bool onMain = false;
};

// A record that names its avatar's URL.
struct Person : QZAvatarDataSource {
  std::optional<std::string> url;
  explicit Person(std::optional<std::string> u = std::nullopt) : url(std::move(u)) {}
  int getAvatarType() const override { return 1; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override { return nullptr; }
  std::optional<std::string> getAvatarLoadURL() const override { return url; }
  // The key is the URL itself, so two persons with the same URL share a cache entry and a person
  // without one has no key.
  std::optional<std::string> getAvatarCacheKey() override { return url; }
  void removeAvatarCacheKey() override {}
};

class MediaTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A failed start leaves the manager null and skips the test body, but TearDown still runs,
    // which is why it checks the manager first.
    ASSERT_TRUE(pictures.start());
    manager = PixvaneManager::sharedManager();
    cache = manager->imageCache();
  }
  void TearDown() override {
    if (manager) {
      // The order matters: running loads still need the server, their end may leave blocks on the
      // main queue, and disk writes are waited for last. The result of the wait is ignored, so a
      // stuck load delays teardown but does not fail it here.
      platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }, 5);
      platform::testing::drainMainQueue();
      cache->waitForDiskWrites();
    }
    manager.reset();
    cache.reset();
    pictures.stop();
    // Tests may change the scale of this shared screen, and the next test must not inherit it.
    platform::ui::Screen::mainScreen().reset();
    PlatformTest::TearDown();
  }

  // A completion that records into `answers`.
  ImageLoadCompletion recorder(std::vector<LoadAnswer>& answers) {
    // The vector is captured by reference and must outlive every call of the completion.
    return [&answers](ImageLoadImagePtr image, std::optional<platform::Error> error, std::optional<platform::URL> url,
                      ImageCacheType type, bool finished) {
      answers.push_back({image, std::nullopt, error, url, type, finished, platform::isMainThread()});
    };
  }
  ImageDataLoadCompletion dataRecorder(std::vector<LoadAnswer>& answers) {
    return [&answers](ImageLoadImagePtr image, std::optional<platform::Data> data, std::optional<platform::Error> error,
                      std::optional<platform::URL> url, ImageCacheType type, bool finished) {
      answers.push_back({image, data, error, url, type, finished, platform::isMainThread()});
    };
  }

  // Loads and waits for the finished answer.
  LoadAnswer loadAndWait(const std::string& url, ImageScaleOption scale, ImageLoadOptions options = 0) {
    std::vector<LoadAnswer> answers;
    manager->downloadWithURLOptionsImageScaleProgressCompleted(url, options, scale, nullptr, recorder(answers));
    // A load may answer more than once, so the wait looks at the last answer. EXPECT is used
    // because ASSERT cannot return from a function that has a value.
    EXPECT_TRUE(platform::testing::runUntil([&] { return !answers.empty() && answers.back().finished; }));
    return answers.empty() ? LoadAnswer{} : answers.back();
  }

  // Scale 1 makes points and pixels equal, so w and h are the pixel size that tests compare
  // against.
  static std::shared_ptr<platform::ui::Image> picture(int w, int h) {
    platform::ui::ImageRenderer r({static_cast<double>(w), static_cast<double>(h)}, true, 1);
    r.context().setFillColor(platform::ui::Color::blueColor());
    r.context().fillRect({0, 0, static_cast<double>(w), static_cast<double>(h)});
    return r.image();
  }

  platform::testing::FakePictureServer pictures;
  std::shared_ptr<PixvaneManager> manager;
  std::shared_ptr<PixvaneCache> cache;
};
