#pragma once
// Who hears of one request wrapper; every call is optional. Order for one
// request: started, headers, progress (transfers only), then finish; a
// refused wrapper hears only the drop.
#include "platform/core/Error.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::net {
class HttpRequest;
}
class QZRequestWrapper;
class QZResponseWrapper;
class QZRequestProgressMonitor;

class QZRequestWrapperDelegate {
 public:
  using Wrapper = std::shared_ptr<QZRequestWrapper>;
  using Request = std::shared_ptr<platform::net::HttpRequest>;

  virtual ~QZRequestWrapperDelegate() = default;
  virtual void didDropRequestWrapperError(const Wrapper&, const std::optional<platform::Error>&) {}
  virtual void requestWrapperRequestDidStart(const Wrapper&, const Request&) {}
  virtual void requestWrapperRequestDidRecieveResponseHeaders(const Wrapper&, const Request&,
                                                              const std::map<std::string, std::string>&) {}
  virtual void requestWrapperRequestProgressMonitor(const Wrapper&, const Request&,
                                                    const std::shared_ptr<QZRequestProgressMonitor>&) {}
  virtual void requestWrapperResponseWrapperRequestDidFinish(const Wrapper&, const std::shared_ptr<QZResponseWrapper>&,
                                                             const Request&) {}
};
