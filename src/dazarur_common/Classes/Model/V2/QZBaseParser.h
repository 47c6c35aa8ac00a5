#pragma once
// Base of the microblog JSON parsers. Parsers are fetched by class from the
// shared registry; the registered ones hold no state and serve every thread.
#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <vector>

class QZCompositeImageSource;
class QZAttachment;

class QZBaseParser {
 public:
  virtual ~QZBaseParser() = default;

  template <class T>
  static std::shared_ptr<T> parserWithClass();

  // Nothing for a null list, without asking the registry.
  std::shared_ptr<QZCompositeImageSource> parseAsCompositeImageSource(const platform::Value& pictures) const;
  std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>> parseAsAttachmentsObjectId(
      const platform::Value& attachments, const std::string& objectId) const;

  // Typed reads of outside JSON: a missing, null or wrongly typed value
  // gives the empty text or 0.
  static std::string textForKey(const platform::Value& dict, const std::string& key);
  static long long int64ForKey(const platform::Value& dict, const std::string& key);
  static int intForKey(const platform::Value& dict, const std::string& key);
  static const platform::Value& objectForKey(const platform::Value& dict, const std::string& key);
};

#include "dazarur_common/Classes/Model/V2/QZParserManager.h"

template <class T>
std::shared_ptr<T> QZBaseParser::parserWithClass() {
  return QZParserManager::globalParserManager().parserWithClass<T>();
}
