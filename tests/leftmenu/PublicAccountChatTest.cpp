// The menu's public-account chat: one account's record fetched from the
// company IM server, its chat zoomed in over the menu.
#include "LeftMenuFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/QZLeftTeamMenuViewController.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/FakePublicAccountRoutes.h"
#include "web/AppsClient.h"

namespace leftmenu {
namespace {

using platform::testing::FakeImServer;

// Adds a company IM server to the fixture and keeps one menu, already in a window, for each test.
class PublicAccountChatTest : public LeftMenuTest {
 protected:
  void SetUp() override {
    LeftMenuTest::SetUp();
    im_ = std::make_unique<FakeImServer>(data_);
    platform::testing::FakePublicAccountRoutes::installIm(*im_, data_);
    ASSERT_TRUE(im_->start());
    PUXSetting::sharedSetting()->setUrl(im_->baseURL() + "/");
    // Replaces the token set by the base SetUp() with the one the IM server holds for p01. This
    // and the address are set before the menu is made.
    PUXConfig::sharedConfig()->user()->setToken(im_->tokenOf("p01"));
    window_ = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    window_->makeKeyAndVisible();
    menu_ = QZLeftTeamMenuViewController::init();
    ASSERT_TRUE(runUntil([&] { return !menu_->isGettingCommunity(); }));
    window_->addSubview(menu_->view());
  }
  void TearDown() override {
    // The menu goes before its window, and both before the IM server stops. The base TearDown(),
    // which resets the shared objects, comes last.
    menu_.reset();
    window_.reset();
    im_->stop();
    LeftMenuTest::TearDown();
  }
  size_t accountRequests() {
    // The client's path constant is joined with a leading slash to match the path as the server
    // counts it.
    return im_->server().requestCount(std::string("/") + AppsClient::kPublicAccountPath);
  }

  std::unique_ptr<FakeImServer> im_;
  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<QZLeftTeamMenuViewController> menu_;
};

TEST_F(PublicAccountChatTest, AnAccountsRecordOpensItsChatOverTheMenu) {
  menu_->appsClient()->getPublicAccount("JX-news");
  // The box appears within the call, before any answer.
  EXPECT_TRUE(menu_->hud().shownText());
  // The controller exists as soon as the zoom begins, so the end of the animation is awaited too.
  ASSERT_TRUE(runUntil([&] { return menu_->nav() && !menu_->isAnimationing(); }));
  EXPECT_FALSE(menu_->hud().shownText());
  auto chat = std::dynamic_pointer_cast<JXChatViewController>(menu_->nav()->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
  EXPECT_TRUE(chat->ispublic());
  ASSERT_TRUE(chat->pubAccount());
  EXPECT_EQ(chat->pubAccount()->publicId(), "JX-news");
  EXPECT_EQ(chat->pubAccount()->name(), "公司新闻");
  EXPECT_EQ(chat->pubAccount()->photoUrl(), data_["publicAccounts"][0]["photoUrl"].get<std::string>());
  // The chat also carries a group, named after the account.
  ASSERT_TRUE(chat->group());
  EXPECT_EQ(chat->group()->groupName(), "公司新闻");
}

TEST_F(PublicAccountChatTest, ARefusedOrFailedFetchOnlyHidesTheBox) {
  menu_->appsClient()->getPublicAccount("JX-none");
  ASSERT_TRUE(runUntil([&] { return !menu_->hud().shownText(); }));
  // Shows that the box went away after a request the server really received, not because none was
  // sent.
  EXPECT_EQ(accountRequests(), 1u);
  // With the server stopped the next fetch fails on the connection, where the first was answered
  // without a usable account.
  im_->stop();
  menu_->appsClient()->getPublicAccount("JX-news");
  ASSERT_TRUE(runUntil([&] { return !menu_->hud().shownText(); }));
  // Leaves time for a chat that might still open late; neither fetch may bring one up.
  runFor(0.5);
  EXPECT_FALSE(menu_->nav());
}

TEST_F(PublicAccountChatTest, AChatForNoAccountIsNotMade) {
  // The factory gives null instead of a chat without an account, so its callers must check the
  // result.
  EXPECT_EQ(JXChatViewController::initWithPubAccount(nullptr), nullptr);
}

}  // namespace
}  // namespace leftmenu
