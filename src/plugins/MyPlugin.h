#pragma once
// The module-entry plugin: "getExtra" signs the account name of argument 0
// in to the messaging module (further arguments: the account names of
// persons to chat with) and, on "loginSucess", presents the module's root
// over the web container. Only the first "loginSucess" a process handles
// presents from here; the holder screen takes the later ones. No action
// answers the page.
#include "platform/core/NotificationCenter.h"
#include "platform/web/Plugin.h"

#include <memory>
#include <string>

class MyPlugin : public platform::web::Plugin {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;
  static constexpr const char* kFirstEntryKey = "frist";

  MyPlugin();
  ~MyPlugin() override;

  void getExtra(const Command& command);
  void notification(const platform::Notification& notification);
  void QuitiBrenx();

  // The name dictionary of the latest call: {"key": its arguments}.
  const std::shared_ptr<const platform::Value>& tempdic() const { return tempdic_; }

  // The "loginSucess" notifications handled by all plugin objects of the
  // process so far.
  static int entryCount();

 private:
  std::shared_ptr<const platform::Value> tempdic_;
};
