/*
 * Holds the steps shared by screens that load organization nodes. A caller shows the waiting
 * notice, passes the answer to read, and gets either a node to display or a text for showFailure.
 * When the company has no departments, showEmptyPrompt puts up a prompt and openManagementPage
 * leads on to the setup page.
 */
#include "contacts/JXOrgTreeAnswer.h"

#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "web/QZWebViewController.h"

#include <algorithm>

namespace JXOrgTreeAnswer {

void showWaiting(platform::ui::ProgressHud& hud) {
  hud.setMode(platform::ui::ProgressHudMode::Indeterminate);
  hud.setLabelText(kWaiting);
  hud.show(true);
}

void showFailure(platform::ui::ProgressHud& hud, const std::string& text) {
  // The same notice may still be in waiting mode, so the mode is switched before the text is
  // shown.
  hud.setMode(platform::ui::ProgressHudMode::Text);
  hud.setLabelText(text);
  hud.show(true);
  hud.hideAfterDelay(true, kFailureSeconds);
}

std::variant<std::shared_ptr<JXOrgTreeDataModel>, std::string> read(const std::shared_ptr<ContactClient>& client,
                                                                   const PUXConnectResult& result) {
  // The order decides which text wins: the client's own error, then the default for a missing
  // client or envelope, then the server's error. Only after these checks may the envelope be read
  // as data.
  if (client && client->hasError()) return client->errorMessage();
  if (!client || !result.envelope) return std::string(PUXResultDataModel::kDefaultError);
  if (!result.envelope->success()) return result.envelope->error();
  // A node answer that is not an object cannot be shown.
  if (!result.envelope->data().is_object()) return std::string(PUXResultDataModel::kDefaultError);
  auto node = JXOrgTreeDataModel::initWithDictionary(result.envelope->data());
  if (node->children()) {
    auto& children = *node->children();
    // Filters the node's own list in place, so a list with ids "7", "" and a null entry keeps only
    // "7". The result may be an empty list, which callers must expect as well as an absent one.
    children.erase(std::remove_if(children.begin(), children.end(), [](const auto& c) { return !c || c->orgId().empty(); }),
                   children.end());
  }
  if (node->personIds()) {
    auto& persons = *node->personIds();
    persons.erase(std::remove_if(persons.begin(), persons.end(), [](const auto& p) { return !p || p->personId().empty(); }),
                  persons.end());
  }
  return node;
}

EmptyPrompt showEmptyPrompt(platform::ui::View& screen) {
  EmptyPrompt prompt;
  auto me = PUXConfig::sharedConfig()->currentUser();
  prompt.isAdmin = me && me->isAdmin();
  if (PUXSetting::sharedSetting()->contactStyle()) {
    // Set before the window search, so fullWindow can be true while view is null; callers test
    // view.
    prompt.fullWindow = true;
    auto app = DIVadovOduZedorida::getAppDelegate();
    auto window = app ? app->window() : nullptr;
    // Falls back to the window the screen is in when the app delegate offers none.
    if (!window) window = screen.window();
    if (!window) return prompt;
    prompt.view = QZNotOrganizationView::initWithFrameStyleIsAdmin(window->bounds(), QZNotOrganizationView::kFullWindow,
                                                                   prompt.isAdmin);
    if (prompt.view) window->addSubview(prompt.view);
  } else {
    prompt.view = QZNotOrganizationView::initWithFrameStyleIsAdmin(screen.bounds(), QZNotOrganizationView::kInScreen,
                                                                   prompt.isAdmin);
    if (prompt.view) screen.addSubview(prompt.view);
  }
  return prompt;
}

void openManagementPage(platform::ui::ViewController& from) {
  const std::string appId = PUXSetting::sharedSetting()->groupManageAppId();
  if (appId.empty()) return;
  auto page = QZWebViewController::initWithUrlStringAppId("", appId);
  page->setTitle(kManageTitle);
  // Has to be set before the push, which is when the navigation controller reads it.
  page->setHidesBottomBarWhenPushed(true);
  if (auto nav = from.navigationController()) nav->pushViewControllerAnimated(page, true);
}

}  // namespace JXOrgTreeAnswer
