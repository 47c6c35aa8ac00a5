#pragma once
// The session facade: requests relative to a base URL, parameters serialised
// as a query, a form or JSON, answers read as JSON or bytes, multipart bodies
// built by the caller, and failures in the URL domain with the phone's numbers.
// Main thread only; every callback arrives there.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Multipart.h"
#include "platform/net/NetworkQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::net {

class HTTPRequestSerializer {
 public:
  static std::shared_ptr<HTTPRequestSerializer> serializer();
  virtual ~HTTPRequestSerializer() = default;
  // "<executable>/<version> (<model>; <system> <version>; Scale/2.00)", folded to ASCII.
  static std::string defaultUserAgent();

  void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
  const std::vector<std::pair<std::string, std::string>>& HTTPRequestHeaders() const { return headers_; }
  double timeoutInterval() const { return timeout_; }
  void setTimeoutInterval(double seconds) { timeout_ = seconds; }
  // GET, HEAD and DELETE put the parameters in the query; other methods in the body.
  virtual bool serializeRequest(HttpRequest& request, const Value& parameters, Error& error) const;

 protected:
  HTTPRequestSerializer();

 private:
  std::vector<std::pair<std::string, std::string>> headers_;
  double timeout_ = 60;
};

class JSONRequestSerializer : public HTTPRequestSerializer {
 public:
  static std::shared_ptr<JSONRequestSerializer> serializer();
  bool serializeRequest(HttpRequest& request, const Value& parameters, Error& error) const override;
};

class HTTPResponseSerializer {
 public:
  static std::shared_ptr<HTTPResponseSerializer> serializer();
  virtual ~HTTPResponseSerializer() = default;
  std::set<int> acceptableStatusCodes;  // 200–299
  std::set<std::string> acceptableContentTypes;  // empty: any
  // The answer as a value (bytes as binary for this serialiser); an error
  // -1011 for a bad status, -1016 for an unacceptable or unreadable body.
  virtual std::optional<Value> responseObjectForResponse(const HttpRequest& request, Error& error) const;

 protected:
  HTTPResponseSerializer();
  bool validateResponse(const HttpRequest& request, Error& error) const;
};

class JSONResponseSerializer : public HTTPResponseSerializer {
 public:
  static std::shared_ptr<JSONResponseSerializer> serializer();
  std::optional<Value> responseObjectForResponse(const HttpRequest& request, Error& error) const override;

 protected:
  JSONResponseSerializer();
};

// The body builder handed to POST…ConstructingBody.
class MultipartFormData {
 public:
  [[nodiscard]] bool appendPartWithFileURLNameFileNameMimeType(const std::string& filePath, const std::string& name,
                                                               const std::string& fileName, const std::string& mimeType,
                                                               Error* error = nullptr);
  void appendPartWithFileDataNameFileNameMimeType(const Data& data, const std::string& name,
                                                  const std::string& fileName, const std::string& mimeType);
  void appendPartWithFormDataName(const Data& data, const std::string& name);
  const std::vector<MultipartPart>& parts() const { return parts_; }

 private:
  std::vector<MultipartPart> parts_;
};

class SessionManager : public std::enable_shared_from_this<SessionManager> {
 public:
  using Success = std::function<void(const std::shared_ptr<HttpRequest>& task, const Value& responseObject)>;
  using Failure = std::function<void(const std::shared_ptr<HttpRequest>& task, const Error& error)>;
  // (bytes of this report, total so far, expected total or -1)
  using Progress = std::function<void(long long bytes, long long total, long long expected)>;
  enum class DownloadMode { Replace, Append };

  static std::shared_ptr<SessionManager> managerWithBaseURL(const std::string& baseURL);

  std::shared_ptr<HTTPRequestSerializer> requestSerializer;
  std::shared_ptr<HTTPResponseSerializer> responseSerializer;
  const std::string& baseURL() const { return baseURL_; }

  std::shared_ptr<HttpRequest> GETParametersSuccessFailure(const std::string& path, const Value& parameters,
                                                           Success success, Failure failure);
  std::shared_ptr<HttpRequest> POSTParametersSuccessFailure(const std::string& path, const Value& parameters,
                                                            Success success, Failure failure);
  std::shared_ptr<HttpRequest> POSTParametersConstructingBodySuccessFailure(
      const std::string& path, const Value& parameters, const std::function<void(MultipartFormData&)>& body,
      Success success, Failure failure, Progress uploadProgress = nullptr);
  // For callers that set their own Range: with Append the answer must be a 206
  // starting at `expectedOffset` (appended) or a 200 (the file starts over).
  std::shared_ptr<HttpRequest> downloadToFile(const std::shared_ptr<HttpRequest>& request, const std::string& path,
                                              DownloadMode mode, long long expectedOffset, Success success,
                                              Failure failure, Progress downloadProgress = nullptr);

  NetworkQueue& operationQueue() { return *queue_; }

  // A request error as the URL domain's error.
  static Error urlErrorFromRequestError(const Error& error);

 private:
  SessionManager() = default;
  std::shared_ptr<HttpRequest> run(const std::shared_ptr<HttpRequest>& request, Success success, Failure failure,
                                   bool readBody);

  std::string baseURL_;
  std::shared_ptr<NetworkQueue> queue_;
};

}  // namespace platform::net
