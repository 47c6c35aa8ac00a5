/*
 * Shows one text field filled with the current value and hands back an edited one. Both the right
 * bar button and the keyboard's Done key end in doSave(), which closes the screen at once for an
 * unchanged text and otherwise checks it by contentType_. Accepted values leave through the base
 * controller, the block or both, depending on the type, and the screen is then popped. A rejected
 * value raises an alert, and closing that alert gives the keyboard back to the field.
 */
#include "auth/QZSingleInputViewController.h"

#include "foundation/QZCommon.h"
#include "foundation/QZRegularExpressionTool.h"
#include "platform/core/Bundle.h"
#include "platform/core/Encoding.h"
#include "platform/core/Regex.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace {

// Looks the key up in the main bundle's strings table. The other texts of this screen are literals
// and do not pass through here.
std::string singleInputText(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

// The phone's whitespace set: the Unicode space separators and the tab.
bool hasWhitespace(const std::string& text) {
  // Compiled once and reused for later calls. If the pattern cannot be compiled, no whitespace is
  // reported.
  static const auto whitespace = platform::text::Regex::make("[\\p{Zs}\\t]");
  return whitespace && whitespace->firstMatch(std::string_view(text)).has_value();
}

}  // namespace

// The object is created with `new` because the constructor is protected and std::make_shared could
// not reach it. The field does not exist until viewDidLoad(), so the content is only stored here.
std::shared_ptr<QZSingleInputViewController> QZSingleInputViewController::initWithBaseViewControllerContentType(
    const std::shared_ptr<platform::ui::ViewController>& baseViewController, const std::string& content,
    unsigned type) {
  auto screen = std::shared_ptr<QZSingleInputViewController>(new QZSingleInputViewController);
  screen->baseViewController_ = baseViewController;
  screen->content_ = content;
  screen->contentType_ = type;
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

QZSingleInputViewController::~QZSingleInputViewController() {
  // The field is a shared object and may outlive the screen; without a delegate it has nobody left
  // to call.
  if (inputTextField_) inputTextField_->setDelegate({});
}

std::string QZSingleInputViewController::titleForType(unsigned type) {
  switch (type) {
    case kTypeUsername: return kUsernameTitle;
    case kTypeDMThreadSubject: return kDMThreadSubjectTitle;
    case kTypePhoneNumber: return kPhoneNumberTitle;
    case kTypeEmail: return kEmailTitle;
    default: return {};
  }
}

void QZSingleInputViewController::viewDidLoad() {
  using namespace platform::ui;
  view()->setBackgroundColor(Color::colorWithWhiteAlpha(0.925, 1));
  navigationItem()->setTitle(titleForType(contentType_));
  // The bar items belong to this screen's navigation item. A strong pointer in their handlers
  // would make the screen hold itself, so they lock a weak one when tapped.
  std::weak_ptr<QZSingleInputViewController> weak = self();
  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
    if (auto s = weak.lock()) s->doCancel();
  }));
  navigationItem()->setRightBarButtonItems(
      QZCommon::rightNavigationItemWithTitleTargetAction(singleInputText(kOkayKey), self(), [weak] {
        if (auto s = weak.lock()) s->doSave();
      }));

  const double width = view()->bounds().width();
  // Centres the 280-point field: a width of 320 puts it at x = 20. The flexible left and right
  // margins keep it centred when the view's width changes.
  inputTextField_ = TextField::initWithFrame({(width - 280) / 2, 30, 280, 35});
  inputTextField_->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin |
                                       kAutoresizingFlexibleBottomMargin);
  inputTextField_->setBorderStyle(TextBorderStyle::RoundedRect);
  inputTextField_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
  inputTextField_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  inputTextField_->setFont(Font::systemFontOfSize(14));
  inputTextField_->setAdjustsFontSizeToFitWidth(true);
  inputTextField_->setReturnKeyType(ReturnKeyType::Done);
  inputTextField_->setAutocapitalizationType(TextAutocapitalizationType::None);
  inputTextField_->setAutocorrectionType(TextAutocorrectionType::No);
  inputTextField_->setText(content_);
  inputTextField_->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self()));
  view()->addSubview(inputTextField_);
}

// Waits until the screen is on display before asking for the keyboard.
void QZSingleInputViewController::viewDidAppear(bool) { takeKeyboard(); }

void QZSingleInputViewController::takeKeyboard() {
  if (inputTextField_ && inputTextField_->canBecomeFirstResponder()) inputTextField_->becomeFirstResponder();
}

size_t QZSingleInputViewController::getToInt(const std::string& text) {
  // The limits in usernameProblem() count these bytes, not characters: two Chinese characters and
  // "ab" make 2 * 2 + 2 = 6.
  return platform::text::byteLength(text, platform::text::Encoding::GB18030);
}

std::string QZSingleInputViewController::usernameProblem(const std::string& name) {
  // Whitespace is tested first to give it a message of its own; the pattern below would also
  // refuse it, but with the general tips. An empty name gets the whitespace message as well.
  if (name.empty() || hasWhitespace(name)) return kUsernameWhitespaceKey;
  static const auto allowed = platform::text::Regex::make(kUsernamePattern);
  const size_t bytes = getToInt(name);
  // Two Chinese characters are 4 bytes and just pass, "abc" with 3 does not, and eleven Chinese
  // characters with 22 are too long. A name without a GB 18030 form counts 0 bytes and fails the
  // minimum. A pattern that did not compile refuses the name.
  const bool valid = allowed && allowed->matchesWhole(name) && bytes >= kUsernameMinBytes && bytes <= kUsernameMaxBytes;
  return valid ? std::string() : std::string(kUsernameTipsKey);
}

void QZSingleInputViewController::doSave() {
  if (!inputTextField_) return;
  const std::string text = inputTextField_->text();
  // Comes before any check, so an old value that would fail today's rules can still be left as it
  // is. Neither the base controller nor the block is told.
  if (text == content_) {
    dismissInputViewController();
    return;
  }
  // `baseController` holds the opening screen for the length of this call, which keeps the raw
  // `base` pointer valid. `base` is null when that screen is gone or does not implement the
  // interface.
  auto baseController = baseViewController();
  auto* base = dynamic_cast<QZSingleInputBaseController*>(baseController.get());
  switch (contentType_) {
    case kTypeUsername: {
      const std::string problem = usernameProblem(text);
      if (!problem.empty()) {
        showMessageTitle(singleInputText(problem.c_str()), singleInputText(kInvalidUsernameKey));
        return;
      }
      // The only type that reports twice: first to the base controller, then to the block.
      if (base) base->updateUsername(text);
      if (block_) block_(text);
      dismissInputViewController();
      return;
    }
    case kTypeDMThreadSubject: {
      if (text.empty()) {
        showMessageTitle(kEmptySubjectMessage, kInvalidSubjectTitle);
        return;
      }
      if (!base) return;
      // The request may finish after the user has left, so the callback must not keep the screen
      // alive and does nothing once it is gone. The block is not called for this type.
      std::weak_ptr<QZSingleInputViewController> weak = self();
      // The screen stays while the request runs; a cancelled one says nothing.
      base->updateDMThreadSubjectCompletedBlock(text, [weak](bool succeeded, bool cancelled) {
        auto screen = weak.lock();
        if (!screen) return;
        if (succeeded)
          screen->dismissInputViewController();
        else if (!cancelled)
          screen->showMessageTitle(kSubjectFailedMessage, kSubjectFailedTitle);
      });
      return;
    }
    // Phone numbers and mail addresses go to the block alone; the base controller has no method
    // for them.
    case kTypePhoneNumber:
      if (!QZRegularExpressionTool::isValidPhoneNumber(text)) {
        showMessageTitle(kInvalidPhoneMessage, kInvalidPhoneTitle);
        return;
      }
      if (block_) block_(text);
      dismissInputViewController();
      return;
    case kTypeEmail:
      if (!QZRegularExpressionTool::isValidEmail(text)) {
        showMessageTitle(kInvalidEmailMessage, kInvalidEmailTitle);
        return;
      }
      if (block_) block_(text);
      dismissInputViewController();
      return;
    default:
      return;
  }
}

void QZSingleInputViewController::doCancel() { dismissInputViewController(); }

void QZSingleInputViewController::dismissInputViewController() {
  // Without a navigation controller there is nothing to pop, and the call has no effect.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The screen is the alert's delegate, which is how the button tap reaches
// alertViewClickedButtonAtIndex(). Mind the order: the message comes first here, the title first
// in AlertView.
void QZSingleInputViewController::showMessageTitle(const std::string& message, const std::string& title) {
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      title, message, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), singleInputText(kOkayKey), {});
  alert->show();
}

bool QZSingleInputViewController::textFieldShouldReturn(platform::ui::TextField&) {
  doSave();
  // False turns down the field's own handling of the key, as doSave() has already decided whether
  // to close or to show an alert.
  return false;
}

void QZSingleInputViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, int) { takeKeyboard(); }
