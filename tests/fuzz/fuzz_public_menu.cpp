// A public account's menu as the server may send it: read into items, the
// bar and its pop-ups built, and every bar and pop-up button tapped (events
// go nowhere: no server is set). Any shape, any types: never a crash.
#include "FuzzSupport.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto items = JXChatViewController::menuItemsOfText(text);
  auto group = GroupDataModel::initWithDictionary(
      {{"groupId", "fuzz-pg"},
       {"groupName", "公众号"},
       {"groupType", 3},
       {"participant", platform::Value::array({{{"id", "JX-fuzz"}, {"name", "公众号"}, {"status", 0x08 | 3}}})}});
  group->setMenu(text);
  auto chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
  if (!chat) return 0;
  (void)chat->view();
  chat->menuboardshow();
  for (const auto& b : chat->toolbarBtnsArray())
    if (b->tag() != JXChatViewController::kMenuToggleTag) chat->menu(*b);
  for (const auto& popup : chat->menuPopups())
    if (popup)
      for (const auto& v : popup->subviews())
        if (auto b = std::dynamic_pointer_cast<platform::ui::Button>(v)) chat->serveraction(*b);
  chat->cancelAllToolbarMenuSelection();
  return 0;
}
