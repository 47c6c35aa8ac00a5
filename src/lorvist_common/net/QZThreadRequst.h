#pragma once
// A form request that carries the account it was started for, so the
// handler of its answer can drop an answer of an account that is no longer
// current. A transfer that ends without error reports to nobody: the answer
// stays in the request (and its download file); failures are reported.
#include "platform/net/HttpRequest.h"

#include <memory>
#include <string>

class QZThreadRequst : public platform::net::HttpRequest {
 public:
  static std::shared_ptr<QZThreadRequst> requestWithURL(const std::string& url);

  std::string openId;
  std::string eId;

 protected:
  explicit QZThreadRequst(std::string url) : HttpRequest(std::move(url)) {}
  void requestFinished() override {}
};
