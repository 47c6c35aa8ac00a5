#pragma once
// The file service plugin. Only its answer method stands so far; the
// transfers come with the file service.
#include "platform/web/Plugin.h"

#include <string>

class BrenxFileServicePlugin : public platform::web::Plugin {
 public:
  // OK with the dictionary; the page's callback is closed by it.
  void returnJavaScriptCallbackCallbackID(const platform::Value& dictionary, const std::string& callbackId);
};
