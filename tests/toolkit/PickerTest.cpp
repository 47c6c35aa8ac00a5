/*
 * Checks the two date pickers: the panel that slides up from the bottom of a view, and the time
 * picker with its toolbar above the wheels. The tests show a picker, wait out the slide with
 * settle(), then read frames, tap buttons and count the callbacks.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZDatePickerViewController.h"
#include "dazarur_common/Classes/Views/QZTimePicker.h"
#include "platform/ui/Interaction.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class PickerTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Set before the window is made, so that the window takes this height; the positions below are
    // worked out from 480.
    Screen::mainScreen().setSize({320, 480});
    window = showWindow();
  }
  std::shared_ptr<Window> window;
};
}  // namespace

TEST_F(PickerTest, TheShownPanelSitsAtTheBottomOfTheScreen) {
  auto picker = QZDatePickerViewController::initWithNibNameBundle();
  picker->showInView(window);
  settle(0.26);
  // Converting to a null view gives window coordinates, which equal screen ones for a window at
  // the origin.
  auto screenRect = [](const std::shared_ptr<View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
  // The wheels end at the bottom edge: 480 - 216 = 264. The 60-point buttons sit on top, at 204.
  EXPECT_EQ(screenRect(picker->datePicker()), (Rect{0, 264, 320, 216}));
  EXPECT_EQ(screenRect(picker->cancelButton()), (Rect{0, 204, 160, 60}));
  EXPECT_EQ(screenRect(picker->confirmButton()), (Rect{160, 204, 160, 60}));
  EXPECT_EQ(*picker->view()->backgroundColor(), Color::colorWithWhiteAlpha(0, 0.7));

  // Confirm without a callback leaves the panel where it is.
  platform::testing::tap(picker->confirmButton());
  settle(0.3);
  EXPECT_EQ(picker->view()->superview(), window);
  EXPECT_EQ(screenRect(picker->datePicker()).y(), 264);

  int cancels = 0;
  picker->setLeftbtnTappedEventHander([&] {
    ++cancels;
    // The callback does the hiding; a tap alone left the panel up above.
    picker->hide();
  });
  platform::testing::tap(picker->cancelButton());
  settle(0.26);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(picker->view()->superview(), nullptr);
  // Hidden, the content rests below its place by its whole height, 216 + 60 = 276.
  EXPECT_EQ(picker->contentView()->frame().y(), 276);
}

TEST_F(PickerTest, ThePickerStartsAtNowInDateModeAndOwnsItsDateOnceBuilt) {
  auto picker = QZDatePickerViewController::initWithNibNameBundle();
  picker->view();
  EXPECT_EQ(picker->datePicker()->datePickerMode(), DatePickerMode::Date);
  // Two readings of now() are compared exactly, which holds only while the clock stands still
  // between them.
  EXPECT_EQ(picker->date().timeIntervalSince1970(), platform::Date::now().timeIntervalSince1970());
  // Once the view is built the date is read from the wheels, so setting it here changes nothing.
  picker->setDate(platform::Date(1600000000.0));
  EXPECT_EQ(picker->date().timeIntervalSince1970(), platform::Date::now().timeIntervalSince1970());

  auto early = QZDatePickerViewController::initWithNibNameBundle();
  // Date and mode are set before view(), which is what carries them into the wheels.
  early->setDate(platform::Date(1600000000.0));
  early->setDatePickerMode(0);
  early->view();
  EXPECT_EQ(early->date().timeIntervalSince1970(), 1600000000.0);
  EXPECT_EQ(early->datePicker()->datePickerMode(), DatePickerMode::Time);
}

TEST_F(PickerTest, TheTimePickerHasItsBarRightAboveTheWheels) {
  auto picker = QZTimePicker::initWithFrame({0, 220, 320, 260});
  // The bar's 44 and the wheels' 216 fill the height of 260.
  EXPECT_EQ(picker->toolbar()->frame(), (Rect{0, 0, 320, 44}));
  EXPECT_EQ(picker->datePicker()->frame(), (Rect{0, 44, 320, 216}));
  EXPECT_EQ(picker->datePicker()->datePickerMode(), DatePickerMode::Time);
  EXPECT_EQ(picker->toolbar()->barStyle(), BarStyle::Black);
  int done = 0;
  picker->setRightEventHandler([&] { ++done; });
  // The first item has no callback: its tap must do nothing, and `done` stays untouched.
  picker->toolbar()->items().front()->tap();  // Cancel without a callback
  picker->toolbar()->items().back()->tap();
  EXPECT_EQ(done, 1);
}
