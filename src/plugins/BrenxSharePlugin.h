#pragma once
// Publishes a text or a web-page link to the outside messaging service's
// moments through its share kit. No action answers the page.
#include "platform/web/Plugin.h"

class BrenxSharePlugin : public platform::web::Plugin {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;

  BrenxSharePlugin();

  void share(const Command& command);
  void shareToWeixin(const Command& command);
};
