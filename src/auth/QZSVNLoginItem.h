#pragma once
// A login handed over by another application in the query of the URL it
// opened this one with: the account, its password, a gateway and its
// parameters, the caller's scheme, a return code and a terminal id. The
// keyed archive holds every text but the password.
#include "platform/core/KeyedArchive.h"

#include <memory>
#include <optional>
#include <string>

class QZSVNLoginItem : public platform::Archivable {
 public:
  using Text = std::optional<std::string>;
  static constexpr const char* kArchiveClassName = "QZSVNLoginItem";

  static std::shared_ptr<QZSVNLoginItem> init() { return std::make_shared<QZSVNLoginItem>(); }
  // The opening URL's text; its query gives the fields.
  static std::shared_ptr<QZSVNLoginItem> initWithUrlString(const std::string& url);
  static std::shared_ptr<QZSVNLoginItem> initWithCoder(const platform::KeyedDecoder& coder);

  // The value of `key` ("user_name=") in a query: only where the key starts
  // the query or follows "&" or "?", so a key never matches inside a longer
  // one; up to the next "&", percent-decoded as UTF-8 ("+" stays).
  static Text valueOfQueryKey(const std::string& query, const std::string& key);

  Text source, userName, password, svnServer, svnServerBackup, svnParams, srcAppScheme, returnCode, terminalID;
  bool auth = false;

  std::string archiveClassName() const override { return kArchiveClassName; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  // For log lines: the fields without the password.
  std::string description() const;
};
