#pragma once
// The input bar of a direct-message conversation: a growing text field with
// expressions, a press-to-talk button, the expression and "more" panels, the
// send-with-e-mail strip above it while typing and the sending overlay. It
// moves itself along the bottom of its host's view.
//
// Input states (at most one flag): rest, keyboard, more panel, expression
// panel; voice mode lies on top of rest and ends whenever a flag is set.
//   keyboard will show        any         -> keyboard
//   "more" button             more        -> keyboard;  other -> more
//   expression button         expression  -> keyboard;  other -> expression
//   mask tap / pan / swipe    any         -> rest
//   voice switch (entering)   any         -> rest, voice mode
//   voice switch (leaving)    rest        -> keyboard
// Every change ends in `relayout`.
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "dazarur_common/Classes/Views/QZInputAlertView.h"
#include "feed/dm/QZDMChatInputExtendView.h"
#include "feed/dm/QZDMChatInputLeftView.h"
#include "foundation/TwitterText.h"
#include "media/QZPickedImageDelegate.h"
#include "platform/core/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZDefaultInputCenterView;
class QZDMChatInputView;
class QZPickedImage;
class QZProgressActionView;
namespace platform {
struct Notification;
}

class QZDMChatInputViewDelegate : public QZAlertViewDelegate {
 public:
  virtual void presentImagePickerForDMChatInputView(QZDMChatInputView&, bool /*takePhoto*/) {}
  // Only a delegate that answers it (answersPresentLocationSelectView) hears it.
  virtual void presentLocationSelectView(QZDMChatInputView&) {}
  virtual bool answersPresentLocationSelectView() const { return false; }
  virtual void sendContentsInDMChatInputView(QZDMChatInputView&) {}
  virtual void didChangeDMChatInputViewVisibleHeight(QZDMChatInputView&) {}
  virtual void dmChatInputViewBeginRecord(QZDMChatInputView&) {}
  virtual void dmChatInputViewEndRecord(QZDMChatInputView&) {}
};

// The press-to-talk button: tells its bar when it is selected or hidden.
class QZDMRecordButton : public platform::ui::Button {
 public:
  std::function<void(bool)> onSelected, onHidden;
  void setSelected(bool s) override;
  void setHidden(bool h) override;
};

class QZDMChatInputView : public QZInputAlertView,
                          public platform::ui::TextViewDelegate,
                          public QZPickedImageDelegate,
                          public QZExpressionInputViewDelegate,
                          public QZDMChatInputExtendViewDelegate {
 public:
  static constexpr int kTypeDirectMessage = 1, kTypeShort = 2;
  static constexpr double kBarHeight = 46, kLeftWidth = 40, kRightWidth = 75;
  static constexpr double kFunctionViewHeight = 103, kExpressionViewHeight = 216, kExtendViewHeight = 39;
  static constexpr double kRecordButtonWidth = 186, kRecordButtonHeight = 33;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr double kCounterVisibleHeight = 45;
  static constexpr int kCoverTag = 200;
  static constexpr const char* kFirstPromptKey = "QZDMConversationFirstPromptViewDidShow";
  static constexpr const char* kFirstPromptText = "短邮支持发语音、位置和表情啦！";

  static std::shared_ptr<QZDMChatInputView> initWithFrameDelegateHostViewController(
      const platform::ui::Rect& frame, std::weak_ptr<QZDMChatInputViewDelegate> delegate,
      const std::shared_ptr<platform::ui::ViewController>& host);
  static std::shared_ptr<QZDMChatInputView> initWithFrameDelegateHostViewControllerInputType(
      const platform::ui::Rect& frame, std::weak_ptr<QZDMChatInputViewDelegate> delegate,
      const std::shared_ptr<platform::ui::ViewController>& host, int type);
  ~QZDMChatInputView() override;

  std::shared_ptr<QZDMChatInputViewDelegate> dmDelegate() const { return dmDelegate_.lock(); }
  void setDMDelegate(std::weak_ptr<QZDMChatInputViewDelegate> d);

  // ---- queries ----
  int type() const { return type_; }
  // The typed text, or the picture-only text when nothing is typed.
  std::string text() const;
  bool hasAttachments() const;
  bool hasContent() const;
  bool checkedMail() const { return extendView_ && extendView_->checked(); }
  double extendViewHeight() const;
  bool isFirstResponder() const override;
  bool isActive() const;
  double borderWidth() const { return 1; }
  platform::ui::Color borderColor() const { return platform::ui::Color(174 / 255.0, 174 / 255.0, 174 / 255.0, 1); }
  bool isKeyBoardShown() const { return keyboardShown_; }
  bool isFunctionViewShown() const { return functionShown_; }
  bool isExpressionViewShown() const { return expressionShown_; }
  bool isVoiceMode() const { return recordBtn_ && !recordBtn_->isHidden(); }
  double keyboardHeight() const { return keyboardHeight_; }
  platform::text::Range16 caret() const { return caret_; }
  void setCaret(platform::text::Range16 c) { caret_ = c; }

  const std::shared_ptr<QZDefaultInputCenterView>& inputImplView() const { return inputImplView_; }
  std::shared_ptr<platform::ui::TextView> textView() const;
  const std::shared_ptr<platform::ui::Label>& wordLimitsLabel() const { return wordLimitsLabel_; }
  const std::shared_ptr<platform::ui::Button>& expressionBtn() const { return expressionBtn_; }
  const std::shared_ptr<platform::ui::Button>& pickerBtn() const { return pickerBtn_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  // Where the catcher laid over the host lets a touch through to what lies
  // under it (points in the host view): a failed message's mark takes its
  // tap with the keyboard up, and its menu shows at once.
  void setMaskLetsTouchThrough(std::function<bool(const platform::ui::Point&)> where);
  // A long press on the mask goes to `onPress` (the point in the host's
  // view) in place of the tap that collapses the bar; where it takes
  // nothing (false) the bar collapses as on a tap.
  void setMaskLongPress(std::function<bool(const platform::ui::Point&)> onPress);
  const std::shared_ptr<QZDMChatInputExtendView>& extendView() const { return extendView_; }
  const std::shared_ptr<QZDMChatInputLeftView>& chatLeftView() const { return chatLeftView_; }
  std::shared_ptr<platform::ui::Button> recordBtn() const { return recordBtn_; }
  const std::shared_ptr<platform::ui::View>& functionView() const { return functionView_; }
  const std::shared_ptr<platform::ui::View>& firstPromptView() const { return firstPromptView_; }
  const std::shared_ptr<QZExpressionInputView>& expressionInputView() const { return expressionInputView_; }
  const std::shared_ptr<QZPickedImage>& pickedImage() const { return pickedImage_; }
  const std::shared_ptr<QZProgressActionView>& progressActionView() const { return progressActionView_; }
  std::shared_ptr<platform::ui::ViewController> hostViewController() const { return host_.lock(); }

  // ---- commands ----
  void send();
  void reset(bool clear);
  void setPickedPhoto(const std::shared_ptr<platform::ui::Image>& image);
  void resignFirstResponderIfNeed();
  void resetReturnKeyStatus();
  void addKeyboardNotification();
  void removeKeyboardNotification();
  void progressActionViewVisible(bool visible);
  void setProgressInfo(float progress, const std::string& info);
  void showProcessIndicatorVisible(bool visible);
  void switchFirstPromptViewIfNeed();

  // ---- controls (also driven by tests) ----
  void voiceSwitch();
  void expressionButtonTapped();
  void moreButtonTapped();
  void pictureButtonTapped();
  void cameraButtonTapped();
  void locationButtonTapped();
  void beginRecord();
  void endRecord();
  // A tap, pan or swipe on the mask: back to rest.
  void collapse();
  // The text field's height became `height` (its own growth rule).
  void growingTextViewWillChangeHeight(double height);
  // The text field's height for its text: one to six lines.
  double fittingTextViewHeight() const;
  void refreshWordLimits();
  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  // The state's layout (Algorithms of the bar), animated.
  void relayout();
  // The views that hang outside the bar.
  void layoutAttachedViews();

  // ---- callbacks ----
  bool textViewShouldChangeTextInRangeReplacementText(platform::ui::TextView&, platform::text::Range16 range,
                                                      const std::string& text) override;
  void textViewDidChange(platform::ui::TextView&) override;
  bool textViewShouldEndEditing(platform::ui::TextView&) override;
  void textViewDidEndEditing(platform::ui::TextView&) override;
  void didFinishOptimalPickedImage(const std::shared_ptr<QZPickedImage>& picked) override;
  void expressionInputViewDidTapExpression(QZExpressionInputView&, const std::string& code) override;
  void didTapDeleteInExpressionInputView(QZExpressionInputView&) override;
  void didTapSendInExpressionInputView(QZExpressionInputView&) override;
  void didTapKeyBoardInExpressionInputView(QZExpressionInputView&) override;
  void checkButtonTapped(platform::ui::Button&) override {}
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer&, const platform::ui::Touch& touch) override;

  // Expression codes: the edit of the delete key at the caret. Returns the
  // new text and caret; `handled` false when a plain system deletion fits.
  struct Deletion {
    std::string text;
    platform::text::Range16 caret;
    bool handled = false;
  };
  static Deletion deleteAtCaret(const std::string& text, platform::text::Range16 caret, bool keyboard);

  void layoutSubviews() override;
  std::shared_ptr<platform::ui::View> hitTestWithEvent(platform::ui::Point p, const platform::ui::Event* event) override;

 private:
  void build();
  void makeFunctionView();
  void makeExpressionInputView();
  void setTextViewText(const std::string& text);
  void insertExpression(const std::string& code);
  void applyExpressionDelete();

  int type_ = kTypeDirectMessage;
  std::weak_ptr<QZDMChatInputViewDelegate> dmDelegate_;
  std::weak_ptr<platform::ui::ViewController> host_;
  std::shared_ptr<QZDefaultInputCenterView> inputImplView_;
  std::shared_ptr<platform::ui::Label> wordLimitsLabel_;
  // The counter's count, kept from key to key.
  TwitterTextLengthCounter counted_;
  std::shared_ptr<platform::ui::Button> expressionBtn_, pickerBtn_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::View> maskView_;
  std::shared_ptr<QZDMChatInputExtendView> extendView_;
  std::shared_ptr<QZDMChatInputLeftView> chatLeftView_;
  std::shared_ptr<QZDMRecordButton> recordBtn_;
  std::shared_ptr<platform::ui::View> functionView_, firstPromptView_, rightContainer_;
  std::shared_ptr<QZExpressionInputView> expressionInputView_;
  std::shared_ptr<QZPickedImage> pickedImage_;
  std::shared_ptr<QZProgressActionView> progressActionView_;
  double keyboardHeight_ = 0;
  bool keyboardShown_ = false, functionShown_ = false, expressionShown_ = false;
  bool listeningKeyboard_ = false;
  platform::text::Range16 caret_;
  double textViewHeight_ = 0;
};
