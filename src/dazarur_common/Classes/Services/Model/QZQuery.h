#pragma once
// The parameters of one service action: texts by name and files by name
// (a path or bytes); memo properties of the base record are never sent.
#include "dazarur_common/Classes/Internal/Http/QZRequestParameter.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Data.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class QZQuery : public QZObject, public std::enable_shared_from_this<QZQuery> {
 public:
  using FileObject = std::variant<std::string, platform::Data>;
  using Ptr = std::shared_ptr<QZQuery>;

  static Ptr query() { return std::make_shared<QZQuery>(); }
  static Ptr queryWithNameValue(const std::optional<std::string>& name, const std::optional<std::string>& value);
  // "a=1&b=2": items of exactly one "=" become parameters, nothing decoded;
  // nothing for an empty text.
  static Ptr queryWithParametersText(const std::optional<std::string>& text);

  // A missing name or value changes nothing.
  Ptr setParameterStringValue(const std::optional<std::string>& name, const std::optional<std::string>& value);
  Ptr setParameterBooleanValue(const std::optional<std::string>& name, bool value);
  Ptr setParameterCharValue(const std::optional<std::string>& name, char value);
  Ptr setParameterIntValue(const std::optional<std::string>& name, int32_t value);
  Ptr setParameterIntegerValue(const std::optional<std::string>& name, int32_t value);
  Ptr setParameterLongLongValue(const std::optional<std::string>& name, long long value);
  Ptr setParameterUnsignedLongLongValue(const std::optional<std::string>& name, unsigned long long value);
  Ptr setParameterFloatValue(const std::optional<std::string>& name, float value);
  Ptr setParameterDoubleValue(const std::optional<std::string>& name, double value);
  Ptr setParameterFilePath(const std::optional<std::string>& name, const std::optional<std::string>& path);
  Ptr setParameterFileData(const std::optional<std::string>& name, const std::optional<platform::Data>& data);
  // Nothing removes only that entry.
  Ptr setParameterFileObject(const std::optional<std::string>& name, const std::optional<FileObject>& file);

  std::optional<std::string> genericParameterForName(const std::optional<std::string>& name) const;
  // This query's texts, then the other's (the other's value wins).
  Ptr queryByAddQuery(const Ptr& other) const;
  // Texts first, then files; nothing for an empty query.
  std::optional<QZRequestParameterList> toRequestParameters() const;

  const std::map<std::string, std::string>& genericParameters() const { return genericParameters_; }
  const std::optional<std::map<std::string, FileObject>>& fileDataParameters() const { return fileDataParameters_; }

 private:
  std::map<std::string, std::string> genericParameters_;
  std::optional<std::map<std::string, FileObject>> fileDataParameters_;
};
