// The organisation chooser on the demo company: persons marked into a
// strip, whole departments, the black lists, and the web modes that choose
// departments by id with the page's white list kept in front.
#include "OrgScreensFixture.h"
#include "contacts/JXSelectPersonsView.h"
#include "contacts/QZChooseOrganizationViewController.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runUntil;
using platform::Value;
using Chooser = QZChooseOrganizationViewController;

// Walks the organisation chooser through the demo company and checks its rows, its marks and what
// it confirms to the page. open applies a test's settings, pushes the chooser and waits for its
// requests; tap and walkTo then act on rows by name, and rowsOf reads the table back as text. In
// the person modes choices go to the strip, in the department modes to the chooser's own list,
// which JSBridgeSureClicked passes on. PageHeard plays the page and keeps the answers it gets, so
// a test can also see that none was sent.
struct PageHeard : QZChooseOrganizationViewControllerJSBridgeDelegate {
  std::vector<Value> answers;
  std::optional<bool> selectOrgArray(const Departments& d) override {
    answers.push_back(selectOrgAnswer(d));
    return true;
  }
  std::optional<bool> selectDeptsArray(const Departments& d) override {
    answers.push_back(selectDeptsAnswer(d));
    return true;
  }
};

class ChooserTest : public OrgScreensTest {
 protected:
  // The mode, the strip and the test's own settings are all in place before the push, because the
  // push starts the loading that uses them. A strip is made for the two person modes alone; in the
  // department modes strip_ stays null.
  std::shared_ptr<Chooser> open(int type, bool mult, const std::function<void(Chooser&)>& setUp = {}) {
    auto root = platform::ui::ViewController::init();
    show(root);
    auto chooser = Chooser::init();
    chooser->JSBridgeType = type;
    chooser->isMult = mult;
    if (type == Chooser::kPersons || type == Chooser::kPersonsWithBlackList) {
      strip_ = JXSelectPersonsView::initWithFrame({0, 0, 320, 44});
      strip_->setIsMult(mult);
      chooser->setSelectedPersonsView(strip_);
    }
    if (setUp) setUp(*chooser);
    chooser->setJSBridgeDelegate(page_);
    chooser->setHidesBottomBarWhenPushed(true);
    nav_->pushViewControllerAnimated(chooser, false);
    platform::ui::View::runLayoutPass();
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(settledChooser(*chooser));
    return chooser;
  }
  // White list lookups are tracked apart from the tree request, so the tree alone is not enough:
  // marks could still be missing from the rows.
  bool settledChooser(Chooser& c) {
    return runUntil([&] { return c.orgTreeData() != nullptr && !c.isRequesting() && c.whiteListInFlight() == 0; }, 10);
  }
  // Rows as "name" (persons, "*" when marked) or "name|count" (departments, "*" when chosen).
  static std::vector<std::string> rowsOf(Chooser& c) {
    std::vector<std::string> rows;
    auto& table = *c.tableView();
    // Rows of all sections go into one flat list, so an index into the result counts across
    // sections. The cells come straight from the data source, which also covers rows that are off
    // screen. A cell of none of the three types adds no entry.
    for (int s = 0; s < c.numberOfSectionsInTableView(table); ++s)
      for (int r = 0; r < c.tableViewNumberOfRowsInSection(table, s); ++r) {
        auto cell = c.tableViewCellForRowAtIndexPath(table, {s, r});
        if (auto p = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(cell))
          rows.push_back(p->nameLabel()->text() + (p->checked() ? "*" : ""));
        else if (auto w = std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(cell))
          rows.push_back(w->groupLabelOne()->text() + "|" + w->countLabel()->text() + (w->checked() ? "*" : ""));
        else if (auto d = std::dynamic_pointer_cast<JXCell>(cell))
          rows.push_back(d->textLabel()->text() + "|" + d->detailTextLabel()->text());
      }
    return rows;
  }
  // Finds the first row whose name begins with the prefix, or gives -1. The section has to be
  // given, as row numbers start again in each one.
  int rowOf(Chooser& c, const std::string& prefix, int section) {
    auto& table = *c.tableView();
    for (int r = 0; r < c.tableViewNumberOfRowsInSection(table, section); ++r) {
      auto cell = c.tableViewCellForRowAtIndexPath(table, {section, r});
      std::string name;
      if (auto p = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(cell)) name = p->nameLabel()->text();
      else if (auto w = std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(cell)) name = w->groupLabelOne()->text();
      else if (auto d = std::dynamic_pointer_cast<JXCell>(cell)) name = d->textLabel()->text();
      if (name.rfind(prefix, 0) == 0) return r;
    }
    return -1;
  }
  // Calls the selection handler directly and drains the main queue, so that work posted there is
  // done before the next check. A name that is not found ends this helper with a failure, but the
  // calling test runs on.
  void tap(Chooser& c, int section, const std::string& name) {
    const int row = rowOf(c, name, section);
    ASSERT_GE(row, 0) << name;
    c.tableViewDidSelectRowAtIndexPath(*c.tableView(), {section, row});
    platform::testing::drainMainQueue();
  }
  void walkTo(Chooser& c, const std::vector<std::string>& names) {
    for (const auto& n : names) {
      // Departments are in the last section; where a level also lists persons, those come first.
      const int s = c.numberOfSectionsInTableView(*c.tableView()) - 1;
      // In the department modes a tap on the row marks it, so the way down is the cell's child
      // button. In the person modes a tap on the department row opens it.
      if (c.JSBridgeType == Chooser::kSelectOrg || c.JSBridgeType == Chooser::kSelectDepts) {
        auto cell = std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(
            c.tableViewCellForRowAtIndexPath(*c.tableView(), {s, rowOf(c, n, s)}));
        ASSERT_TRUE(cell) << n;
        cell->childButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
      } else {
        tap(c, s, n);
      }
      ASSERT_TRUE(settledChooser(c)) << n;
    }
  }
  // A hud still showing would end up in the picture, so the snapshot waits for it to go and then
  // lets the screen settle.
  void snapshot(Chooser& c, const std::string& name) {
    ASSERT_TRUE(runUntil([&] { return !c.hud() || !c.hud()->isShown(); }, 5));
    platform::testing::runFor(0.4);
    platform::ui::View::runLayoutPass();
    platform::testing::saveSnapshot(window_, name);
  }
  std::vector<std::string> stripIds() const {
    std::vector<std::string> ids;
    for (const auto& p : strip_->persons()) ids.push_back(p->personId());
    return ids;
  }

  std::shared_ptr<JXSelectPersonsView> strip_;
  std::shared_ptr<PageHeard> page_ = std::make_shared<PageHeard>();
};

TEST_F(ChooserTest, PersonsAreMarkedIntoTheStripAndALeafTakesTheWholeDepartment) {
  auto c = open(Chooser::kPersons, true);
  EXPECT_EQ(c->title(), "组织架构");
  walkTo(*c, {"研发中心"});
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"刘洋", "梁辰", "宋宇", "平台部|6", "移动开发部|5", "测试部|4"}));
  tap(*c, 0, "梁辰");
  EXPECT_EQ(rowsOf(*c)[1], "梁辰*");
  walkTo(*c, {"移动开发部"});
  EXPECT_EQ(c->title(), "移动开发部");
  ASSERT_TRUE(c->shouldShowDepartmentChoice());
  ASSERT_TRUE(c->tableViewViewForHeaderInSection(*c->tableView(), 0));
  // The header stands for the whole department: this one action marks all five persons of 移动开发部.
  c->tapGestureAction();
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"林晓明*", "张伟*", "李娜*", "孙浩*", "周杰*"}));
  EXPECT_TRUE(c->departmentSelectedCell()->checked());
  // One taken off the strip takes the whole-department mark with it.
  strip_->deletePerson(strip_->persons().back());
  platform::testing::drainMainQueue();
  EXPECT_FALSE(c->departmentSelectedCell()->checked());
  // 周杰 was the one just taken off the strip, so the first tap marks him again and the second
  // unmarks him.
  tap(*c, 0, "周杰");
  tap(*c, 0, "周杰");
  EXPECT_EQ(rowsOf(*c).back(), "周杰");
  snapshot(*c, "chooser-leaf");
  // Back climbs by parents.
  c->back();
  ASSERT_TRUE(settledChooser(*c));
  EXPECT_EQ(c->title(), "研发中心");
  // The mark set before going down has to survive the way there and back.
  EXPECT_EQ(rowsOf(*c)[1], "梁辰*");
}

TEST_F(ChooserTest, OneChoiceOnlyRefusesASecondPersonAndABigDepartment) {
  auto c = open(Chooser::kPersons, false);
  walkTo(*c, {"研发中心", "移动开发部"});
  // The header is asked for before its action is called, as a table on screen would have done.
  c->tableViewViewForHeaderInSection(*c->tableView(), 0);
  c->tapGestureAction();
  EXPECT_TRUE(strip_->persons().empty()) << "five persons cannot be one choice";
  tap(*c, 0, "李娜");
  // The second person is refused and 李娜, p07, stays. With departments a second choice moves the
  // mark instead.
  tap(*c, 0, "孙浩");
  EXPECT_EQ(stripIds(), std::vector<std::string>{"p07"});
}

TEST_F(ChooserTest, BlackListsHideTheUserAndListedPersons) {
  Value persons = data_["persons"];
  for (auto& p : persons)
    if (p["id"] == "p06") p["oid"] = "oid-p06";
  loadPersons(persons);
  auto c = open(Chooser::kPersonsWithBlackList, true, [](Chooser& c) {
    // Two separate filters are at work: this flag hides the signed-in user and the list hides p06,
    // which leaves three of the five persons.
    c.blockCurrentUser = true;
    c.JSBridgeSelectPersonsBlackList = {"oid-p06"};
  });
  walkTo(*c, {"研发中心", "移动开发部"});
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"李娜", "孙浩", "周杰"}));
}

TEST_F(ChooserTest, DepartmentsAreChosenByIdAndConfirmedToThePage) {
  auto c = open(Chooser::kSelectOrg, true);
  // Listed once, with the head counts; no person rows.
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"总经办|3", "研发中心|18", "市场部|4", "销售部|9", "人力资源部|5", "财务部|3"}));
  // Confirming with nothing chosen shows a hint and sends the page nothing.
  c->JSBridgeSureClicked();
  EXPECT_EQ(c->hud()->labelText(), "请选择一个有效的部门");
  EXPECT_TRUE(page_->answers.empty());
  // 市场部 is marked and then unmarked by its second tap, so 总经办 and 销售部 remain, in the order they
  // were chosen.
  tap(*c, 0, "市场部");
  tap(*c, 0, "总经办");
  tap(*c, 0, "市场部");
  tap(*c, 0, "销售部");
  EXPECT_EQ(c->groupLabel()->text(), "总经办, 销售部");
  snapshot(*c, "chooser-departments");
  // The bar sits at the bottom of the screen as laid out.
  EXPECT_EQ(c->sureButton()->superview()->frame().maxY(), c->view()->bounds().height());
  walkTo(*c, {"研发中心"});
  tap(*c, 0, "测试部");
  c->JSBridgeSureClicked();
  ASSERT_EQ(page_->answers.size(), 1u);
  // The choice from one level down joins the two from the top, in order of choosing: o10, o40,
  // o23. Success is the text "true", not a boolean.
  EXPECT_EQ(page_->answers[0], (Value{{"success", "true"}, {"data", {{"orgids", {"o10", "o40", "o23"}}}}}));
}

TEST_F(ChooserTest, OneDepartmentOnlyMovesTheMark) {
  auto c = open(Chooser::kSelectOrg, false);
  tap(*c, 0, "市场部");
  tap(*c, 0, "财务部");
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"总经办|3", "研发中心|18", "市场部|4", "销售部|9", "人力资源部|5", "财务部|3*"}));
  EXPECT_EQ(c->groupLabel()->text(), "财务部");
  // Tapping the one marked department again unmarks it and leaves nothing chosen.
  tap(*c, 0, "财务部");
  EXPECT_TRUE(c->selectedOrgModelMuti().empty());
}

TEST_F(ChooserTest, ThePagesWhiteListIsChosenFirstOnceEachAndTheBlackListHoldsAtDepth) {
  auto c = open(Chooser::kSelectDepts, true, [](Chooser& c) {
    // Ten entries give six departments: 7, the empty text and the object are no usable ids, and
    // the second o22 is a repeat.
    c.setWhiteList(Value{"o22", 7, "o22", "", "o30", Value::object(), "o41", "o50", "o60", "o10"});
    c.blackList = {"o21", "o40"};
  });
  std::vector<std::string> chosen;
  for (const auto& d : c->selectedOrgModelMuti()) chosen.push_back(d->orgId());
  // Several lookups run at once, so sorting keeps the check free of the order in which they end.
  std::sort(chosen.begin(), chosen.end());
  EXPECT_EQ(chosen, (std::vector<std::string>{"o10", "o22", "o30", "o41", "o50", "o60"}));
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"总经办|3*", "研发中心|18", "市场部|4*", "人力资源部|5*", "财务部|3*"}));
  walkTo(*c, {"研发中心"});
  // The black list holds below the top level too: 销售部, o40, had no row there, and 平台部, o21, has
  // none here.
  EXPECT_EQ(rowsOf(*c), (std::vector<std::string>{"移动开发部|5*", "测试部|4"}));
  tap(*c, 0, "测试部");
  ASSERT_EQ(c->selectedOrgModelMuti().back()->orgId(), "o23");
  c->JSBridgeSureClicked();
  ASSERT_EQ(page_->answers.size(), 1u);
  const Value& persons = page_->answers[0]["data"]["persons"];
  // Six from the white list and the one tapped, which comes last.
  ASSERT_EQ(persons.size(), 7u);
  EXPECT_EQ(persons[6], (Value{{"orgId", "o23"}, {"name", "测试部"}}));
}

TEST_F(ChooserTest, WhiteListRequestsGoFourAtATime) {
  // Built without open, which would wait until the lookups are over; the test has to look while
  // they are still running.
  auto c = Chooser::init();
  c->JSBridgeType = Chooser::kSelectDepts;
  c->setWhiteList(Value{"o10", "o20", "o21", "o22", "o23", "o30"});
  show(platform::ui::ViewController::init());
  nav_->pushViewControllerAnimated(c, false);
  // Read right after the push, before the loop runs: four of the six ids are being looked up and
  // two wait their turn. All six must be chosen in the end.
  EXPECT_EQ(c->whiteListInFlight(), 4u);
  ASSERT_TRUE(settledChooser(*c));
  EXPECT_EQ(c->selectedOrgModelMuti().size(), 6u);
}

}  // namespace
