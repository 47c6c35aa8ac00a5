/*
 * Registers a builder function for each view of the vote screen, so the views can be created by
 * name. Each builder returns a new view at a default size, and only the one for the whole screen
 * looks at its owner. registerBuilders has to run before a view is requested by name.
 */
#include "Classes/Modules/User/Vote/QZVoteNibs.h"

#include "Classes/Modules/User/Vote/QZVoteCell.h"
#include "Classes/Modules/User/Vote/QZVoteCellHeadView.h"
#include "Classes/Modules/User/Vote/QZVoteProcessView.h"
#include "Classes/Modules/User/Vote/QZVoteTitleView.h"
#include "Classes/Modules/User/Vote/QZVoteView.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

using namespace platform::ui;

void QZVoteNibs::registerBuilders() {
  // The flag lasts for the whole process, so a second call returns before registering anything.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The screen's view takes its owner's bounds, else the screen's.
  CommenMethod::registerNibBuilder("QZVoteView", [](const std::shared_ptr<void>& owner) -> std::shared_ptr<View> {
    Rect frame = Screen::mainScreen().applicationFrame();
    // Only the size of the application frame is wanted; its origin is relative to the screen, not
    // to the view's parent.
    frame.origin = {0, 0};
    // The cast from void is unchecked, so the owner must be null or a pointer to a ViewController.
    // Without an owner, or before its view is loaded, the screen's size stays in use.
    if (auto controller = std::static_pointer_cast<ViewController>(owner); controller && controller->isViewLoaded())
      frame = controller->view()->bounds();
    return QZVoteView::initWithFrame(frame);
  });
  CommenMethod::registerNibBuilder("QZVoteTitleView", [](const std::shared_ptr<void>&) -> std::shared_ptr<View> {
    return QZVoteTitleView::initWithFrame({0, 0, 320, QZVoteView::kTitleHeight});
  });
  CommenMethod::registerNibBuilder("QZVoteCellHeadView", [](const std::shared_ptr<void>&) -> std::shared_ptr<View> {
    return QZVoteCellHeadView::initWithFrame({0, 0, 320, 36});
  });
  CommenMethod::registerNibBuilder("QZVoteCell", [](const std::shared_ptr<void>&) -> std::shared_ptr<View> {
    return QZVoteCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, QZVoteCell::kReuseIdentifier);
  });
  CommenMethod::registerNibBuilder("QZVoteProcessView", [](const std::shared_ptr<void>&) -> std::shared_ptr<View> {
    // The same size as the bar that QZVoteCell creates for itself.
    return QZVoteProcessView::initWithFrame({0, 0, 255, 30});
  });
}
