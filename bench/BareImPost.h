#pragma once
// The anchors' side of an IM server action: one kept libcurl handle that
// posts JSON bodies to an action of the fake IM server with p01's token (the
// connection reused, as the client's is), the answer read by nlohmann-json.
#include "support/FakeImServer.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <string>

class BareImPost {
 public:
  BareImPost(platform::testing::FakeImServer& im, const std::string& action) : url_(im.baseURL() + action) {
    headers_ = curl_slist_append(nullptr, "Content-Type: application/json");
    headers_ = curl_slist_append(headers_, ("openToken: " + im.tokenOf("p01")).c_str());
    headers_ = curl_slist_append(headers_, "Expect:");
    easy_ = curl_easy_init();
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "127.0.0.1");
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &BareImPost::collect);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &answer_);
  }
  ~BareImPost() {
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
  }
  BareImPost(const BareImPost&) = delete;
  BareImPost& operator=(const BareImPost&) = delete;

  // The answer read; a discarded value when the request failed.
  nlohmann::json post(const std::string& body) {
    curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, body.c_str());
    answer_.clear();
    if (curl_easy_perform(easy_) != CURLE_OK) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(answer_, nullptr, false);
  }

 private:
  static size_t collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
  }
  std::string url_;
  curl_slist* headers_ = nullptr;
  CURL* easy_ = nullptr;
  std::string answer_;
};
