/*
 * SetUp replaces shared state for each test, and TearDown lets the image loader finish before the
 * server it reads from stops. Static helpers build persons, groups and messages from the few
 * fields the tests vary. photo() puts the side into the address, so a test can recognise a served
 * picture by its width.
 */
#pragma once
// The fixture of the conversation cell tests: the signed-in user "me", the
// shared IM store on the test's home, the toolkit pictures the cell draws,
// and a fake picture server behind the shared image loader.
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "support/FakePictureServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TimelineCellTest : public PlatformTest {
 protected:
  // Side of the default avatar picture. Tests take a picture of this width for the placeholder, so
  // no served picture may be 8 pixels wide.
  static constexpr int kPlaceholderPixels = 8;

  void SetUp() override {
    PlatformTest::SetUp();
    // Pictures cached by name earlier in the process could otherwise hide the files written next.
    platform::ui::Image::clearNamedCache();
    picture("Header_Default.png", platform::ui::Color::colorWithWhiteAlpha(0.7, 1), kPlaceholderPixels);
    picture("common_img_weijihuo.png", platform::ui::Color::orangeColor(), 14);
    picture("Header_AccountAvailable.png", platform::ui::Color::colorWithWhiteAlpha(0, 0.4), 20);
    picture("common_img_new.png", platform::ui::Color::redColor(), 18);
    auto user = UserDataModel::init();
    user->setUserId(std::string("me"));
    PUXConfig::sharedConfig()->setUser(user);
    // A failure returns from here with manager still null.
    ASSERT_TRUE(pictures.start());
    manager = PixvaneManager::sharedManager();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, hence the null check. Loads get up to 5 seconds to
    // end, then their completions run, then disk writes finish; only after that do the server and
    // the base fixture go.
    if (manager) {
      platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }, 5);
      platform::testing::drainMainQueue();
      manager->imageCache()->waitForDiskWrites();
    }
    manager.reset();
    pictures.stop();
    platform::ui::Screen::mainScreen().reset();
    PlatformTest::TearDown();
  }

  void picture(const std::string& name, const platform::ui::Color& colour, double side) {
    // Scale 1 makes points equal pixels, so a side of 8 is also the pixel width the tests compare.
    auto image = platform::ui::Image::imageWithColorSize(colour, {side, side}, 1);
    writeResource(name, platform::ui::PNGRepresentation(image)->toString());
  }

  // The default status 3 sets bits 1 and 2, which shows no account mark.
  static std::shared_ptr<PersonSimpleDataModel> person(const std::string& id, const std::string& name,
                                                       const std::string& photo = {}, int status = 3) {
    auto p = PersonSimpleDataModel::init();
    p->setPersonId(id);
    p->setPersonName(name);
    p->setPhotoUrl(photo);
    p->setStatus(status);
    return p;
  }
  // A conversation whose last message is given.
  static std::shared_ptr<GroupDataModel> group(const std::string& id, const std::string& name, int type,
                                               std::vector<std::shared_ptr<PersonSimpleDataModel>> members = {}) {
    // Draft, unread count and last message stay as init() leaves them; callers set what they need.
    auto g = GroupDataModel::init();
    g->setGroupId(id);
    g->setGroupName(name);
    g->setGroupType(type);
    g->setParticipant(std::move(members));
    return g;
  }
  static std::shared_ptr<RecordDataModel> message(int type, const std::string& content, const std::string& from,
                                                  const std::string& nickname = {}) {
    // Id, group id and send time are not filled in; a message for the database needs them added.
    auto m = RecordDataModel::init();
    m->setMsgType(type);
    m->setContent(content);
    m->setFromUserId(from);
    m->setNickname(nickname);
    return m;
  }
  // A generated picture of the fake server.
  std::string photo(const std::string& name, int side = 120) { return pictures.pictureURL(side, side, name); }

  platform::testing::FakePictureServer pictures;
  std::shared_ptr<PixvaneManager> manager;
};
