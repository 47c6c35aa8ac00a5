/*
 * Builds the controls and small helpers that several sign-in steps share, so that their look is
 * set in one place. The builders return views that are not yet added to a parent; the calling
 * screen places them and connects their actions. For a request, the screen keeps the HUD from
 * showHud() and its client, then passes both to finishPlainRequest(), which clears them and
 * returns the answer read by qz_sign_in.
 */
#include "auth/QZSignInStepLook.h"

#include "lorvist_common/net/JXOpenSystemClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHud.h"

using platform::ui::Color;

namespace qz_step_look {

Color background() { return grey(237); }
Color blue() { return Color::colorWithRedGreenBlueAlpha(23 / 255.0, 131 / 255.0, 253 / 255.0, 1); }
// Takes a channel value from 0 to 255 and does not clamp it: 237 becomes 237 / 255, about 0.93, in
// all three channels.
Color grey(int v) { return Color::colorWithRedGreenBlueAlpha(v / 255.0, v / 255.0, v / 255.0, 1); }

std::shared_ptr<platform::ui::TextField> field(const platform::ui::Rect& frame, const std::string& placeholder) {
  auto f = platform::ui::TextField::initWithFrame(frame);
  // The caps are half the picture's size, cut to whole points (a width of 15 gives 7), so the
  // stretch happens in the middle and the border keeps its shape. Without the picture the field is
  // plain white.
  if (auto bg = platform::ui::Image::imageNamed("textfield_bg_v3.png"))
    f->setBackground(bg->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(bg->size().width / 2),
                                                                       static_cast<int>(bg->size().height / 2)));
  f->setBackgroundColor(Color::whiteColor());
  f->setFont(platform::ui::Font::systemFontOfSize(15));
  f->setAutocapitalizationType(platform::ui::TextAutocapitalizationType::None);
  f->setPlaceholder(placeholder);
  f->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  return f;
}

// Each side needs a view of its own, because a view can have only one parent. Mode Always keeps
// the margins whether or not the field is being edited.
void setMargins(platform::ui::TextField& f, double width) {
  f.setLeftView(platform::ui::View::initWithFrame({0, 0, width, kFieldHeight}));
  f.setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  f.setRightView(platform::ui::View::initWithFrame({0, 0, width, kFieldHeight}));
  f.setRightViewMode(platform::ui::TextFieldViewMode::Always);
}

std::shared_ptr<platform::ui::Button> primaryButton(const std::string& title, const platform::ui::Rect& frame) {
  auto b = platform::ui::Button::initWithFrame(frame);
  b->setBackgroundImageForState(platform::ui::Image::imageNamed("signon_btn_bg_v2.png"), platform::ui::kControlStateNormal);
  b->setBackgroundColor(blue());
  b->layer()->setCornerRadius(5);
  b->setTitleForState(title, platform::ui::kControlStateNormal);
  b->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  // The disabled title is grey 200 instead of white, which lets a screen show that input is still
  // missing just by disabling the button.
  b->setTitleColorForState(grey(200), platform::ui::kControlStateDisabled);
  b->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(15));
  return b;
}

std::shared_ptr<platform::ui::Button> linkButton(const std::string& title, double fontSize, const platform::ui::Rect& frame) {
  auto b = platform::ui::Button::initWithFrame(frame);
  b->setBackgroundColor(Color::clearColor());
  b->setTitleForState(title, platform::ui::kControlStateNormal);
  b->setTitleColorForState(blue(), platform::ui::kControlStateNormal);
  b->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(fontSize));
  return b;
}

void plainAlert(const std::string& message) {
  platform::ui::AlertView::initWithTitleMessage("", message, {}, std::string("确定"), {})->show();
}

// The search resumes behind the inserted text, so a "%@" inside an argument is left alone: "%@-%@"
// with "a%@" and "b" gives "a%@-b". Surplus arguments are ignored, and surplus placeholders stay
// in the text.
std::string format(std::string pattern, std::initializer_list<std::string> args) {
  size_t from = 0;
  for (const auto& a : args) {
    size_t at = pattern.find("%@", from);
    if (at == std::string::npos) break;
    pattern.replace(at, 2, a);
    from = at + a.size();
  }
  return pattern;
}

std::shared_ptr<platform::ui::ProgressHud> showHud(const std::shared_ptr<platform::ui::View>& view) {
  return platform::ui::ProgressHud::showHudAddedToAnimated(view, true);
}

// Takes the screen's own pointer and empties it, so a second call does nothing. The HUD is removed
// from its parent right after hide() and does not depend on the animation for that.
void hideHud(std::shared_ptr<platform::ui::ProgressHud>& hud) {
  if (!hud) return;
  hud->hide(true);
  hud->removeFromSuperview();
  hud.reset();
}

qz_sign_in::PlainAnswer finishPlainRequest(std::shared_ptr<platform::ui::ProgressHud>& hud,
                                           std::shared_ptr<JXOpenSystemClient>& openClient,
                                           const std::shared_ptr<JXOpenSystemClient>& client,
                                           const PUXConnectResult& result) {
  hideHud(hud);
  // Kept while the answer is read: the screen's reference may be the last one.
  const auto answered = client;
  // `client` may be a reference to `openClient` itself, in which case this reset empties it too;
  // from here on only `answered` may be used.
  openClient.reset();
  // A null client is read as a client failure with an empty text, which sets transportFailure in
  // the answer.
  return qz_sign_in::readPlainAnswer(!answered || answered->hasError(), answered ? answered->errorMessage() : "",
                                     result);
}

}  // namespace qz_step_look
