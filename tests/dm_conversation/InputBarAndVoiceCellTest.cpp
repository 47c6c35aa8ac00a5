// The input bar on its own host (its input states, height, counter,
// expression codes at the caret, the e-mail strip and the one-time hint) and
// the voice bubble cell (width, length, stamp, sides and states).
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Views/QZDefaultInputCenterView.h"
#include "feed/dm/QZAudioBubbleCell.h"
#include "feed/dm/QZDMChatInputView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Snapshot.h"

namespace dmconv {
namespace {

using platform::text::Range16;

// Records what the bar asks of its delegate. It leaves the bar's text alone, which lets a test see
// that sending does not clear the field by itself.
class RecordingBarDelegate : public QZDMChatInputViewDelegate {
 public:
  void sendContentsInDMChatInputView(QZDMChatInputView& bar) override { sent.push_back(bar.text()); }
  void didChangeDMChatInputViewVisibleHeight(QZDMChatInputView&) override { ++heightChanges; }
  void presentImagePickerForDMChatInputView(QZDMChatInputView&, bool camera) override { pickers.push_back(camera); }
  std::vector<std::string> sent;
  std::vector<bool> pickers;
  int heightChanges = 0;
};

// Hosts a bar at the bottom of a 504-point view, with its top at 458 and a height of 46. The
// positions expected in the tests are counted up from that bottom edge.
class InputBarTest : public DMConversationTest {
 protected:
  void SetUp() override {
    // The base comes first because the host is pushed on the navigation controller it creates.
    DMConversationTest::SetUp();
    host = platform::ui::ViewController::init();
    navigation->pushViewControllerAnimated(host, false);
    host->view()->setFrame({0, 0, 320, 504});
    delegate = std::make_shared<RecordingBarDelegate>();
    bar = QZDMChatInputView::initWithFrameDelegateHostViewController({0, 458, 320, 46}, delegate, host);
    host->view()->addSubview(bar);
    bar->addKeyboardNotification();
  }
  void settle() {
    advance(0.3);
    runFor(0.02);
  }
  std::string state() const {
    // The first match wins, so voice mode is reported just when neither the keyboard nor a panel
    // is open.
    if (bar->isKeyBoardShown()) return "keyboard";
    if (bar->isFunctionViewShown()) return "more";
    if (bar->isExpressionViewShown()) return "expression";
    return bar->isVoiceMode() ? "voice" : "rest";
  }
  std::shared_ptr<platform::ui::ViewController> host;
  std::shared_ptr<RecordingBarDelegate> delegate;
  std::shared_ptr<QZDMChatInputView> bar;
};

// Runs the steps as one sequence on one bar, so each result depends on the state before it: "more"
// opens the panel from rest but brings the keyboard when the panel is already open.
TEST_F(InputBarTest, TheInputStatesAndWhereTheBarStands) {
  struct Step {
    const char* action;
    const char* state;
    double barBottom;
  };
  // The bar's bottom edge stands above whatever is open: 504 - 103 = 401 over the more panel, 504
  // - 216 = 288 over the keyboard or the expression panel, and 504 when nothing is open. Inserting
  // or moving a step changes what the ones after it should expect.
  const Step steps[] = {
      {"more", "more", 504 - 103},           {"more", "keyboard", 504 - 216},    {"expression", "expression", 504 - 216},
      {"expression", "keyboard", 504 - 216}, {"mask", "rest", 504},              {"voice", "voice", 504},
      {"more", "more", 504 - 103},           {"voice", "voice", 504},            {"voice", "keyboard", 504 - 216},
      {"mask", "rest", 504},
  };
  for (const auto& s : steps) {
    const std::string a = s.action;
    if (a == "more") bar->moreButtonTapped();
    else if (a == "expression") bar->expressionButtonTapped();
    else if (a == "voice") bar->voiceSwitch();
    else bar->collapse();
    settle();
    // Names the step in a failure message, since the checks below are shared by the whole table.
    SCOPED_TRACE(a + " -> " + s.state);
    EXPECT_EQ(state(), s.state);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), s.barBottom);
    // The text field hides behind the record button in voice mode only.
    EXPECT_EQ(bar->textView()->isHidden(), state() == "voice");
    EXPECT_EQ(bar->chatLeftView()->audioRecordMode(), state() == "voice");
    // The mask lies over the host while anything is open; the strip shows with the keyboard only.
    EXPECT_EQ(bar->maskView()->superview() != nullptr, state() != "rest" && state() != "voice");
    EXPECT_EQ(bar->extendViewHeight() > 0, state() == "keyboard");
  }
  // Checks just that changes were reported, not how many there were.
  EXPECT_GT(delegate->heightChanges, 0);
  // The more panel's picture and camera buttons ask the delegate for a picker.
  bar->pictureButtonTapped();
  // The recorded value is the camera flag, so false means the picture button asked for pictures
  // and not for the camera.
  EXPECT_EQ(delegate->pickers, std::vector<bool>{false});
}

TEST_F(InputBarTest, TheBarFollowsTheTextHeightAndTheCounterTurnsRedPastTheLimit) {
  struct Case {
    double textHeight, barHeight;
  };
  // From 29 points on, the bar is the text height plus 8: 29 + 8 = 37, 37 + 8 = 45, 60 + 8 = 68. A
  // text height of 28 is the exception and gives the resting 46, not 36.
  for (const auto& c : std::vector<Case>{{28, 46}, {29, 37}, {37, 45}, {60, 68}}) {
    bar->growingTextViewWillChangeHeight(c.textHeight);
    EXPECT_DOUBLE_EQ(bar->frame().height(), c.barHeight) << c.textHeight;
    // The bottom edge stays put, so the bar grows upwards.
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), 504) << c.textHeight;
  }
  // With the expression panel open the bar also stands above it, never above the top.
  bar->expressionButtonTapped();
  settle();
  bar->growingTextViewWillChangeHeight(60);
  // The panel takes 216 and the bar 60 + 8 = 68, which leaves the top at 504 - 216 - 68 = 220.
  EXPECT_DOUBLE_EQ(bar->frame().y(), 504 - 216 - 68);
  bar->growingTextViewWillChangeHeight(600);
  // A bar of 608 points above the panel would start at 288 - 608 = -320; the top is held at 0
  // instead.
  EXPECT_DOUBLE_EQ(bar->frame().y(), 0);
  bar->collapse();
  settle();

  // 1003 counted units: -3, red from a 45-point field, invisible below.
  std::string long1003;
  // Each of these characters counts as one unit against a limit of 1000, so 1003 of them leave -3.
  for (int i = 0; i < 1003; ++i) long1003 += "好";
  bar->textView()->setText(long1003);
  bar->growingTextViewWillChangeHeight(45);
  EXPECT_EQ(bar->wordLimitsLabel()->text(), "-3");
  EXPECT_EQ(bar->wordLimitsLabel()->textColor(), platform::ui::Color::redColor());
  bar->growingTextViewWillChangeHeight(44);
  // One point below the threshold the label is drawn in a clear colour rather than hidden, so a
  // test has to look at the colour.
  EXPECT_EQ(bar->wordLimitsLabel()->textColor(), platform::ui::Color::clearColor());
  bar->textView()->setText("十个字的一句话而已");
  bar->growingTextViewWillChangeHeight(45);
  // The sentence has nine characters, and 1000 - 9 = 991.
  EXPECT_EQ(bar->wordLimitsLabel()->text(), "991");
  EXPECT_EQ(bar->wordLimitsLabel()->textColor(), platform::ui::Color(26 / 255.0, 133 / 255.0, 255 / 255.0, 1));
  bar->textView()->setText("");
  bar->refreshWordLimits();
  // An empty field shows no number at all, not the full 1000.
  EXPECT_EQ(bar->wordLimitsLabel()->text(), "");
}

// The field as drawn: its letters stand inside the white box, their middle
// near the box's middle, not over its top edge.
TEST_F(InputBarTest, TheTypedLineStandsInTheMiddleOfTheWhiteBox) {
  // Mixes tall letters, letters with tails and Chinese characters, so the ink covers the line's
  // height in both directions.
  bar->textView()->setText("Hgyj测试");
  bar->textViewDidChange(*bar->textView());  // as typing it does
  bar->growingTextViewWillChangeHeight(bar->fittingTextViewHeight());
  // The snapshot needs settled frames, so the pending layout is run first.
  platform::ui::View::runLayoutPass();
  auto field = bar->textView();
  // The pixel rows and columns below come straight from point coordinates, so the picture is taken
  // at a scale of 1.
  auto shot = platform::ui::snapshotView(bar, 1, true);
  ASSERT_TRUE(shot);
  // The snapshot shows the bar, so the field's rectangle has to be in the bar's coordinates.
  const platform::ui::Rect f = field->convertRectToView(field->bounds(), bar.get());
  const int x0 = static_cast<int>(f.x()) + 2, x1 = static_cast<int>(f.x()) + 90;
  int boxTop = -1, boxBottom = -1, inkTop = -1, inkBottom = -1;
  // Looks 4 rows beyond the field on both sides, so letters that stick out are noticed, and stays
  // within the picture.
  const int y0 = std::max(0, static_cast<int>(f.y()) - 4), y1 = std::min(shot->pixelHeight(), static_cast<int>(f.maxY()) + 4);
  for (int y = y0; y < y1; ++y) {
    uint8_t p[4];
    shot->rgbaAt(static_cast<int>(f.maxX()) - 10, y, p);  // right of the text: the box alone
    if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
      if (boxTop < 0) boxTop = y;
      boxBottom = y;
    }
    for (int x = x0; x < x1; ++x) {
      shot->rgbaAt(x, y, p);
      // One dark pixel makes the row count as ink, and the rest of the row is skipped. The limit
      // of 110 on each channel leaves out pale edge pixels.
      if (p[0] < 110 && p[1] < 110 && p[2] < 110) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
        break;
      }
    }
  }
  // Both start at -1 and stay there if nothing is found; without these checks the comparisons
  // below would work on a meaningless -1.
  ASSERT_GE(boxTop, 0);
  ASSERT_GE(inkTop, 0);
  EXPECT_GT(inkTop, boxTop) << "letters over the box's top edge";
  EXPECT_LT(inkBottom, boxBottom) << "letters under the box's bottom edge";
  // Each sum is twice a middle, so a difference of 4 allows the middles to lie 2 pixels apart. Ink
  // 10..20 in a box 8..26 gives 30 against 34 and just passes.
  EXPECT_LE(std::abs((inkTop + inkBottom) - (boxTop + boxBottom)), 4)
      << "ink " << inkTop << ".." << inkBottom << ", box " << boxTop << ".." << boxBottom << ", field " << platform::ui::describe(f);
}

TEST_F(InputBarTest, TheSendKeySendsOnlyContentAndExpressionCodesGoWholeAtTheCaret) {
  auto tv = bar->textView();
  // The send key arrives as a newline. False keeps it out of the text whether or not anything is
  // sent.
  EXPECT_FALSE(bar->textViewShouldChangeTextInRangeReplacementText(*tv, {0, 0}, "\n"));
  EXPECT_TRUE(delegate->sent.empty()) << "nothing typed, nothing sent";
  tv->setText("你好");
  EXPECT_FALSE(bar->textViewShouldChangeTextInRangeReplacementText(*tv, {2, 0}, "\n"));
  EXPECT_EQ(delegate->sent, std::vector<std::string>{"你好"});
  EXPECT_EQ(tv->text(), "你好") << "the delegate clears the bar, not the bar itself";
  // Ordinary typing is let through to the text view.
  EXPECT_TRUE(bar->textViewShouldChangeTextInRangeReplacementText(*tv, {2, 0}, "啊"));

  // The expression panel's delete key at a remembered caret.
  struct Case {
    std::string text;
    Range16 caret;
    std::string after;
    size_t caretAfter;
  };
  // Positions count UTF-16 units, so "[呵呵]" is 4 long. In the first case the caret at 5 ends a
  // code that starts at 1, so the whole code goes and the caret lands on 1. In the second the unit
  // before 5 is a plain character, so just that one goes. Without a remembered caret the deletion
  // is at the end and the caret stays unset.
  const Case cases[] = {
      {"好[呵呵]", {5, 0}, "好", 1},
      {"[呵呵]啊", {5, 0}, "[呵呵]", 4},
      {"a[呵呵]b", {1, 0}, "[呵呵]b", 0},
      {"[呵呵][哈哈]", Range16::notFound(), "[呵呵]", platform::text::kNotFound},
      {"[呵呵]x", Range16::notFound(), "[呵呵]", platform::text::kNotFound},
  };
  for (const auto& c : cases) {
    auto d = QZDMChatInputView::deleteAtCaret(c.text, c.caret, false);
    EXPECT_TRUE(d.handled) << c.text;
    EXPECT_EQ(d.text, c.after) << c.text;
    EXPECT_EQ(d.caret.location, c.caretAfter) << c.text;
  }
  // With an empty text, or a caret at the very start, there is nothing before the caret to delete,
  // and the call says so.
  EXPECT_FALSE(QZDMChatInputView::deleteAtCaret("", {0, 0}, false).handled);
  EXPECT_FALSE(QZDMChatInputView::deleteAtCaret("abc", {0, 0}, false).handled);
  // The keyboard's delete: a code ending at the selection goes whole; a plain character is the system's.
  tv->setText("好[呵呵]");
  tv->setSelectedRange({5, 0});
  // The remembered caret is separate from the field's selection, so both are set to the same
  // place.
  bar->setCaret({5, 0});
  // A backspace at 5 arrives as the range {4, 1}, covering just the closing bracket. The bar
  // removes the whole code itself and answers false, or the system would delete once more.
  EXPECT_FALSE(bar->textViewShouldChangeTextInRangeReplacementText(*tv, {4, 1}, ""));
  EXPECT_EQ(tv->text(), "好");
  tv->setText("好[呵呵]啊");
  tv->setSelectedRange({6, 0});
  bar->setCaret({6, 0});
  EXPECT_TRUE(bar->textViewShouldChangeTextInRangeReplacementText(*tv, {5, 1}, ""));
  // An expression at NotFound is appended, else inserted at the caret.
  tv->setText("ab");
  bar->setCaret(Range16::notFound());
  // The panel is opened first because the calls below need its input view.
  bar->expressionButtonTapped();
  settle();
  ASSERT_TRUE(bar->expressionInputView());
  bar->expressionInputViewDidTapExpression(*bar->expressionInputView(), "[呵呵]");
  EXPECT_EQ(tv->text(), "ab[呵呵]");
  bar->setCaret({1, 0});
  bar->expressionInputViewDidTapExpression(*bar->expressionInputView(), "[哈哈]");
  EXPECT_EQ(tv->text(), "a[哈哈]b[呵呵]");
  // The code went in at 1 and is 4 units long, so the caret moves to 5. The delete that follows
  // therefore removes this code and not the one at the end.
  EXPECT_EQ(bar->caret().location, 5u);
  bar->didTapDeleteInExpressionInputView(*bar->expressionInputView());
  EXPECT_EQ(tv->text(), "ab[呵呵]");
}

TEST_F(InputBarTest, TheHintShowsOnceAndTheStripToggles) {
  // The three calls follow one another on purpose: the first shows the hint, the second takes it
  // away and the third must not bring it back.
  bar->switchFirstPromptViewIfNeed();
  ASSERT_TRUE(bar->firstPromptView());
  bar->switchFirstPromptViewIfNeed();
  EXPECT_FALSE(bar->firstPromptView());
  bar->switchFirstPromptViewIfNeed();
  EXPECT_FALSE(bar->firstPromptView()) << "only once";
  EXPECT_FALSE(bar->checkedMail());
  bar->extendView()->checkBoxStateDidChange(*bar->extendView()->checkBoxButton());
  EXPECT_TRUE(bar->checkedMail());
  // Resetting the bar also clears the tick, so the choice does not carry over to the next message.
  bar->reset(true);
  EXPECT_FALSE(bar->checkedMail());
}

// ---- the voice bubble ----

class VoiceCellTest : public DMConversationTest {
 protected:
  // Builds a cell outside a table. Nothing lays it out here, so the frame is set first and
  // layoutSubviews is called by hand once the message is in place.
  std::shared_ptr<QZAudioBubbleCell> cellFor(const std::shared_ptr<QZDMMessage>& m) {
    auto cell = QZAudioBubbleCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "AudioBubbleCell");
    cell->setFrame({0, 0, 320, 80});
    cell->setMessage(m);
    cell->layoutSubviews();
    return cell;
  }
};

// Counts taps on the speaker and on the warning separately, so a test can tell which one a point
// reached.
class WarningTaps : public QZAudioBubbleCellDelegate {
 public:
  void audioBubbleCellTapInSpeaker(QZAudioBubbleCell&) override { ++speaker; }
  void audioBubbleCellTapInWarning(QZAudioBubbleCell&) override { ++warning; }
  int speaker = 0, warning = 0;
};

TEST_F(VoiceCellTest, WidthLengthAndStamp) {
  // The width grows evenly from 104 at 1 second to 208 at 60, by 104 / 59 for each second: 30.5
  // gives 104 + 29.5 x 104 / 59 = 156. It stops growing at 60, so 90 also gives 208, but there is
  // no lower stop: 0 falls one step below 104.
  for (const auto& [seconds, width] : std::vector<std::pair<double, double>>{{1, 104}, {30.5, 156}, {60, 208}, {90, 208}, {0, 104 - 104.0 / 59}})
    EXPECT_NEAR(QZAudioBubbleCell::bubbleWidthForDuration(seconds), width, 1e-9) << seconds;
  // Parts of a second round up, while a whole number stays as it is.
  EXPECT_EQ(QZAudioBubbleCell::durationText(30.2), "31″");
  EXPECT_EQ(QZAudioBubbleCell::durationText(3), "3″");
  auto m = message("v", 100, "p06");
  const double stamped = QZAudioBubbleCell::heightForAudioInMessage(m, -1);
  EXPECT_GT(stamped, 80);
  // A second argument of 301 gives the same stamped height as -1, while 300 gives the plain 80, so
  // 300 itself is still without a stamp. The call also writes its decision into the message's
  // property, which is why the property is read after each one.
  EXPECT_EQ(QZAudioBubbleCell::heightForAudioInMessage(m, 301), stamped);
  EXPECT_EQ(m->propertyForKey("qzdmmessage_is_need_stamp"), Value(true));
  EXPECT_EQ(QZAudioBubbleCell::heightForAudioInMessage(m, 300), 80);
  EXPECT_EQ(m->propertyForKey("qzdmmessage_is_need_stamp"), Value(false));
}

// The speaker in the bubble, still and in each frame of its animation, is
// the module's dark marks of a speaker, not a face's yellow, and sits inside
// the bubble.
TEST_F(VoiceCellTest, TheSpeakerShowsItsMarksInsideTheBubble) {
  auto cell = cellFor(message("v", 100, "p06"));
  const auto bubble = cell->bgImageView()->frame(), speaker = cell->speakerImageView()->frame();
  // For two upright rectangles, testing the opposite corners is enough to show that one lies
  // inside the other.
  EXPECT_TRUE(bubble.containsPoint(speaker.origin) &&
              bubble.containsPoint({speaker.x() + speaker.width(), speaker.y() + speaker.height()}))
      << speaker.x() << "," << speaker.y() << " " << speaker.width() << "x" << speaker.height();
  for (const char* name : {"dm_audio_cell_speaker_0_v3", "dm_audio_cell_speaker_1_v3", "dm_audio_cell_speaker_2_v3",
                           "dm_audio_cell_speaker_3_v3"}) {
    // Found by name among the pictures the fixture's SetUp copied into the resources.
    auto image = platform::ui::Image::imageNamed(name);
    ASSERT_TRUE(image) << name;
    int dark = 0, yellow = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
      for (int x = 0; x < image->pixelWidth(); ++x) {
        uint8_t c[4];
        image->rgbaAt(x, y, c);
        // Mostly transparent pixels are left out, since their colour values could otherwise pass
        // for dark marks.
        if (c[3] < 128) continue;
        if (c[0] < 90 && c[1] < 90 && c[2] < 90) ++dark;
        if (c[0] > 200 && c[1] > 150 && c[2] < 120) ++yellow;
      }
    // More than 20 dark pixels rules out an empty or nearly empty picture.
    EXPECT_GT(dark, 20) << name;
    EXPECT_EQ(yellow, 0) << name;
  }
}

TEST_F(VoiceCellTest, SidesStatesAndTheWarningTap) {
  // No sender: one's own, on the right, no unread dot.
  auto anonymous = message("v0", 100, "p06");
  // A message without a sender counts as one's own, so although it is marked unread it shows no
  // dot.
  anonymous->sender = nullptr;
  anonymous->unread = true;
  auto own = cellFor(anonymous);
  EXPECT_TRUE(own->postByMyself());
  // The cell is 320 wide, so 160 is its middle and tells the right side from the left.
  EXPECT_GT(own->bgImageView()->frame().x(), 160);
  EXPECT_TRUE(own->unreadImageView()->isHidden());

  auto theirs = message("v1", 100, "p06");
  theirs->unread = true;
  auto other = cellFor(theirs);
  EXPECT_FALSE(other->postByMyself());
  EXPECT_LT(other->bgImageView()->frame().x(), 160);
  EXPECT_FALSE(other->unreadImageView()->isHidden());

  // Own message states follow the observed messageState.
  auto mine = message("v2", 100, "p01");
  auto cell = cellFor(mine);
  auto taps = std::make_shared<WarningTaps>();
  cell->setDelegate(taps);
  // The state changes after the cell has its message, and nothing tells the cell directly; it has
  // to notice by itself. The two flags are combined: undelivered shows up as failed, sending as
  // loading.
  mine->setMessageState(QZDMMessage::kStateUndelivered | QZDMMessage::kStateSending);
  // Being sent and not yet on the server: the spinner wins over the warning.
  EXPECT_EQ(cell->state(), QZAudioBubbleCell::kStateLoading | QZAudioBubbleCell::kStateFailed);
  EXPECT_FALSE(cell->loadingIndicatorView()->isHidden());
  EXPECT_TRUE(cell->warningImageView()->isHidden());
  // Leaves loading as the one state set, so the tap on the bubble has to be ignored.
  cell->turnOffState(QZAudioBubbleCell::kStateFailed);
  cell->tapAtPoint(cell->bgImageView()->frame().origin);
  EXPECT_EQ(taps->speaker, 0) << "nothing while only loading";
  // Sets the message state anew without the sending flag, which drops loading and brings back the
  // failed state turned off above.
  mine->setMessageState(QZDMMessage::kStateUndelivered);
  EXPECT_EQ(cell->state(), QZAudioBubbleCell::kStateFailed);
  EXPECT_FALSE(cell->warningImageView()->isHidden());
  EXPECT_TRUE(cell->timeLabel()->isHidden());
  // The warning has just appeared, so the cell is laid out again before its frame is used to aim
  // the tap.
  cell->layoutSubviews();
  const auto w = cell->warningImageView()->frame();
  cell->tapAtPoint({w.midX(), w.midY()});
  EXPECT_EQ(taps->warning, 1);
  // Start and stop of another message leave it as it is.
  cell->turnOffState(QZAudioBubbleCell::kStateFailed);
  EXPECT_EQ(cell->state(), 0);
}

}  // namespace
}  // namespace dmconv
