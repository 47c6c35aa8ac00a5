/*
 * Makes fonts by name: an unlisted name still gives a font, with a log line about the family drawn
 * instead.
 */
#include "platform/ui/Font.h"

#include "platform/ui/UiLog.h"

#include <mutex>
#include <set>

namespace platform::ui {

const char* Font::pinnedFamily() { return "Noto Sans CJK SC"; }

Font Font::fontWithNameSize(const std::string& name, double size) {
  static const std::set<std::string> known = {"Helvetica", "Helvetica-Bold", "Arial", "Arial-BoldMT",
                                              "System", "System-Bold", "HelveticaNeue", "HelveticaNeue-Bold"};
  if (!known.count(name)) {
    static std::mutex m;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> lock(m);
    // insert() reports true only for a new name, so each name is logged once; the lock guards the
    // shared set.
    if (logged.insert(name).second) detail::log("font \"" + name + "\" is drawn with " + pinnedFamily());
  }
  // Bold is read from the name itself, so "Arial-BoldMT" is bold.
  return Font(name, size, name.find("Bold") != std::string::npos);
}

}  // namespace platform::ui
