/*
 * Keeps the shared pasteboard's items behind a mutex. The setters build a new item list and hand
 * it to replace, which swaps it in, raises the change count and, for changes made on this side,
 * calls the mirror. Text arriving from the desktop takes the same path without the mirror, so it
 * is not sent back where it came from.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/core/Testing.h"
#include "platform/ui/Image.h"

namespace platform::ui {

namespace {
std::unique_ptr<Pasteboard>& pasteboardInstance() {
  static std::unique_ptr<Pasteboard>* p = [] {
    auto* b = new std::unique_ptr<Pasteboard>(std::make_unique<Pasteboard>());
    // A reset destroys the old object along with its mirror and count, so a reference from
    // generalPasteboard must not be kept across one.
    platform::testing::registerSingletonReset("ui.pasteboard", [] { pasteboardInstance() = std::make_unique<Pasteboard>(); });
    return b;
  }();
  return *p;
}
}  // namespace

Pasteboard& Pasteboard::generalPasteboard() { return *pasteboardInstance(); }

Pasteboard::Pasteboard() = default;
Pasteboard::~Pasteboard() = default;

std::optional<std::string> Pasteboard::string() const {
  std::lock_guard lock(mutex_);
  // Items without text are skipped; an empty text still counts as text.
  for (auto& i : items_)
    if (i.text) return i.text;
  return std::nullopt;
}

std::vector<std::string> Pasteboard::strings() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& i : items_)
    if (i.text) out.push_back(*i.text);
  return out;
}

std::shared_ptr<Image> Pasteboard::image() const {
  std::lock_guard lock(mutex_);
  for (auto& i : items_)
    if (i.image) return i.image;
  return nullptr;
}

std::optional<URL> Pasteboard::url() const {
  std::lock_guard lock(mutex_);
  for (auto& i : items_)
    if (i.url) return i.url;
  return std::nullopt;
}

int Pasteboard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changeCount_;
}

void Pasteboard::setString(const std::string& text) { replace({Item{text, nullptr, std::nullopt}}, true); }

void Pasteboard::setStrings(const std::vector<std::string>& texts) {
  std::vector<Item> items;
  for (auto& t : texts) items.push_back({t, nullptr, std::nullopt});
  replace(std::move(items), true);
}

void Pasteboard::setImage(std::shared_ptr<Image> image) {
  // A null picture empties the pasteboard, which still counts as a change and reaches the mirror.
  if (!image) {
    clear();
    return;
  }
  replace({Item{std::nullopt, std::move(image), std::nullopt}}, true);
}

void Pasteboard::setURL(const URL& url) { replace({Item{std::nullopt, nullptr, url}}, true); }

void Pasteboard::clear() { replace({}, true); }

void Pasteboard::takeStringFromDesktop(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    // Text we already hold alone is no change, so our own text read back from the desktop leaves
    // the count as it is. The lock ends with this block because replace takes it again.
    if (items_.size() == 1 && items_[0].text == text) return;
  }
  replace({Item{text, nullptr, std::nullopt}}, false);
}

void Pasteboard::setMirror(Mirror mirror) {
  // The present contents are not sent to a new mirror; it hears from the next change on.
  std::lock_guard lock(mutex_);
  mirror_ = std::move(mirror);
}

void Pasteboard::replace(std::vector<Item> items, bool tellMirror) {
  Mirror mirror;
  {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
    ++changeCount_;
    // Copied under the lock but called after it: the mirror reads through the getters, which lock
    // the same non-recursive mutex. Another thread may change the contents in between, so the
    // mirror can see newer items than the ones set here.
    if (tellMirror) mirror = mirror_;
  }
  if (mirror) mirror(*this);
}

}  // namespace platform::ui
