// The share dialogs, the member picker and the application cell, on their
// own: sizes and indexes, pictures decoded off the main thread, the search
// behind its mask, and the single-choice strip.
#include "contacts/JXContactPersonMultipleChoiceCell.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "platform/core/Data.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"
#include "web/JXShareFinishView.h"
#include "web/JXShareStartView.h"
#include "web/QZAppViewCell.h"
#include "web/QZChooseContentCollectionViewController.h"

#include <gtest/gtest.h>

namespace {

using platform::Value;
using platform::testing::runUntil;
using namespace platform::ui;

// Builds the share dialogs, the member picker and the application cell directly, then presses,
// selects and types by calling their control and delegate entry points. Results are read back from
// frames, labels and a recording delegate. Decoded pictures arrive through the run loop, so a test
// that expects one keeps the loop turning until it shows. The picker tests derive their own
// fixture, which puts the picker in a window that the base fixture takes apart.
struct Heard : JXShareViewDelegate {
  std::vector<int> indexes;
  void shareViewClickedButtonAtIndex(JXShareView&, int index) override { indexes.push_back(index); }
};

class ShareDialogsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Screen::mainScreen().reset();
  }
  void TearDown() override {
    // Only the picker tests set a window, hence the check. The queue is drained after the window
    // is gone but before the base class tears down, so work already queued does not run into the
    // next test.
    if (window_) window_->setRootViewController(nullptr);
    window_.reset();
    platform::testing::drainMainQueue();
    PlatformTest::TearDown();
  }
  // The width of 40 is a marker by which tests tell the decoded thumbnail from the placeholder.
  static std::string pngBase64(const Color& color) {
    auto image = Image::imageWithColorSize(color, {40, 30}, 1);
    return PNGRepresentation(image)->base64();
  }
  // Moves the dialog to (10, 10) in its host, so check its position before calling this. The host
  // leaves 10 points on each side: 266 wide becomes 286.
  void snapshot(const std::shared_ptr<View>& dialog, const std::string& name) {
    auto host = View::initWithFrame({0, 0, 286, dialog->frame().height() + 20});
    host->setBackgroundColor(Color::colorWithWhiteAlpha(0.3, 1));
    dialog->setFrame({10, 10, dialog->frame().width(), dialog->frame().height()});
    host->addSubview(dialog);
    View::runLayoutPass();
    platform::testing::saveSnapshot(host, name);
  }
  std::shared_ptr<Window> window_;
};

TEST_F(ShareDialogsTest, TheConfirmationDialogFitsItsKind) {
  struct Case {
    Value payload;
    // The buttons' top edge lies 38 above the bottom for text and picture (222 - 184), and 44 for
    // news and application (223 - 179, 175 - 131).
    double height, buttonsTop;
    // A kind without the field or the source label returns null for it, so their texts are read
    // only behind these flags. The payloads without a source label also carry no appName to
    // compare.
    bool field, source;
    const char* snapshot;
  } cases[] = {
      {{{"shareType", 1}, {"appName", "便签"}, {"text", "下午三点开会"}}, 222, 184, true, true, "text"},
      {{{"shareType", 2}, {"appName", "相册"}, {"imageData", pngBase64(Color::redColor())}}, 222, 184, true, true, "picture"},
      // A one-line news item: the thumbnail decides the content bottom (88).
      {{{"shareType", 3}, {"title", "公司新闻"}, {"content", "年会"}, {"thumbData", pngBase64(Color::blueColor())}}, 223, 179, true, false, "news"},
      {{{"shareType", 4}, {"title", "审批"}, {"content", "请审批"}, {"cellContent", "卡片"}}, 175, 131, false, false, "application"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.snapshot);
    auto dialog = JXShareStartView::initWithShareData(JXShareDataModel::initWithDictionary(c.payload));
    EXPECT_EQ(dialog->frame().width(), 266);
    EXPECT_DOUBLE_EQ(dialog->frame().height(), c.height);
    EXPECT_DOUBLE_EQ(dialog->sendButton()->frame().minY(), c.buttonsTop);
    EXPECT_DOUBLE_EQ(dialog->cancelButton()->frame().minY(), c.buttonsTop);
    EXPECT_EQ(dialog->shareTextField() != nullptr, c.field);
    if (c.field) EXPECT_EQ(dialog->shareTextField()->placeholder(), "给朋友留言...");
    EXPECT_EQ(dialog->shareSourceAppLabel() != nullptr, c.source);
    if (c.source) EXPECT_EQ(dialog->shareSourceAppLabel()->text(), "来自：" + c.payload["appName"].get<std::string>());
    // Pictures arrive from the decoding worker.
    if (auto picture = dialog->shareImageView()) EXPECT_TRUE(runUntil([&] { return picture->image() != nullptr; }));
    if (c.payload.contains("thumbData")) {
      auto thumb = dialog->shareThumbImageView();
      // A non-null image is not enough, because the placeholder is an image too.
      EXPECT_TRUE(runUntil([&] { return thumb->image() && thumb->image()->size().width == 40; }));
    }
    // Saved last, so that the awaited pictures are in it.
    snapshot(dialog, std::string("start-") + c.snapshot);
  }
}

// One recorder listens to both dialogs, so the presses form one list: cancel 1, send 2, then back
// 1, stay 2. In the finish dialog the cancel index therefore belongs to the back button.
TEST_F(ShareDialogsTest, ButtonsReportTheirIndexes) {
  auto heard = std::make_shared<Heard>();
  auto start = JXShareStartView::initWithShareData(JXShareDataModel::initWithDictionary({{"shareType", 1}, {"text", "x"}}));
  start->cancelButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  start->setDelegate(heard);
  start->cancelButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  start->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  EXPECT_EQ(start->cancelButtonIndex(), 1);
  auto done = JXShareFinishView::initWithShareData(JXShareDataModel::initWithDictionary({{"shareType", 1}, {"appName", "便签"}}));
  done->setDelegate(heard);
  done->backButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  done->stayButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  // Without a delegate the first press went nowhere.
  EXPECT_EQ(heard->indexes, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(done->cancelButtonIndex(), 1);
  EXPECT_EQ(done->doneLabel()->text(), "已发送");
  EXPECT_EQ(done->backButton()->titleForState(kControlStateNormal), "返回便签");
  EXPECT_EQ(done->stayButton()->titleForState(kControlStateNormal), "留在iBrenx");
  // The start dialog does have a field for the same share type 1.
  EXPECT_FALSE(done->shareTextField());
  snapshot(done, "finish");
}

TEST_F(ShareDialogsTest, AThumbnailThatIsNoPictureLeavesThePlaceholder) {
  for (const char* thumb : {"bm90IGEgcGljdHVyZQ==", "%%%"}) {
    auto dialog = JXShareStartView::initWithShareData(
        JXShareDataModel::initWithDictionary({{"shareType", 3}, {"title", "t"}, {"thumbData", thumb}}));
    // A failed decode gives nothing to wait for, so the loop runs a fixed 0.2 seconds to let a
    // wrong picture arrive.
    platform::testing::runFor(0.2);
    EXPECT_FALSE(dialog->shareThumbImageView()->image() && dialog->shareThumbImageView()->image()->size().width == 40);
  }
  auto noThumb = JXShareStartView::initWithShareData(JXShareDataModel::initWithDictionary({{"shareType", 3}, {"thumbURL", "::"}}));
  // Checked without turning the run loop: the placeholder must be there from the start.
  EXPECT_EQ(noThumb->shareThumbImageView()->image(), JXImageUtil::cellThumbnailImageWithType(2));
}

class MemberPickerTest : public ShareDialogsTest {
 protected:
  // Call it once per test: members_ is appended to, so a second call would list the three persons
  // twice. Person p06 has no phone, which lets the search meet an empty number.
  std::shared_ptr<QZChooseContentCollectionViewController> open(bool mult) {
    for (auto [id, name, phone, pinyin] : {std::tuple{"p05", "刘洋", "13800000005", "liu yang"},
                                          std::tuple{"p06", "张伟", "", "zhang wei"},
                                          std::tuple{"p07", "李娜", "13900000007", "li na"}}) {
      auto p = PersonSimpleDataModel::init();
      p->setPersonId(id);
      p->setPersonName(name);
      p->setDefaultPhone(phone);
      p->setFullPinyin(pinyin);
      members_.push_back(p);
    }
    const Rect screen = Screen::mainScreen().bounds();
    auto nav = NavigationController::initWithRootViewController(ViewController::init());
    window_ = Window::initWithFrame(screen);
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    strip_ = JXSelectPersonsView::initWithFrame({0, screen.height() - 44, screen.width(), 44});
    strip_->setIsMult(mult);
    nav->view()->addSubview(strip_);
    auto picker = QZChooseContentCollectionViewController::init();
    // Strip and members are set before the push, so the picker has both when it comes on screen.
    picker->setSelectedPersonsView(strip_);
    picker->setCollectionDatas(members_);
    picker->setTitle("移动开发部");
    nav->pushViewControllerAnimated(picker, false);
    View::runLayoutPass();
    return picker;
  }
  static std::vector<std::string> shown(QZChooseContentCollectionViewController& p) {
    std::vector<std::string> names;
    for (const auto& person : p.shownPersons()) names.push_back(person->personName());
    return names;
  }
  std::vector<std::shared_ptr<PersonSimpleDataModel>> members_;
  std::shared_ptr<JXSelectPersonsView> strip_;
};

// The row callback toggles. Row 0 takes p05, row 1 is refused while p05 holds the choice, and row
// 0 again releases it so that row 2 can take p07.
TEST_F(MemberPickerTest, SingleChoiceRefusesASecondPerson) {
  auto picker = open(false);
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), {0, 0});
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), {0, 1});
  ASSERT_EQ(strip_->persons().size(), 1u);
  EXPECT_EQ(strip_->persons()[0]->personId(), "p05");
  // Unticking the first frees the choice; a chip taken off the strip unticks its row.
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), {0, 0});
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), {0, 2});
  ASSERT_EQ(strip_->persons().size(), 1u);
  EXPECT_EQ(strip_->persons()[0]->personId(), "p07");
  // The cell is kept until after deletePerson, so the last check shows that a removal on the strip
  // reaches the row already on display.
  auto cell = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(picker->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->checked());
  platform::testing::runFor(0.4);
  View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "member-picker");
  strip_->deletePerson(strip_->persons()[0]);
  EXPECT_FALSE(cell->checked());
}

TEST_F(MemberPickerTest, SearchFindsNamePhoneOrPinyinBehindTheMask) {
  auto picker = open(true);
  struct Case {
    // Matching is by substring: "li" is in "liu yang" and "li na" but not in "zhang wei", and
    // "000000" lies inside both stored phones. Case counts, so "LI" finds nobody, and an empty key
    // finds nobody rather than everybody. Results keep the member order.
    const char* key;
    std::vector<std::string> found;
  } cases[] = {{"张", {"张伟"}}, {"139", {"李娜"}}, {"li", {"刘洋", "李娜"}}, {"LI", {}}, {"", {}}, {"000000", {"刘洋", "李娜"}}};
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const auto& p : QZChooseContentCollectionViewController::searchMembers(members_, c.key)) names.push_back(p->personName());
    EXPECT_EQ(names, c.found) << c.key;
  }
  auto& bar = *picker->searchBar();
  picker->searchBarTextDidBeginEditing(bar);
  EXPECT_TRUE(picker->isSearching());
  EXPECT_EQ(shown(*picker).size(), 3u);
  ASSERT_TRUE(picker->maskView());
  EXPECT_FALSE(picker->maskView()->isHidden());
  // Typing narrows the list at once but leaves the mask up; the search button takes it away.
  picker->searchBarTextDidChange(bar, "zhang");
  EXPECT_EQ(shown(*picker), (std::vector<std::string>{"张伟"}));
  EXPECT_FALSE(picker->maskView()->isHidden());
  picker->searchBarSearchButtonClicked(bar);
  EXPECT_TRUE(picker->maskView()->isHidden());
  // Beginning again shows every member once; ending with an empty field leaves search mode.
  picker->searchBarTextDidBeginEditing(bar);
  EXPECT_EQ(shown(*picker).size(), 3u);
  // "zhang" was passed only as a callback argument and not stored in the bar, so the field counts
  // as empty here.
  picker->searchBarTextDidEndEditing(bar);
  EXPECT_FALSE(picker->isSearching());
  EXPECT_TRUE(picker->searchResults().empty());
}

TEST_F(ShareDialogsTest, TheApplicationCellHighlightsWhenSelected) {
  auto cell = QZAppViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "app");
  cell->setFrame({0, 0, 320, 60});
  cell->textLabel()->setText("考勤");
  cell->layoutSubviews();
  // The icon is centred in the 60-point row, (60 - 48) / 2 = 6. The label starts 5 points after
  // it, 10 + 48 + 5 = 63, and the narrow image ends at 307.
  EXPECT_EQ(cell->iconImageView()->frame(), (Rect{10, 6, 48, 48}));
  EXPECT_EQ(cell->textLabel()->frame().minX(), 63);
  EXPECT_EQ(cell->narrowImageView()->frame().maxX(), 320 - 13);
  cell->setSelectedAnimated(true, false);
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  EXPECT_TRUE(cell->narrowImageView()->isHighlighted());
  cell->setSelectedAnimated(false, false);
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
  // A different image goes in first, so the check proves that reset puts the default icon back.
  cell->iconImageView()->setImage(UIImage_JX::imageWithColor(Color::redColor()));
  cell->reset();
  EXPECT_EQ(cell->iconImageView()->image(), JXImageUtil::imageNamed(QZAppViewCell::kDefaultIcon));
}

}  // namespace
