#pragma once
// The one WebKit context of the process (private to the web module).
#include <webkit2/webkit2.h>

namespace platform::web::detail {

WebKitWebContext* sharedContext();

}  // namespace platform::web::detail
