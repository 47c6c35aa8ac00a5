/*
 * Builds mail and message URLs and passes URLs to the desktop's default program. openWebPage first
 * checks the address, then picks handOffToDesktop or Application::openURL by the desktopHandOff
 * switch; handOffToDesktop itself does not consult that switch. Outcomes reach the done callback
 * later on the main loop, not inside the call.
 */
#include "platform/device/ComposerHandOff.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/LogUrl.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/Application.h"

#include <gio/gio.h>

#include <atomic>
#include <memory>

namespace platform::device {

namespace {

std::atomic<bool> composerHandOffOn{false};

// Main thread only, like every hand-off.
std::function<bool(const std::string&)>& desktopHandlerStandIn() {
  // Never deleted, so it outlives static destruction; the reset hook empties the handler, which
  // brings back the real launch.
  static auto* handler = [] {
    auto* h = new std::function<bool(const std::string&)>();
    platform::testing::registerSingletonReset("device.desktopHandler", [] { desktopHandlerStandIn() = nullptr; });
    return h;
  }();
  return *handler;
}

// Posts the answer so that done never runs before the caller has returned. An empty done is
// dropped, since calling it would throw.
void answerLater(std::function<void(bool)> done, bool answer) {
  if (!done) return;
  dispatch::mainQueue().async([done = std::move(done), answer] { done(answer); });
}

// Unreserved characters and "@", which needs no escape in an address.
const text::PercentSet& composerAddressSet() {
  static const text::PercentSet set = [] {
    text::PercentSet s = text::kQueryValueAllowed;
    s.keep[static_cast<unsigned char>('@')] = true;
    return s;
  }();
  return set;
}

// Empty recipients are skipped before the comma is added, so "12", "" and "34" give "12,34". A
// comma inside a recipient is escaped and cannot be mistaken for a separator.
std::string composerJoinedRecipients(const std::vector<std::string>& recipients) {
  std::string out;
  for (const auto& r : recipients) {
    if (r.empty()) continue;
    if (!out.empty()) out += ',';
    out += text::percentEncode(r, composerAddressSet());
  }
  return out;
}

// Takes over the callback allocated by handOffToDesktop and frees it on return, so it must run
// exactly once for each launch.
void composerHandOffFinished(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
  GError* error = nullptr;
  const bool ok = g_app_info_launch_default_for_uri_finish(result, &error);
  if (!ok) {
    log::warning("device", std::string("composer: no program took the message: ") +
                               (error && error->message ? error->message : "unknown"));
    if (error) g_error_free(error);
  }
  if (*done) (*done)(ok);
}

}  // namespace

// Empty fields are left out: a body "Hi" alone gives "?body=Hi", with subject "A" it gives
// "?subject=A&body=Hi".
std::string mailtoURL(const std::vector<std::string>& recipients, const std::string& subject, const std::string& body) {
  std::string url = "mailto:" + composerJoinedRecipients(recipients);
  std::string query;
  if (!subject.empty()) query += "subject=" + text::percentEncode(subject, text::kQueryValueAllowed);
  if (!body.empty()) query += (query.empty() ? "" : "&") + std::string("body=") + text::percentEncode(body, text::kQueryValueAllowed);
  if (!query.empty()) url += "?" + query;
  return url;
}

std::string smsURL(const std::vector<std::string>& recipients, const std::string& body) {
  std::string url = "sms:" + composerJoinedRecipients(recipients);
  if (!body.empty()) url += "?body=" + text::percentEncode(body, text::kQueryValueAllowed);
  return url;
}

void setDesktopHandOff(bool on) { composerHandOffOn = on; }
bool desktopHandOff() { return composerHandOffOn; }

void handOffToDesktop(const std::string& url, std::function<void(bool handedOver)> done) {
  // A handler set by a test replaces the launch: it runs at once, and only its answer is posted.
  if (const auto& standIn = desktopHandlerStandIn()) {
    answerLater(std::move(done), standIn(url));
    return;
  }
  // The callback comes on the default main context, which is the main run loop.
  auto* held = new std::function<void(bool)>(std::move(done));
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, composerHandOffFinished, held);
}

// Requires http or https in any letter case and a non-empty host, so "mailto:" and "file:" URLs
// are refused.
bool isWebPageAddress(const std::string& url) {
  auto parsed = URL::URLWithString(url);
  if (!parsed || !parsed->scheme()) return false;
  const std::string scheme = text::lowercase(*parsed->scheme());
  if (scheme != "http" && scheme != "https") return false;
  auto host = parsed->host();
  return host && !host->empty();
}

void openWebPage(const std::string& url, std::function<void(bool opened)> done) {
  if (!isWebPageAddress(url)) {
    log::info("device", "not a web page, not opened: " + log::urlForLog(url));
    answerLater(std::move(done), false);
    return;
  }
  if (desktopHandOff()) {
    handOffToDesktop(url, std::move(done));
    return;
  }
  answerLater(std::move(done), ui::Application::sharedApplication().openURL(url));
}

namespace testing {
void setDesktopHandler(std::function<bool(const std::string& url)> handler) { desktopHandlerStandIn() = std::move(handler); }
}  // namespace testing

}  // namespace platform::device
