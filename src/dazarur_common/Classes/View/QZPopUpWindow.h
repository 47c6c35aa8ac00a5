#pragma once
// The alert-level window a zooming pop-up lives in while it is shown: the
// window is made and made key with the backdrop's fade-in and the body's
// zoom-in, and once the body's zoom-out has ended the window before it is
// key again and the pop-up's window is dropped. The pop-up and its window
// keep each other alive from `present` to `tearDown`.
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <memory>

namespace QZPopUpWindow {

using ViewPtr = std::shared_ptr<platform::ui::View>;

// A window of the main screen's size at the alert level holding `popUp`.
std::shared_ptr<platform::ui::Window> present(const ViewPtr& popUp, const ViewPtr& backdrop, const ViewPtr& body);
// The zoom-out ("dismiss", told to `delegate`) and the fade-out ("fadeOut").
void dismiss(const ViewPtr& backdrop, const ViewPtr& body, std::shared_ptr<platform::ui::AnimationDelegate> delegate);
void tearDown(const ViewPtr& popUp, const ViewPtr& backdrop, const ViewPtr& body,
              const std::shared_ptr<platform::ui::Window>& oldKeyWindow,
              std::shared_ptr<platform::ui::Window>& alertWindow);

inline constexpr double kShowSeconds = 0.27;
inline constexpr double kDismissSeconds = 0.25;
inline constexpr double kFadeSeconds = 0.25;

}  // namespace QZPopUpWindow
