#pragma once
// What the tree browser and the chooser both do with a node request: the
// waiting notice while it is out, its answer read into a node or into the
// text that says why it cannot be shown, and for a company without
// departments the prompt and the management page.
#include "contacts/QZNotOrganizationView.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <variant>

namespace JXOrgTreeAnswer {

inline constexpr const char* kWaiting = "请稍候...";
inline constexpr double kFailureSeconds = 1.0;

void showWaiting(platform::ui::ProgressHud& hud);
// The text for kFailureSeconds, the node kept.
void showFailure(platform::ui::ProgressHud& hud, const std::string& text);

// A node with the departments and persons that have no id dropped (they can
// be neither opened nor chosen), or the client's or server's text.
std::variant<std::shared_ptr<JXOrgTreeDataModel>, std::string> read(const std::shared_ptr<ContactClient>& client,
                                                                   const PUXConnectResult& result);

inline constexpr const char* kManageTitle = "设置组织架构";

// The prompt over the whole window with contact style "B", else inside
// `screen`; `isAdmin` says whether the user may set the tree up.
struct EmptyPrompt {
  std::shared_ptr<QZNotOrganizationView> view;
  bool fullWindow = false;
  bool isAdmin = false;
};
EmptyPrompt showEmptyPrompt(platform::ui::View& screen);
// The light app that sets the tree up, when the company has one.
void openManagementPage(platform::ui::ViewController& from);

}  // namespace JXOrgTreeAnswer
