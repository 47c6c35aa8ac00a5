// The selection strips, the avatar strip and avatar, the check-mark rows and
// the invitation views, with real touches through a key window.
#include "OrgScreensFixture.h"
#include "contacts/JXContactEmployeesView.h"
#include "contacts/JXContactPersonMultipleChoiceCell.h"
#include "contacts/JXInviteInputContactCell.h"
#include "contacts/JXInvitePhoneContactCell.h"
#include "contacts/JXPersonDetailViewController.h"
#include "contacts/JXPersonHeaderImageView.h"
#include "contacts/JXSearchMultipleChoiceCell.h"
#include "contacts/JXSelectContactsView.h"
#include "contacts/JXSelectPersonsView.h"
#include "contacts/QZContactDepartmentMultipleChoiceCell.h"
#include "contacts/QZInviteHintView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runUntil;
using platform::Value;

// Implements both listener interfaces, so one object can be set as data source and as delegate.
// Adds and removals go into one list with + or - before the id, so comparing the list also checks
// the order between them. Confirmed ids are kept apart.
struct StripHeard : JXSelectPersonsViewDataSource, JXSelectPersonsViewDelegate {
  std::vector<std::string> events;
  std::vector<std::string> confirmed;
  void selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& p) override {
    events.push_back("+" + p->personId());
  }
  void selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& p) override {
    events.push_back("-" + p->personId());
  }
  void selectPersonViewDidConfirm(const std::vector<std::shared_ptr<PersonSimpleDataModel>>& persons) override {
    for (const auto& p : persons) confirmed.push_back(p->personId());
  }
};

class StripsAndRowsTest : public OrgScreensTest {
 protected:
  // Each call makes a new record, so two calls with the same id give different objects. The tests
  // rely on this: a strip that compared pointers instead of ids would fail them.
  std::shared_ptr<PersonSimpleDataModel> person(const std::string& id) {
    auto p = PersonSimpleDataModel::init();
    p->setPersonId(id);
    p->setPersonName("人" + id);
    p->setStatus(3);
    return p;
  }
  // Sends Began and then Ended at one point through the application, so the touch finds its own
  // target as a real one would. The queue is drained last, so that work a handler posted to the
  // main queue has run before the caller checks anything.
  void tapAt(platform::ui::Point p) {
    auto& app = platform::ui::Application::sharedApplication();
    auto began = platform::ui::Event::touchEvent(platform::ui::TouchPhase::Began, p);
    app.sendEvent(began);
    auto ended = platform::ui::Event::touchEvent(platform::ui::TouchPhase::Ended, p);
    app.sendEvent(ended);
    platform::testing::drainMainQueue();
  }
  // A null target converts the centre into window coordinates, which is what a touch event
  // carries. The view must therefore be in the window with its final frame.
  void tapView(const std::shared_ptr<platform::ui::View>& v) {
    tapAt(v->convertPointToView({v->bounds().width() / 2, v->bounds().height() / 2}, nullptr));
  }
  // The avatars' persons, left to right.
  static std::vector<std::string> order(JXSelectPersonsView& strip) {
    // The order of subviews says nothing sure about their place on screen, so the avatars are
    // sorted by their left edge. Views of another class, such as the placeholder added below, fail
    // the cast and are left out.
    std::vector<std::pair<double, std::string>> placed;
    for (const auto& sub : strip.scrollView()->subviews())
      if (auto a = std::dynamic_pointer_cast<JXPersonHeaderImageView>(sub)) placed.emplace_back(a->frame().minX(), a->person()->personId());
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> ids;
    for (const auto& [x, id] : placed) ids.push_back(id);
    return ids;
  }
};

// One strip goes through adding, tapping, deleting and confirming, so the later expectations
// depend on the earlier steps: the event list checked near the end covers everything since the
// first add.
TEST_F(StripsAndRowsTest, TheStripShowsNewestLeftmostAndRemovesTheTappedPersonsOwnAvatar) {
  show(platform::ui::ViewController::init());
  auto strip = JXSelectPersonsView::initWithFrame({0, 400, 320, 44});
  nav_->topViewController()->view()->addSubview(strip);
  auto heard = std::make_shared<StripHeard>();
  strip->setDataSource(heard);
  strip->setDelegate(heard);
  auto extra = std::make_shared<StripHeard>();
  // The count covers only listeners added this way. The one given to setDataSource is told too but
  // not counted, so one is expected here and not two, and zero after extra is gone.
  strip->addDataSource(extra);
  strip->addDataSource(extra);
  EXPECT_EQ(strip->dataSourceCount(), 1u) << "a listener added twice is told once";
  strip->setMinCount(2);
  EXPECT_EQ(strip->confirmButton()->titleForState(platform::ui::kControlStateNormal), "开始");
  EXPECT_FALSE(strip->confirmButton()->isEnabled());

  strip->addPerson(person("p1"));
  strip->addPerson(person("p1"));  // another record of the same person
  EXPECT_EQ(strip->persons().size(), 1u);
  // One avatar takes 39 points with no margin. The width is waited for, as the strip may lay out
  // its avatars after addPerson has returned.
  ASSERT_TRUE(runUntil([&] { return strip->scrollView()->contentSize().width == 39; }));
  EXPECT_FALSE(strip->confirmButton()->isEnabled());
  strip->addPerson(person("p2"));
  strip->addPerson(person("p3"));
  // Something else in the scroll view must not shift which avatar goes.
  auto placeholder = platform::ui::ImageView::initWithFrame({200, 0, 39, 39});
  strip->scrollView()->addSubview(placeholder);
  strip->setDefaultImageView(placeholder);
  ASSERT_TRUE(runUntil([&] { return strip->confirmButton()->titleForState(platform::ui::kControlStateNormal) == "开始 (3)"; }));
  EXPECT_TRUE(strip->confirmButton()->isEnabled());
  EXPECT_EQ(order(*strip), (std::vector<std::string>{"p3", "p2", "p1"}));
  platform::testing::saveSnapshot(strip, "selection-strip");

  // The tap point is worked out from the avatar's frame, so layout must be settled before it is
  // read.
  platform::ui::View::runLayoutPass();
  // The record passed in is a fresh one, so the avatar has to be found by person id.
  tapView(strip->avatarOfPerson(*person("p2")));
  ASSERT_TRUE(runUntil([&] { return strip->confirmButton()->titleForState(platform::ui::kControlStateNormal) == "开始 (2)"; }));
  EXPECT_EQ(order(*strip), (std::vector<std::string>{"p3", "p1"}));
  // No gap: the two stand at 0 and 43.
  EXPECT_EQ(strip->avatarOfPerson(*person("p3"))->frame().minX(), 0);
  // An avatar is 39 wide and the next begins at 43, which leaves 4 points between them. Had p2's
  // place stayed empty, p1 would stand at 86.
  EXPECT_EQ(strip->avatarOfPerson(*person("p1"))->frame().minX(), 43);
  // Deleting someone who is not in the strip must tell nobody: the list below has no entry for
  // this id.
  strip->deletePerson(person("nobody"));
  EXPECT_EQ(heard->events, (std::vector<std::string>{"+p1", "+p2", "+p3", "-p2"}));
  EXPECT_EQ(extra->events, heard->events);
  strip->confirmButtonPressed();
  // The confirmed persons come in the order they were added, the reverse of how they stand on
  // screen, where p3 is leftmost.
  EXPECT_EQ(heard->confirmed, (std::vector<std::string>{"p1", "p3"}));

  // Listeners are held weakly: one gone is skipped.
  extra.reset();
  // The count falls without any call to remove the listener, because the test held the only owning
  // pointer to it.
  EXPECT_EQ(strip->dataSourceCount(), 0u);
  strip->addPerson(person("p4"));
  EXPECT_EQ(heard->events.back(), "+p4");
}

TEST_F(StripsAndRowsTest, AnEmptyContactStripIsGreyAndOff) {
  auto strip = JXSelectContactsView::initWithFrame({0, 0, 320, 44});
  EXPECT_FALSE(strip->confirmButton()->isEnabled());
  EXPECT_EQ(strip->confirmButton()->titleForState(platform::ui::kControlStateNormal), "确定");
  auto a = JXAddressBookModel::init();
  a->name = "王五";
  auto b = JXAddressBookModel::init();
  b->name = "王五";  // same name, another contact
  strip->addContact(a);
  strip->addContact(b);
  // Three adds give a count of 2: the repeated contact is ignored, while the other one with the
  // same name counts. Contacts are thus not told apart by name.
  strip->addContact(a);
  ASSERT_TRUE(runUntil([&] { return strip->confirmButton()->titleForState(platform::ui::kControlStateNormal) == "确定 (2)"; }));
  EXPECT_TRUE(strip->confirmButton()->isEnabled());
  strip->deleteContact(a);
  ASSERT_TRUE(runUntil([&] { return strip->confirmButton()->titleForState(platform::ui::kControlStateNormal) == "确定 (1)"; }));
  // Deleting the first contact must leave its namesake in place.
  EXPECT_EQ(strip->contacts(), (JXSelectContactsView::Contacts{b}));
}

TEST_F(StripsAndRowsTest, AvatarsAskForTheirSizeAndTheStripEndsWhereFiveFit) {
  struct Case {
    std::string url;
    bool isPublic;
    std::optional<std::string> loaded;
  } cases[] = {
      {"http://x/a.png", false, "http://x/a.png?spec=180"},
      {"http://x/a?v=2", false, "http://x/a?v=2&spec=180"},
      {"http://x/pub.png", true, "http://x/pub.png"},
      {"", false, std::nullopt},
  };
  // The size is joined with "?" when the address has no query yet and with "&" when it has one. A
  // public account's address stays as it is, and an empty address gives no value at all instead of
  // an empty string.
  for (const auto& c : cases) {
    auto p = person("p9");
    p->setPhotoUrl(c.url);
    if (c.isPublic) p->setStatus(p->status() | PersonSimpleDataModel::kPublicAccountBit);
    EXPECT_EQ(JXPersonHeaderImageView::avatarURLForPerson(*p), c.loaded) << c.url;
  }
  struct StripCase {
    std::vector<std::string> ids;
    double width;
  } strips[] = {{{"p02", "p03", "p04", "p05", "p06"}, 315}, {{"p02", "p03", "p04", "p05", "p06", "p07"}, 15 + 6 * 56}};
  // Six persons follow 15 + 6 × 56 = 351. For five the same sum would be 295, but 315 is expected,
  // so the shorter strip does not follow that formula.
  for (const auto& s : strips) {
    auto strip = JXContactEmployeesView::initWithPersonIds(s.ids);
    EXPECT_EQ(strip->scrollView()->contentSize().width, s.width);
  }

  // Unknown ids show a placeholder that ignores taps; known ones open the detail.
  show(platform::ui::ViewController::init());
  auto strip = JXContactEmployeesView::initWithPersonIds({"nobody", "p06"});
  strip->setController(nav_->topViewController());
  nav_->topViewController()->view()->addSubview(strip);
  platform::ui::View::runLayoutPass();
  // The avatars are taken in the order of the ids, so the first is the unknown person and the
  // second the known one.
  auto avatars = strip->scrollView()->subviews();
  ASSERT_EQ(avatars.size(), 2u);
  tapView(avatars[0]);
  // A count of one means that nothing was pushed on top of the plain screen.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  tapView(avatars[1]);
  ASSERT_TRUE(runUntil([&] { return !nav_->isTransitioning(); }));
  auto detail = std::dynamic_pointer_cast<JXPersonDetailViewController>(nav_->topViewController());
  ASSERT_TRUE(detail);
  // The strip was given only an id. This name comes from the stored record and not from the person
  // helper, which would have made it from the id.
  EXPECT_EQ(detail->person()->personName(), "张伟");
}

TEST_F(StripsAndRowsTest, CheckMarkRowsShowTheStateTheyAreGiven) {
  auto row = JXContactPersonMultipleChoiceCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "r");
  row->setFrame({0, 0, 320, 65});
  auto p = person("p06");
  p->setJobTitle("");
  row->setPerson(p);
  row->layoutIfNeeded();
  // Without a job title the name is centred on the avatar.
  EXPECT_DOUBLE_EQ(row->nameLabel()->frame().midY(), row->headerImageView()->frame().midY());
  p->setJobTitle("组长");
  // The record p was changed in place. Showing another person in between makes setting p again a
  // real change, even for a row that skips a person it already shows.
  row->setPerson(person("p07"));
  row->setPerson(p);
  row->layoutIfNeeded();
  EXPECT_EQ(row->departmentLabel()->text(), "组长");
  EXPECT_EQ(row->nameLabel()->frame().minY(), 12);
  row->setChecked(true);
  // The flag and the mark are checked separately, since a row could keep one and forget to update
  // the other.
  EXPECT_TRUE(row->checked());
  EXPECT_TRUE(row->selectStateView()->selected());
  row->setCheckedAnimated(false, true);
  EXPECT_FALSE(row->checked());

  auto department =
      QZContactDepartmentMultipleChoiceCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "d");
  department->setFrame({0, 0, 320, 44});
  department->setDepartmentName("移动开发部");
  department->layoutIfNeeded();
  EXPECT_TRUE(department->headerImageView()->isHidden());
  EXPECT_EQ(department->nameLabel()->frame().minX(), 55);

  auto hit = JXSearchMultipleChoiceCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "s");
  hit->setFrame({0, 0, 320, 60});
  hit->setPerson(p);
  hit->setChecked(true);
  hit->layoutIfNeeded();
  EXPECT_EQ(hit->headerImageView()->frame().minX(), 10);
  // The mark is 15 high, so half of it, 7.5, is taken from the avatar's middle to centre the two
  // on one line. Its right edge is at 292 + 15 = 307, which leaves 13 points of the 320.
  EXPECT_EQ(hit->selectStateView()->frame(), (platform::ui::Rect{292, hit->headerImageView()->frame().midY() - 7.5, 15, 15}));
}

TEST_F(StripsAndRowsTest, InviteHintsRememberHowTheyWereClosed) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  struct Case {
    const char* name;
    bool withBlock;
    int control;  // 0 invite, 1 tips, 2 beside
    // The first two are the values expected under the two defaults keys, the last tells whether
    // the block was called.
    bool notShow, hiddenForever, blockRan;
  } cases[] = {
      {"invite, no block", false, 0, true, false, false},
      {"invite", true, 0, true, false, true},
      {"tips", false, 1, false, true, false},
      {"beside", false, 2, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The standard defaults are shared by the whole process. Without this, a true left by one case
    // would still be there in the next.
    defaults->removeObjectForKey(QZInviteHintView::kNotShowKey);
    defaults->removeObjectForKey(QZInviteHintView::kHiddenForeverKey);
    auto holder = platform::ui::View::initWithFrame({0, 0, 320, 568});
    auto hint = QZInviteHintView::initWithFrame(holder->bounds());
    holder->addSubview(hint);
    bool ran = false;
    if (c.withBlock) hint->setBlock([&] { ran = true; });
    EXPECT_EQ(hint->inviteButton()->titleForState(platform::ui::kControlStateNormal), "马上邀请");
    EXPECT_EQ(hint->tipsLabel()->text(), "我知道了，别再烦我");
    auto control = c.control == 0 ? hint->inviteButton() : c.control == 1 ? hint->buttonTip() : hint->bgButton();
    // The action is sent straight to the control, as the holder is in no window and a touch could
    // not reach it.
    control->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
    EXPECT_FALSE(hint->superview());
    // Each way of closing sets just one of the two keys: the tips button the lasting one, the
    // invite button and the background the other.
    EXPECT_EQ(defaults->boolForKey(QZInviteHintView::kNotShowKey), c.notShow);
    EXPECT_EQ(defaults->boolForKey(QZInviteHintView::kHiddenForeverKey), c.hiddenForever);
    EXPECT_EQ(ran, c.blockRan);
  }
  auto holder = platform::ui::View::initWithFrame({0, 0, 320, 568});
  auto overlay = QZChooseInviteHintView::initWithFrame(holder->bounds());
  holder->addSubview(overlay);
  // Unlike the hint above, this view stays in place when its invite button has nobody to tell;
  // only the background button takes it away here.
  overlay->inviteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_TRUE(overlay->superview()) << "without block or delegate nothing happens";
  overlay->backgroundButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_FALSE(overlay->superview());

  auto input = JXInviteInputContactCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "i");
  // The frame is read with no layout call before it, so it has to be set when the cell is made.
  EXPECT_EQ(input->deleteBtn()->frame(), (platform::ui::Rect{280, 17, 22, 24}));
  auto phone = JXInvitePhoneContactCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "p");
  phone->setChecked(true);
  EXPECT_TRUE(phone->checked());
}

}  // namespace
