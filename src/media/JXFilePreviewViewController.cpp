/*
 * Shows one downloaded file in an embedded preview controller and offers a menu for it.
 * viewDidLoad builds the bar buttons and the preview, then takes one of two routes: text files are
 * read and decoded on a background queue, while other files, and text that cannot be decoded, are
 * handed to the preview by URL through the data source methods. The menu leads to stowFile, whose
 * answer arrives in stowFileDidReceivedResult, or to reviewWithAnotherApp.
 */
#include "media/JXFilePreviewViewController.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "media/JXFileUtils.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Encoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

std::shared_ptr<JXFilePreviewViewController> JXFilePreviewViewController::initWithFilePathAndFileExt(
    const std::string& filePath, const std::string& fileExt) {
  auto c = std::shared_ptr<JXFilePreviewViewController>(new JXFilePreviewViewController);
  c->filePath_ = filePath;
  c->fileExt_ = fileExt;
  return c;
}

// Returns the text from the first encoding that reads the bytes; the order decides when several
// could. An empty text that decodes still counts as a result, so only a refusal by all three gives
// nullopt.
std::optional<std::string> JXFilePreviewViewController::decodeText(const std::string& bytes) {
  using platform::text::Encoding;
  for (Encoding e : {Encoding::UTF8, Encoding::GB18030, Encoding::GBK})
    if (auto text = platform::text::decode(bytes, e)) return text;
  return std::nullopt;
}

void JXFilePreviewViewController::viewDidLoad() {
  auto self = std::static_pointer_cast<JXFilePreviewViewController>(shared_from_this());
  backButton_ = UIButton_JX::backButton();
  backButton_->addTargetActionForControlEvents(self, &JXFilePreviewViewController::back,
                                               platform::ui::kControlEventTouchUpInside, "back:");
  navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(backButton_));
  auto space = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  space->setWidth(-15);
  openAsBtn_ = platform::ui::Button::initWithFrame({0, 0, 30, 30});
  openAsBtn_->setImageForState(JXImageUtil::imageNamed("navigationItem_menu.png"), platform::ui::kControlStateNormal);
  openAsBtn_->setImageForState(JXImageUtil::imageNamed("navigationItem_menu_hl.png"), platform::ui::kControlStateHighlighted);
  openAsBtn_->addTargetActionForControlEvents(self, &JXFilePreviewViewController::moreOperation,
                                              platform::ui::kControlEventTouchUpInside, "moreOperation");
  navigationItem()->setRightBarButtonItems({space, platform::ui::BarButtonItem::initWithCustomView(openAsBtn_)});

  const auto screen = platform::ui::Screen::mainScreen().bounds();
  preview_ = platform::media::DocumentPreviewController::init();
  // The data source is set before any reloadData, so the preview has something to ask for its item
  // count and URL.
  preview_->setDataSource(std::static_pointer_cast<platform::media::PreviewDataSource>(self));
  preview_->setOpensLinksOutside(true);
  addChildViewController(preview_);
  preview_->view()->setFrame({0, 0, screen.width(), screen.height() - 64});
  view()->addSubview(preview_->view());

  // An empty extension fails the text test too, so such a file takes the URL route.
  if (!JXFileUtils::isTxtExt(fileExt_)) {
    // The flag must be set before reloadData: numberOfPreviewItemsInPreviewController answers 0
    // while it is false.
    showsFile_ = true;
    preview_->reloadData();
    return;
  }
  // Read and decoded off the main thread, shown as plain text: a script
  // in a downloaded text does not run.
  std::weak_ptr<JXFilePreviewViewController> weak = self;
  const std::string path = filePath_;
  platform::dispatch::globalQueue().async([weak, path] {
    auto data = platform::Data::dataWithContentsOfFile(path);
    const std::string bytes = data ? std::string(data->view()) : std::string();
    // A file that cannot be read and bytes no encoding accepts both end as nullopt, and so both
    // fall back to the URL route below.
    std::optional<std::string> text = data ? decodeText(bytes) : std::nullopt;
    platform::dispatch::mainQueue().async([weak, path, text] {
      // The screen may have been closed while the file was read; then the result is dropped.
      auto s = weak.lock();
      if (!s) return;
      if (text) {
        s->shownText_ = text;
        s->preview_->showPlainTextForPath(*text, path);
      } else {
        s->showsFile_ = true;
        s->preview_->reloadData();
      }
    });
  });
}

// Stays 0 during the background read, so the preview does not load the text file itself before
// decoding has been tried.
int JXFilePreviewViewController::numberOfPreviewItemsInPreviewController(platform::media::DocumentPreviewController&) {
  return showsFile_ && !filePath_.empty() ? 1 : 0;
}

std::string JXFilePreviewViewController::previewControllerPreviewItemAtIndex(platform::media::DocumentPreviewController&,
                                                                             int) {
  return platform::URL::fileURLWithPath(filePath_).absoluteString();
}

void JXFilePreviewViewController::back() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void JXFilePreviewViewController::moreOperation() {
  // The pointer goes down to this class first, since ActionSheetDelegate is a separate base that
  // cannot be reached directly from the type shared_from_this returns.
  menu_ = platform::ui::ActionSheet::initWithTitle(
      "", std::static_pointer_cast<platform::ui::ActionSheetDelegate>(
              std::static_pointer_cast<JXFilePreviewViewController>(shared_from_this())),
      std::string(kCancelTitle), std::nullopt, {kStowTitle, kOpenElsewhereTitle});
  auto window = view()->window();
  menu_->showInView(window ? std::static_pointer_cast<platform::ui::View>(window) : view());
}

void JXFilePreviewViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  // The choice is matched by title, not position, so the buttons can be reordered without touching
  // this method.
  const std::string title = sheet.buttonTitleAtIndex(index);
  if (title == kStowTitle)
    stowFile();
  else if (title == kOpenElsewhereTitle)
    (void)reviewWithAnotherApp();
}

// Runs for cancel as well as for the other buttons, and makes the application delegate's window
// key again once the sheet has gone.
void JXFilePreviewViewController::actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet&, int) {
  if (auto app = DIVadovOduZedorida::getAppDelegate(); app && app->window()) app->window()->makeKeyAndVisible();
}

// Shows a text-only progress notice first and then sends the request, so the answer finds hud_ to
// update. Without a file set, the request carries no id.
void JXFilePreviewViewController::stowFile() {
  auto window = view()->window();
  hud_ = platform::ui::ProgressHud::showHudAddedToAnimated(
      window ? std::static_pointer_cast<platform::ui::View>(window) : view(), true);
  hud_->setMode(platform::ui::ProgressHudMode::Text);
  hud_->setLabelText(kStowingText);
  hud_->setRemoveFromSuperViewOnHide(true);
  auto self = std::static_pointer_cast<JXFilePreviewViewController>(shared_from_this());
  wbClient_ = JXWbClient::initWithTargetAction(self, puxAction(self, &JXFilePreviewViewController::stowFileDidReceivedResult,
                                                               "stowFileDidReceived:result:"));
  wbClient_->stowFile(file_ ? file_->fileId() : std::nullopt);
}

void JXFilePreviewViewController::stowFileDidReceivedResult(const std::shared_ptr<JXWbClient>& client,
                                                            const PUXConnectResult& result) {
  // Shared failure ending: an alert with the message, possibly empty, and the notice removed.
  auto fail = [this](const std::string& message) {
    platform::ui::AlertView::initWithTitleMessage(kStowFailedTitle, message, {}, std::string(kFine), {})->show();
    if (hud_) hud_->hide(true);
  };
  if (!client || client->hasError()) return fail(client ? client->errorMessage() : std::string());
  if (result.envelope && result.envelope->success()) {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    // The stored flag splits the success case: from the second success on, a two-second notice is
    // enough; the first one shows an alert telling where the file can be found.
    if (defaults->boolForKey(kStowGuideKey)) {
      if (hud_) {
        hud_->setLabelText(kStowedText);
        hud_->hideAfterDelay(true, 2);
      }
      return;
    }
    defaults->setBoolForKey(true, kStowGuideKey);
    if (hud_) hud_->hide(true);
    platform::ui::AlertView::initWithTitleMessage(kFirstStowTitle, kFirstStowMessage, {}, std::string(kGotIt), {})->show();
    return;
  }
  fail(result.envelope ? result.envelope->error() : std::string());
}

bool JXFilePreviewViewController::reviewWithAnotherApp() {
  const std::string url = platform::URL::fileURLWithPath(filePath_).absoluteString();
  // The controller is kept in a member and reused while the path is the same; another path yields
  // another URL and a new controller.
  if (!docInteractionController_ || docInteractionController_->URL() != url)
    docInteractionController_ = platform::device::DocumentInteraction::interactionControllerWithURL(url);
  return docInteractionController_->presentOpenInMenuAnimated(true);
}
