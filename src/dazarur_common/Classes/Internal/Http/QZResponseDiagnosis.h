#pragma once
// Why a response failed: a cause line for the log and the one error text
// the screens show.
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QZResponseWrapper;

class QZResponseDiagnosis {
 public:
  static constexpr const char* kDataLoadFailKey = "DATALOAD_FAIL_PLZ_RETRY";

  static std::shared_ptr<QZResponseDiagnosis> initWithResponseWrapper(const std::shared_ptr<QZResponseWrapper>& r);

  int statusCode() const { return statusCode_; }
  bool resourceNotFound() const { return statusCode_ == 404; }
  // "<status>:<cause>", the cause empty for an unlisted status.
  std::string getCauseDescription() const;
  bool isNetworkAvailable() const;
  std::string networkErrorMessage();
  // The text for a server answer (its JSON, when it had one): the code
  // table by "code", else a Chinese "reason", else a Chinese "message",
  // else the general retry text.
  static std::string errorMessageForAnswer(const std::optional<platform::Value>& answer);
  // At least one unit of U+4E00…U+9FFF.
  static bool hasChineseInString(const std::optional<std::string>& text);
  std::optional<std::string> reasonForCode(const std::string& code) const { return serverReasonForCode(code); }
  static std::optional<std::string> serverReasonForCode(const std::string& code);
  // Nothing for a valid response.
  std::optional<std::string> getErrorMessage() const;
  const std::shared_ptr<QZResponseWrapper>& responseWrapper() const { return responseWrapper_; }

 private:
  std::shared_ptr<QZResponseWrapper> responseWrapper_;
  int statusCode_ = -1;
};
