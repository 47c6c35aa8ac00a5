#pragma once
// The general pasteboard: items of text, pictures and URLs, replaced whole
// by each set, with a change count. The display mirrors it to the desktop
// clipboard when there is one. Any thread.
#include "platform/core/Url.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Image;

class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();

  // The first text item.
  std::optional<std::string> string() const;
  void setString(const std::string& text);
  std::vector<std::string> strings() const;
  void setStrings(const std::vector<std::string>& texts);
  std::shared_ptr<Image> image() const;
  void setImage(std::shared_ptr<Image> image);
  std::optional<URL> url() const;
  void setURL(const URL& url);
  // Counts every change of the contents.
  int changeCount() const;
  // Empties it (counts as a change).
  void clear();

  // The desktop side: told of each change we make, and handing in text
  // copied in other programs (which it is not told of again).
  using Mirror = std::function<void(const Pasteboard&)>;
  void setMirror(Mirror mirror);
  void takeStringFromDesktop(const std::string& text);

  Pasteboard();
  ~Pasteboard();

 private:
  struct Item {
    std::optional<std::string> text;
    std::shared_ptr<Image> image;
    std::optional<URL> url;
  };
  void replace(std::vector<Item> items, bool tellMirror);

  mutable std::mutex mutex_;
  std::vector<Item> items_;
  int changeCount_ = 0;
  Mirror mirror_;
};

}  // namespace platform::ui
