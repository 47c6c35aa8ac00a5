/*
 * Checks the wheel picker and the date picker built for choosing dates, times and durations.
 * Values set from code are clamped and stay silent, while picks and taps also report, to the
 * delegate or as a value-changed event. The clock is fixed at one known Friday, so a new date
 * picker starts at a known moment and expected dates can be written as offsets in seconds from it.
 * Wheels is data source and delegate in one, and Counter counts the events a control sends.
 */
#include "platform/ui/DatePicker.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::Date;
using platform::Locale;

namespace {

// Components of the given row counts; titles "c-r"; picks recorded.
struct Wheels : PickerViewDataSource, PickerViewDelegate {
  // The middle component is empty on purpose, and tests change the counts to see the picker follow
  // after a reload.
  std::vector<int> rows{3, 0, 10};
  std::vector<std::pair<int, int>> picked;  // (row, component)
  int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(rows.size()); }
  int pickerViewNumberOfRowsInComponent(PickerView&, int c) override { return rows[c]; }
  // No value means the component has no width of its own and takes a share of what is left.
  std::optional<double> pickerViewWidthForComponent(PickerView&, int c) override {
    return c == 0 ? std::optional<double>(100) : std::nullopt;
  }
  std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int r, int c) override {
    return std::to_string(c) + "-" + std::to_string(r);
  }
  void pickerViewDidSelectRowInComponent(PickerView&, int r, int c) override { picked.push_back({r, c}); }
};

// 2015-06-12 10:52:30 in Shanghai.
constexpr double kFriday = 1434077550;

struct Counter {
  int changes = 0;
  // The action points back at this object, so the counter must stay where it is while the control
  // can still send events.
  void attach(Control& c) {
    c.addActionForControlEvents(nullptr, [this](Control&) { ++changes; }, kControlEventValueChanged, "changed:");
  }
};

class PickerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock(Date(kFriday));
  }
};

}  // namespace

TEST_F(PickerTest, PickerViewReadsCountsAndKeepsSelectionsWithinThem) {
  auto picker = PickerView::init();
  auto wheels = std::make_shared<Wheels>();
  picker->setDataSource(wheels);
  picker->setDelegate(wheels);
  EXPECT_EQ(picker->numberOfComponents(), 3);
  EXPECT_EQ(picker->numberOfRowsInComponent(2), 10);
  EXPECT_EQ(picker->selectedRowInComponent(1), -1) << "no rows, no selection";
  EXPECT_EQ(picker->selectedRowInComponent(5), -1);

  picker->selectRowInComponentAnimated(20, 2, false);
  // Out-of-range rows are moved to the nearest valid one: 20 becomes 9 of ten rows, and -3 becomes
  // 0.
  EXPECT_EQ(picker->selectedRowInComponent(2), 9);
  picker->selectRowInComponentAnimated(-3, 0, false);
  EXPECT_EQ(picker->selectedRowInComponent(0), 0);
  EXPECT_TRUE(wheels->picked.empty()) << "selecting from code tells nobody";

  wheels->rows[2] = 4;
  picker->reloadComponent(2);
  // Row 9 no longer exists among four rows, so the selection drops to the last one, 3.
  EXPECT_EQ(picker->selectedRowInComponent(2), 3);

  // Picking, unlike selecting, acts as the user and reports to the delegate; on the empty
  // component it reports nothing.
  picker->pickRowInComponent(2, 0);
  picker->pickRowInComponent(1, 1);  // a component without rows
  ASSERT_EQ(wheels->picked.size(), 1u);
  EXPECT_EQ(wheels->picked[0], (std::pair<int, int>{2, 0}));

  // The first component is 100 wide; the others share what is left.
  EXPECT_EQ(picker->rectForComponent(0).width(), 100);
  // That is 192 / 2 = 96 for each of the two components without a width.
  EXPECT_EQ(picker->rectForComponent(1).width(), (320 - 18 - 10 - 100) / 2.0);
  EXPECT_EQ(picker->rowSizeForComponent(2).height, 32);
}

TEST_F(PickerTest, TapOnARowBelowTheBandSpinsToIt) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto picker = PickerView::initWithFrame({0, 352, 320, 216});
  window->addSubview(picker);
  auto wheels = std::make_shared<Wheels>();
  picker->setDataSource(wheels);
  picker->setDelegate(wheels);
  Rect third = picker->rectForComponent(2);
  // The picker is 216 high, so its selected band is centred at 352 + 108 = 460. Two rows of 32
  // further down lies row 2, counted from the selected row 0.
  platform::testing::tap(Point{third.midX(), 352 + 108 + 2 * 32});
  ASSERT_EQ(wheels->picked.size(), 1u);
  EXPECT_EQ(wheels->picked[0], (std::pair<int, int>{2, 2}));
  window->setHidden(true);
}

TEST_F(PickerTest, DatePickerKeepsTheDateWithinItsLimits) {
  const Date d(kFriday);
  const double day = 86400;
  // All four values are in days. Limits are inclusive: with -1 and 2, a date set to -1 stays.
  const struct {
    std::optional<double> min, max;  // offsets from d in days
    double set, expected;
  } cases[] = {
      {std::nullopt, std::nullopt, -400, -400},
      {-1, std::nullopt, -3, -1},
      {std::nullopt, 2, 5, 2},
      {-1, 2, 1, 1},
      {-1, 2, -1, -1},
      {3, -3, 10, 10},  // a minimum after the maximum: both ignored
  };
  for (auto& c : cases) {
    auto p = DatePicker::init();
    p->setMinimumDate(c.min ? std::optional<Date>(d.dateByAddingTimeInterval(*c.min * day)) : std::nullopt);
    p->setMaximumDate(c.max ? std::optional<Date>(d.dateByAddingTimeInterval(*c.max * day)) : std::nullopt);
    // The date is set after both limits, so whatever a limit did to the starting date is
    // overwritten and the final limits decide.
    p->setDate(d.dateByAddingTimeInterval(c.set * day));
    EXPECT_EQ(p->date(), d.dateByAddingTimeInterval(c.expected * day)) << "set " << c.set;
  }

  auto p = DatePicker::init();
  EXPECT_EQ(p->date(), d) << "a new picker starts at now";
  EXPECT_EQ(p->datePickerMode(), DatePickerMode::DateAndTime);
  p->setMinimumDate(d.dateByAddingTimeInterval(day));
  EXPECT_EQ(p->date(), d.dateByAddingTimeInterval(day)) << "new limits move the date at once";
}

TEST_F(PickerTest, MinuteIntervalMustDivideTheHour) {
  const struct {
    int set, expected;
  } cases[] = {{15, 15}, {30, 30}, {1, 1}, {7, 1}, {0, 1}, {45, 1}, {60, 1}, {-5, 1}};
  auto p = DatePicker::init();
  for (auto& c : cases) {
    p->setMinuteInterval(c.set);
    EXPECT_EQ(p->minuteInterval(), c.expected) << c.set;
  }
  // One log line for each refused value: 7, 0, 45, 60 and -5.
  EXPECT_EQ(logs().count("does not divide the hour"), 5u);
}

TEST_F(PickerTest, PicksLandOnTheMinuteIntervalAndSendValueChanged) {
  auto p = DatePicker::init();
  Counter counter;
  counter.attach(*p);
  p->setDatePickerMode(DatePickerMode::Time);
  EXPECT_EQ(static_cast<int>(DatePickerMode::Time), 0);
  EXPECT_EQ(static_cast<int>(DatePickerMode::CountDownTimer), 3);
  p->setMinuteInterval(15);
  p->setDate(Date(kFriday));
  EXPECT_EQ(counter.changes, 0) << "from code: silent";
  EXPECT_EQ(p->date(), Date(kFriday)) << "a date set from code is kept as given";

  // A pick, unlike setDate, is moved to the interval, which gives the first counted change.
  p->pickDate(Date(kFriday));
  EXPECT_EQ(p->date(), Date(kFriday - 7 * 60 - 30)) << "10:52:30 lands on 10:45:00";
  EXPECT_EQ(p->selectedRowTexts(), (std::vector<std::string>{"10", "45"}));
  p->setTimeZone(platform::TimeZone::utc());
  EXPECT_EQ(p->selectedRowTexts(), (std::vector<std::string>{"02", "45"}));
  p->setTimeZone(std::nullopt);
  // 10:51:30 also lands on 10:45:00, which is the date already held, so no event is sent.
  p->pickDate(Date(kFriday - 60));
  EXPECT_EQ(counter.changes, 1) << "the same quarter again changes nothing";

  // Date mode keeps the time of day; the limit still wins.
  p->setDatePickerMode(DatePickerMode::Date);
  p->setMaximumDate(Date(kFriday + 86400));
  p->pickDate(Date(kFriday + 5 * 86400 + 13));
  // The pick asks for 17 June, past the maximum, so the date becomes the maximum itself, 13 June
  // 10:52:30, without being moved to a quarter hour.
  EXPECT_EQ(p->date(), Date(kFriday + 86400));
  EXPECT_EQ(counter.changes, 2);
  EXPECT_EQ(p->selectedRowTexts(), (std::vector<std::string>{"2015年", "6月", "13日"}));
  p->setLocale(Locale("en_US"));
  // The locale changes the order of the wheels as well as their texts.
  EXPECT_EQ(p->selectedRowTexts(), (std::vector<std::string>{"June", "13", "2015"}));
}

TEST_F(PickerTest, CountDownStaysWithinADayOnTheInterval) {
  auto p = DatePicker::init();
  p->setDatePickerMode(DatePickerMode::CountDownTimer);
  const struct {
    int interval;
    double set, expected;
  } cases[] = {{1, -5, 0}, {1, 90, 60}, {1, 86399, 86340}, {1, 200000, 86340}, {5, 17.5 * 60, 15 * 60}, {30, 3599, 1800}};
  for (auto& c : cases) {
    p->setMinuteInterval(c.interval);
    p->setCountDownDuration(c.set);
    EXPECT_DOUBLE_EQ(p->countDownDuration(), c.expected) << c.set << " every " << c.interval;
  }
  p->setMinuteInterval(1);
  p->setCountDownDuration(3 * 3600 + 20 * 60);
  EXPECT_EQ(p->selectedRowTexts(), (std::vector<std::string>{"3 小时", "20 分钟"}));
}

TEST_F(PickerTest, TapBelowTheBandOfTheDayWheelMovesOneDay) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto p = DatePicker::initWithFrame({0, 352, 320, 216});
  p->setDatePickerMode(DatePickerMode::Date);
  window->addSubview(p);
  Counter counter;
  counter.attach(*p);
  // Date mode in Chinese: year, month, day; the day wheel is the right one.
  platform::testing::tap(Point{290, 352 + 108 + 32});
  EXPECT_EQ(p->date(), Date(kFriday + 86400));
  EXPECT_EQ(counter.changes, 1);
  window->setHidden(true);
}
