/*
 * Keeps the cookies that transfers share in step with a file in the app's library folder. The
 * cookies live in libcurl's share object, so reading or changing them means running a short job on
 * the network thread through a temporary easy handle while the caller waits. The file is read on
 * first use and written at shutdown, and the mutex guards just the flag that says whether that
 * read has been started.
 */
#include "platform/net/CookieStore.h"

#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Platform.h"
#include "platform/core/Testing.h"
#include "platform/net/Engine.h"

#include <curl/curl.h>

#include <mutex>
#include <sstream>

namespace platform::net {
namespace {

std::mutex& storeMutex() {
  static std::mutex m;
  return m;
}

std::string cookieFilePath() { return path::append(AppHome::library(), CookieStore::kCookieFile); }

// An easy handle on the shared cookie data, for reading and changing it.
void withCookieHandle(const std::function<void(CURL*)>& fn) {
  detail::withCookieShare([&](CURLSH* share) {
    CURL* easy = curl_easy_init();
    if (!easy) return;
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    fn(easy);
    curl_easy_cleanup(easy);
  });
}

[[maybe_unused]] const bool registered = [] {
  platform::testing::registerSingletonReset("platform.net.cookies", [] {
    // A fresh store: nothing in memory, the next use reads the new app home.
    CookieStore::sharedStore().deleteAllCookies();
  });
  // Saving comes before stopping: save() reads the cookies on the network thread, and after
  // stopEngine() that request would start the thread again.
  platform::registerShutdownHook("platform.net", [] {
    CookieStore::sharedStore().save();
    detail::stopEngine();
  });
  return true;
}();

}  // namespace

CookieStore& CookieStore::sharedStore() {
  static auto* store = new CookieStore;
  return *store;
}

void CookieStore::loadOnce() {
  {
    // The lock covers the flag alone and is given up before the file is read and the network
    // thread is waited for.
    std::lock_guard lock(storeMutex());
    if (loaded_) return;
    loaded_ = true;
  }
  auto data = Data::dataWithContentsOfFile(cookieFilePath());
  if (!data) return;
  std::istringstream in(data->toString());
  std::string line;
  withCookieHandle([&](CURL* easy) {
    while (std::getline(in, line)) {
      // A line starting with "#HttpOnly_" is a cookie with the HttpOnly mark, not a comment, so it
      // has to get past the filter.
      if (line.empty() || (line[0] == '#' && !line.starts_with("#HttpOnly_"))) continue;
      curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
    }
  });
}

void CookieStore::deleteAllCookies() {
  {
    std::lock_guard lock(storeMutex());
    loaded_ = true;  // the file's cookies are gone too
  }
  withCookieHandle([](CURL* easy) { curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL"); });
  FileManager::removeItemAtPath(cookieFilePath());
  std::lock_guard lock(storeMutex());
  // With the flag down the next use looks for a file again, which matters once the app home has
  // changed.
  loaded_ = false;
}

void CookieStore::addCookie(const std::string& line) {
  loadOnce();
  withCookieHandle([&](CURL* easy) { curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str()); });
}

std::vector<std::string> CookieStore::cookies() {
  loadOnce();
  std::vector<std::string> out;
  withCookieHandle([&](CURL* easy) {
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
    for (curl_slist* item = list; item; item = item->next) out.emplace_back(item->data);
    // The list belongs to the caller of curl_easy_getinfo; its strings were copied into `out`
    // first.
    curl_slist_free_all(list);
  });
  return out;
}

bool CookieStore::save() {
  std::string text = "# Netscape HTTP Cookie File\n";
  // cookies() loads the file first, so a save before any other use writes the old cookies back and
  // does not empty the file.
  for (const auto& line : cookies()) text += line + "\n";
  FileManager::createDirectoryAtPath(path::parent(cookieFilePath()));
  // Created private: session cookies are credentials.
  bool ok = Data::fromString(text).writeToFileAtomically(cookieFilePath(), 0600);
  if (!ok) log::error("net", "the cookie file could not be written");
  return ok;
}

}  // namespace platform::net
