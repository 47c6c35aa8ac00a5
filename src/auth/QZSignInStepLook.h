#pragma once
// The look the phone-flow steps and the mail binding share: grey 237
// background, 48-point fields on "textfield_bg_v3.png", primary buttons on
// "signon_btn_bg_v2.png", blue link buttons, the plain alert (empty title,
// "确定", no delegate) and the request HUD over the screen's view.
#include "auth/QZSignInAnswers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class JXOpenSystemClient;

namespace qz_step_look {

inline constexpr double kFieldHeight = 48;
inline constexpr const char* kProductName = "iBrenx";

platform::ui::Color background();
platform::ui::Color blue();
platform::ui::Color grey(int v);
std::shared_ptr<platform::ui::TextField> field(const platform::ui::Rect& frame, const std::string& placeholder);
// A blank margin of `width` inside each end of the field.
void setMargins(platform::ui::TextField& field, double width);
std::shared_ptr<platform::ui::Button> primaryButton(const std::string& title, const platform::ui::Rect& frame);
std::shared_ptr<platform::ui::Button> linkButton(const std::string& title, double fontSize, const platform::ui::Rect& frame);
void plainAlert(const std::string& message);
// "%@" replaced in order by the arguments.
std::string format(std::string pattern, std::initializer_list<std::string> args);
// The HUD of a request in flight: kept by the screen, dropped when the answer came.
std::shared_ptr<platform::ui::ProgressHud> showHud(const std::shared_ptr<platform::ui::View>& view);
void hideHud(std::shared_ptr<platform::ui::ProgressHud>& hud);
// A step's plain request answered: its HUD hidden and its client let go,
// then the answer read (the client's failure counts as one).
qz_sign_in::PlainAnswer finishPlainRequest(std::shared_ptr<platform::ui::ProgressHud>& hud,
                                           std::shared_ptr<JXOpenSystemClient>& openClient,
                                           const std::shared_ptr<JXOpenSystemClient>& client,
                                           const PUXConnectResult& result);

}  // namespace qz_step_look
