// The direct-message bubble: heights and stamps, sides and bubbles, system
// messages, pictures, locations, the edit menu, failed sends and links.
#include "DmViewsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "feed/dm/ChatBubbleCell.h"
#include "feed/dm/ChatBubbleView.h"
#include "media/QZThumbnailView.h"
#include "platform/core/Intents.h"
#include "platform/core/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

namespace dm_views {
namespace {

using platform::ui::Application;
using platform::ui::Event;
using platform::ui::Image;
using platform::ui::Point;
using platform::ui::TouchPhase;

// Counts the calls instead of keeping a flag, so a test can tell one report from a repeated one.
class FailedTaps : public ChatBubbleCellDelegate {
 public:
  void didTapWarnningImageInChatBubbleCell(ChatBubbleCell&) override { ++taps; }
  int taps = 0;
};

class BubbleTest : public DmViewsTest {
 protected:
  // A row for the message as the conversation screen makes it, `width` wide.
  std::shared_ptr<ChatBubbleCell> row(const std::shared_ptr<QZDMMessage>& m, int interval = -1, double width = 320) {
    // The height comes first, because this call also stores the stamp flag and the text size on
    // the message, and the layout below relies on them. The default interval of -1 stands for a
    // first message, which gets a stamp.
    const double height = ChatBubbleCell::directMessageHeightInCellInterval(*m, interval);
    auto cell = ChatBubbleCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "dm");
    cell->setFrame({0, 0, width, height});
    cell->setMessage(m);
    cell->layoutIfNeeded();
    // The details view needs its own pass after the cell's, as the tests read frames of views
    // inside it.
    cell->detailsView()->layoutIfNeeded();
    return cell;
  }
  // Sends the touch through the application, so it takes the normal route of hit testing and
  // gesture recognizers instead of calling a handler directly.
  static void send(TouchPhase phase, Point p) {
    Event e = Event::touchEvent(phase, p);
    Application::sharedApplication().sendEvent(e);
  }
  static bool samePicture(const std::shared_ptr<Image>& a, const char* name) {
    auto b = Image::imageNamed(name);
    // Compares pixels, so two separately loaded copies of one picture count as equal. A picture
    // missing on either side gives false rather than a match.
    return a && b && a->pixels() == b->pixels();
  }
};

TEST_F(BubbleTest, AStampComesPastFiveMinutesOrFirstAndAHeightIsKept) {
  struct Case {
    int interval;
    bool stamp;
  };
  // The limit lies between 300, which gives no stamp, and 301, which does. Of the negative values
  // tried, -1 stamps and -2 does not, so the rule is not simply "below zero".
  const std::vector<Case> cases = {{-1, true}, {301, true}, {300, false}, {0, false}, {-2, false}};
  auto plain = parseMessage(messageJson("base", "你好"));
  // The reference for the loop: the same text at 300 seconds, thus without a stamp.
  const double unstamped = ChatBubbleCell::directMessageHeightInCellInterval(*plain, 300);
  for (const auto& c : cases) {
    auto m = parseMessage(messageJson("m", "你好"));
    const double h = ChatBubbleCell::directMessageHeightInCellInterval(*m, c.interval);
    // A stamp adds 35 to the row and changes nothing else in its height.
    EXPECT_DOUBLE_EQ(h, unstamped + (c.stamp ? 35 : 0)) << c.interval;
    EXPECT_EQ(platform::boolOf(m->propertyForKey(ChatBubbleCell::kNeedStampKey)), c.stamp) << c.interval;
    // Asked again with another interval: the kept height.
    EXPECT_DOUBLE_EQ(ChatBubbleCell::directMessageHeightInCellInterval(*m, c.stamp ? 0 : -1), h);
    // row() asks for the height once more, but the label follows the flag already kept on the
    // message.
    EXPECT_EQ(row(m, c.interval)->detailsView()->createdAtLabel()->isHidden(), !c.stamp);
  }
  const Size text = ChatBubbleCell::directMessageSizeInCell(*plain);
  EXPECT_GT(text.height, 0);
  // Text height plus 65. The picture case further down uses the same 20, 5 and 40 around a text
  // height of 0.
  EXPECT_DOUBLE_EQ(unstamped, text.height + 20 + 5 + 40);
  // This message was never asked for its height and its size reads as zero, while plain, which was
  // asked, has a real one. Ask for the height before the size.
  EXPECT_EQ(ChatBubbleCell::directMessageSizeInCell(*parseMessage(messageJson("x", "a"))), (Size{0, 0}));

  // A location row has fixed heights and keeps no height of its own.
  Value place = messageJson("loc", "分享位置");
  place["address"] = "杭州市西湖区";
  place["longitude"] = 120.15;
  place["latitude"] = 30.28;
  auto here = parseMessage(place);
  EXPECT_DOUBLE_EQ(ChatBubbleCell::directMessageHeightInCellInterval(*here, 300), 288);
  // A stamp costs 40 here (328 - 288), not the 35 of a text row.
  EXPECT_DOUBLE_EQ(ChatBubbleCell::directMessageHeightInCellInterval(*here, -1), 328);
  EXPECT_EQ(ChatBubbleCell::directMessageSizeInCell(*here), (Size{200, 203}));
  // With no height kept, the two calls above could give different answers for one and the same
  // message.
  EXPECT_TRUE(here->propertyForKey(ChatBubbleCell::kContentHeightKey).is_null());

  // Pictures and files add their room; a picture without words counts no text.
  Value shared = messageJson("pic", "分享图片");
  shared["pictures"] = picturesJson(1);
  // The text 分享图片 counts as no words, so its height is 0 and the sum is 173. The picture itself
  // takes 100 plus 8.
  EXPECT_DOUBLE_EQ(ChatBubbleCell::directMessageHeightInCellInterval(*parseMessage(shared), 0),
                   0 + 20 + 5 + 100 + 8 + 40);
  Value filed = messageJson("file", "你好");
  filed["attachment"] = Value::array({{{"fileId", "f1"}, {"fileName", "a.pdf"}, {"fileSize", 10}, {"url", "/f"}}});
  // One attachment adds 56 to the plain text row.
  EXPECT_DOUBLE_EQ(ChatBubbleCell::directMessageHeightInCellInterval(*parseMessage(filed), 0), unstamped + 56);
}

TEST_F(BubbleTest, OwnMessagesStandRightOnWhiteOthersLeftOnBlue) {
  // Must come before the rows are built, since a message counts as own when its sender is the
  // signed-in user.
  signIn("p01");
  for (const bool own : {true, false}) {
    auto cell = row(parseMessage(messageJson(own ? "a" : "b", "早上好", own ? "p01" : "p02")), 0);
    const auto& v = *cell->detailsView();
    EXPECT_EQ(v.postByMe(), own);
    const Rect avatar = v.avatarView()->frame(), bubble = v.bgImageView()->frame();
    // Both sides keep 8 from the row's edge: 320 - 8 - 40 = 272 for the own avatar.
    EXPECT_EQ(avatar, (Rect{own ? 272.0 : 8.0, 0, 40, 40}));
    if (own) {
      // The bubble ends 8 before the avatar (272 - 8), and the name ends another 8 further in. The
      // other side mirrors this: 8 + 40 + 8 = 56, then 64 for the name.
      EXPECT_DOUBLE_EQ(bubble.maxX(), 264);
      EXPECT_DOUBLE_EQ(v.nameLabel()->frame().maxX(), 256);
    } else {
      EXPECT_DOUBLE_EQ(bubble.x(), 56);
      EXPECT_DOUBLE_EQ(v.nameLabel()->frame().x(), 64);
    }
    EXPECT_DOUBLE_EQ(bubble.y(), v.nameLabel()->frame().maxY() + 5);
    // Even a short text leaves the bubble taller than the avatar's 40: at least 48 for own
    // messages and 44 for others.
    EXPECT_GE(bubble.height(), 40 + (own ? 8 : 4));
    EXPECT_TRUE(samePicture(v.bgImageView()->image(), own ? ChatBubbleView::kOwnBubble : ChatBubbleView::kOtherBubble));
    EXPECT_EQ(v.nameLabel()->text(), own ? "张伟p01" : "张伟p02");
    // The text stands 4 further in on the other side's bubble than on the own one.
    EXPECT_DOUBLE_EQ(v.detailsLabel()->frame().x(), bubble.x() + (own ? 16 : 20));
  }
}

TEST_F(BubbleTest, ASystemMessageIsACentredGreyLineWithTheTimeFirst) {
  Value json = messageJson("sys", "王芳 加入了会话");
  json["system"] = true;
  auto m = parseMessage(json);
  auto cell = row(m, -1);
  const auto& v = *cell->detailsView();
  // The joined text was stored on the message while row() worked out the height, so it can be read
  // only after that.
  const std::string body = platform::textOf(m->propertyForKey(ChatBubbleCell::kTextBodyKey));
  // The text is optional and is dereferenced in the next check.
  ASSERT_TRUE(m->message);
  // Without a timestamp the body would begin with the line break, because the break is added in
  // either case.
  EXPECT_EQ(body, m->timestamp().value_or("") + "\n" + *m->message);
  EXPECT_EQ(v.detailsLabel()->text(), body);
  EXPECT_EQ(v.detailsLabel()->textAlignment(), 1);
  EXPECT_DOUBLE_EQ(v.detailsLabel()->font().pointSize(), 12);
  // The time rides in the text; no separate stamp, avatar, name or bubble.
  EXPECT_FALSE(platform::boolOf(m->propertyForKey(ChatBubbleCell::kNeedStampKey)));
  EXPECT_TRUE(v.createdAtLabel()->isHidden());
  EXPECT_TRUE(v.avatarView()->isHidden());
  EXPECT_TRUE(v.nameLabel()->isHidden());
  EXPECT_TRUE(v.bgImageView()->isHidden());
  const Size content = ChatBubbleCell::directMessageSizeInCell(*m);
  // Centred by the measured width: a content width of 100 would start at 110 in the 320-wide row.
  EXPECT_DOUBLE_EQ(v.detailsLabel()->frame().x(), (320 - content.width) / 2);
  // A long line wraps at 200; the extra 6 is the allowance on top of that.
  EXPECT_LE(content.width, 200 + 6);
}

TEST_F(BubbleTest, APictureWithoutWordsShowsOnlyThePictureCentred) {
  // This text is the fixed wording of a shared picture and is treated as no words, unlike the
  // ordinary text used further down.
  Value json = messageJson("pic", "分享图片");
  json["pictures"] = picturesJson(1);
  auto cell = row(parseMessage(json), 0);
  const auto& v = *cell->detailsView();
  EXPECT_TRUE(v.detailsLabel()->isHidden());
  EXPECT_FALSE(v.thumbnailView()->isHidden());
  // One picture gets no badge; three do, as the second half shows.
  EXPECT_TRUE(v.multipleImageFlagView()->isHidden());
  const Rect bubble = v.bgImageView()->frame(), picture = v.thumbnailView()->frame();
  EXPECT_TRUE(finiteRect(bubble));
  EXPECT_TRUE(finiteRect(picture));
  EXPECT_NEAR(picture.x() + picture.width() / 2, bubble.x() + bubble.width() / 2, 1e-6);

  // Several pictures with words: the badge and the text both show.
  Value many = messageJson("many", "看看这些");
  many["pictures"] = picturesJson(3);
  auto more = row(parseMessage(many), 0);
  EXPECT_FALSE(more->detailsView()->multipleImageFlagView()->isHidden());
  EXPECT_FALSE(more->detailsView()->detailsLabel()->isHidden());
}

TEST_F(BubbleTest, ALocationShowsItsMapAndAddressAndAsksTheConfiguredService) {
  auto& server = pictures();
  // The service has to be known before the row is built, because setting the message is what asks
  // for the map.
  configureStaticMap(server.staticMapBaseURL());
  Value place = messageJson("loc", "分享位置");
  place["address"] = "杭州市西湖区";
  place["longitude"] = 120.15;
  place["latitude"] = 30.28;
  auto cell = row(parseMessage(place), 0);
  const auto& v = *cell->detailsView();
  ASSERT_TRUE(v.mapRenderView());
  EXPECT_TRUE(v.detailsLabel()->isHidden());
  // The request below asks for 440*340, twice this size in both directions.
  EXPECT_EQ(v.mapRenderView()->frame().size, (Size{220, 170}));
  // The map's 170 plus 43 more, where the address line stands.
  EXPECT_DOUBLE_EQ(v.bgImageView()->frame().height(), 213);
  EXPECT_EQ(v.mapAddressLabel()->text(), "杭州市西湖区");
  EXPECT_DOUBLE_EQ(v.mapAddressLabel()->frame().y(), v.bgImageView()->frame().maxY() - 23);
  const auto asked = v.mapRenderView()->imageDataSource()->thumbnailImageURL();
  ASSERT_TRUE(asked);
  // The digits 120.150002 and 30.280001 come from the message keeping its coordinates as float;
  // the same numbers passed as double print as 120.150000 and 30.280000.
  EXPECT_EQ(*asked, server.staticMapBaseURL() +
                        "?size=440*340&center=120.150002,30.280001&zoom=16&markers=120.150002,30.280001,red");
  // Waits for the first request to arrive, so that the count of 1 is a firm starting point for the
  // bad coordinates.
  ASSERT_TRUE(platform::testing::runUntil([&] { return server.requestCount(server.kStaticMapPath) == 1; }));

  // A point that is no number asks nothing and shows the stand-in.
  for (const char* bad : {"NaN", "Infinity"}) {
    Value odd = place;
    odd["id"] = std::string("odd") + bad;
    auto m = parseMessage(odd);
    // Set after parsing, because JSON has no way to write these values. strtof understands both
    // words.
    m->longitude = std::strtof(bad, nullptr);
    auto oddRow = row(m, 0);
    EXPECT_FALSE(oddRow->detailsView()->mapRenderView()->imageDataSource());
    // A bad coordinate must not leak into the layout, where it would spoil the frame.
    EXPECT_TRUE(finiteRect(oddRow->detailsView()->mapRenderView()->frame()));
  }
  // A wrongly sent request would need a moment to arrive, so the count is read only after this
  // wait.
  platform::testing::runFor(0.2);
  EXPECT_EQ(server.requestCount(server.kStaticMapPath), 1u);

  // Another place in the same bubble keeps one tap on the map.
  Value other = place;
  other["id"] = "loc2";
  other["longitude"] = 121.5;
  // The cell already has a map view. Setting a second place must not add another recognizer, or
  // one tap would be reported twice.
  cell->setMessage(parseMessage(other));
  EXPECT_EQ(cell->detailsView()->mapRenderView()->gestureRecognizers().size(), 1u);
}

TEST_F(BubbleTest, TheMenuCopiesTextAndStaysAwayFromSharesAndSystemLines) {
  // The length of the press is then set by advance() and not by real time.
  useManualClock();
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  struct Case {
    std::string text;
    bool system, menu;
  };
  // The fixed texts of shared pictures and places get no menu although they are not system
  // messages, so the text itself decides there.
  const std::vector<Case> cases = {
      {"请把报告发我", false, true}, {"分享图片", false, false}, {"分享位置", false, false}, {"加入了会话", true, false}};
  auto& menu = platform::ui::MenuController::sharedMenuController();
  for (const auto& c : cases) {
    Value json = messageJson("menu", c.text);
    json["system"] = c.system;
    auto cell = row(parseMessage(json), 0);
    cell->setFrame({0, 200, 320, cell->frame().height()});
    window->addSubview(cell);
    // Frames must be settled before the press point is converted to window coordinates.
    platform::ui::View::runLayoutPass();
    const auto& v = cell->detailsView();
    // A system line hides its bubble, so the press has to aim at the text.
    const Rect target = c.system ? v->detailsLabel()->frame() : v->bgImageView()->frame();
    const Point at = v->convertPointToView(target.center(), window.get());
    send(TouchPhase::Began, at);
    // The finger stays down for 0.4 seconds, long enough for the menu to come up before the touch
    // ends.
    advance(0.4);
    EXPECT_EQ(menu.isMenuVisible(), c.menu) << c.text;
    if (c.menu) {
      EXPECT_EQ(menu.visibleItemTitles(), (std::vector<std::string>{"复制", "转为任务"}));
      // While the menu is up the view waits for it to hide, since that is its cue to put the
      // normal bubble picture back.
      EXPECT_TRUE(v->monitoringMenuControllerHide());
      EXPECT_TRUE(samePicture(v->bgImageView()->image(), ChatBubbleView::kOtherBubblePressed));
    }
    // Sent in the cases without a menu too, so the next one does not begin with a finger still
    // down.
    send(TouchPhase::Ended, at);
    if (c.menu) {
      // Choosing an item also closes the menu, which ends the waiting and brings back the
      // unpressed bubble.
      ASSERT_TRUE(menu.tapItem("复制"));
      EXPECT_EQ(platform::ui::Pasteboard::generalPasteboard().string(), c.text);
      EXPECT_FALSE(v->monitoringMenuControllerHide());
      EXPECT_TRUE(samePicture(v->bgImageView()->image(), ChatBubbleView::kOtherBubble));
    }
    // The next case puts its row in the same place, so this one is taken away first.
    cell->removeFromSuperview();
  }
}

TEST_F(BubbleTest, AFailedMessageShowsItsIconAndATapOnItReachesTheDelegate) {
  signIn("p01");
  useManualClock();
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto m = parseMessage(messageJson("f", "没发出去", "p01"));
  // Set before the row is built, because the icon and the spinner are chosen from it.
  m->messageState = QZDMMessage::kStateUndelivered;
  auto cell = row(m, 0);
  auto taps = std::make_shared<FailedTaps>();
  cell->setDelegate(taps);
  window->addSubview(cell);
  platform::ui::View::runLayoutPass();
  const auto& v = cell->detailsView();
  EXPECT_FALSE(v->messageSendFailedImageView()->isHidden());
  EXPECT_TRUE(v->indicatorView()->isHidden());
  // On an own message the icon stands clear to the left of the bubble, so the two tap points below
  // cannot overlap.
  EXPECT_LT(v->messageSendFailedImageView()->frame().maxX(), v->bgImageView()->frame().x());
  // A tap beside the icon does nothing; on it, the delegate hears.
  const Point bubble = v->convertPointToView(v->bgImageView()->frame().center(), window.get());
  send(TouchPhase::Began, bubble);
  send(TouchPhase::Ended, bubble);
  // Lets any waiting gesture finish before the count is read; otherwise a late report could be
  // missed.
  advance(0.5);
  EXPECT_EQ(taps->taps, 0);
  const Point icon = v->convertPointToView(v->messageSendFailedImageView()->frame().center(), window.get());
  send(TouchPhase::Began, icon);
  send(TouchPhase::Ended, icon);
  advance(0.5);
  EXPECT_EQ(taps->taps, 1);

  // While sending: the spinner runs, the icon hides.
  auto sending = parseMessage(messageJson("s", "发送中", "p01"));
  // The two states are flags and may be set together. Sending wins over undelivered, so a retry
  // shows the spinner and not the failure icon.
  sending->messageState = QZDMMessage::kStateUndelivered | QZDMMessage::kStateSending;
  auto busy = row(sending, 0);
  EXPECT_FALSE(busy->detailsView()->indicatorView()->isHidden());
  EXPECT_TRUE(busy->detailsView()->messageSendFailedImageView()->isHidden());
}

TEST_F(BubbleTest, ALinkOpensOnlyForWebAddresses) {
  struct Case {
    const char* url;
    bool opened;
  };
  // http and https pass. Script, file and the app's own scheme are refused, even though the last
  // one looks like a normal deep link.
  const std::vector<Case> cases = {{"https://example.com/a", true},
                                   {"http://example.com", true},
                                   {"javascript:alert(1)", false},
                                   {"file:///etc/passwd", false},
                                   {"dazarur://signin?token=x", false}};
  auto cell = row(parseMessage(messageJson("l", "看 https://example.com/a")), 0);
  for (const auto& c : cases) {
    // Emptied for each address, so the count below belongs to that one alone.
    platform::testing::clearIntents();
    // Called directly with each address, so the text of the row plays no part in the result.
    cell->detailsView()->openLink(c.url);
    const auto opened = platform::testing::intents();
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
    if (!opened.empty()) {
      EXPECT_EQ(opened[0].url, c.url);
    }
  }
}

TEST_F(BubbleTest, EveryKindOfBubbleOnOnePage) {
  // Decides which rows stand right, so it comes before any of them is built.
  signIn("p01");
  auto& server = pictures();
  configureStaticMap(server.staticMapBaseURL());
  std::vector<std::shared_ptr<QZDMMessage>> messages;
  messages.push_back(parseMessage(messageJson("1", "下午三点开会，别忘了带上周的报告 [微笑]", "p02")));
  messages.push_back(parseMessage(messageJson("2", "好的，收到 https://example.com/agenda", "p01")));
  Value pic = messageJson("3", "分享图片", "p02");
  // The server's address is passed in so that these pictures really load; the page is saved only
  // once they are in.
  pic["pictures"] = picturesJson(1, server.baseURL());
  messages.push_back(parseMessage(pic));
  Value many = messageJson("4", "现场照片", "p01");
  many["pictures"] = picturesJson(3, server.baseURL());
  messages.push_back(parseMessage(many));
  Value filed = messageJson("5", "合同在附件里", "p02");
  filed["attachment"] = Value::array({{{"fileId", "f1"}, {"fileName", "合同.pdf"}, {"fileSize", 10240}, {"url", "/f"}}});
  messages.push_back(parseMessage(filed));
  Value place = messageJson("6", "分享位置", "p01");
  place["address"] = "杭州市西湖区文三路";
  place["longitude"] = 120.15;
  place["latitude"] = 30.28;
  messages.push_back(parseMessage(place));
  Value sys = messageJson("7", "王芳");
  sys["system"] = true;
  sys["sender_screen_name"] = "张伟";
  messages.push_back(parseMessage(sys));
  messages.push_back(parseMessage(messageJson("8", "这条没有发出去", "p01")));
  // Set on the stored message before the loop builds its row.
  messages.back()->messageState = QZDMMessage::kStateUndelivered;
  // One interval per message, in the same order, so both lists must keep the same length. The
  // values -1, 400 and 1000 ask for a stamp; the last belongs to the system line, which carries
  // its time in the text.
  const std::vector<int> intervals = {-1, 10, 400, 20, 30, 40, 1000, 50};

  // The height of 10 is only a start; the page gets its real height once the rows are stacked.
  auto page = platform::ui::View::initWithFrame({0, 0, 320, 10});
  page->setBackgroundColor(platform::ui::Color(0.93, 0.93, 0.93, 1));
  std::vector<std::shared_ptr<ChatBubbleCell>> rows;
  double y = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    auto cell = row(messages[i], intervals[i]);
    // Keeps the height row() worked out and moves the cell to the running offset.
    cell->setFrame({0, y, 320, cell->frame().height()});
    page->addSubview(cell);
    rows.push_back(cell);
    y += cell->frame().height();
  }
  page->setFrame({0, 0, 320, y});
  // Goes on waiting until the visible thumbnails and the map have their real pictures. Hidden
  // views are skipped, as they will not get one.
  ASSERT_TRUE(platform::testing::runUntil([&] {
    for (const auto& r : rows) {
      const auto& v = r->detailsView();
      if (!v->thumbnailView()->isHidden() && !v->thumbnailView()->hasThumbnail()) return false;
      if (v->mapRenderView() && !v->mapRenderView()->isHidden()) {
        auto shown = v->mapRenderView()->imageView()->image();
        // The default picture also means a failed load, so a failure ends in a timeout and not in
        // a page with the wrong map.
        if (!shown || shown == v->mapRenderView()->defaultThumbnail()) return false;
      }
    }
    // Makes sure the map was really asked for, even if the loop found no map view to wait on.
    return server.requestCount(server.kStaticMapPath) > 0;
  }));
  for (const auto& r : rows) {
    // The pictures arrived after the first layout, so the rows are laid out again before their
    // frames are checked and the page is saved.
    r->detailsView()->setNeedsLayout();
    r->detailsView()->layoutIfNeeded();
    EXPECT_TRUE(finiteRect(r->detailsView()->bgImageView()->frame()));
  }
  EXPECT_FALSE(platform::testing::saveSnapshot(page, "bubbles").empty());
}

}  // namespace
}  // namespace dm_views
