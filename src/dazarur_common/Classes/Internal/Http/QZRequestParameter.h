/*
 * Holds one named value of a request in one of three optional forms: text, file path or raw bytes.
 * The factories are the way in from outside, since the fields are private and there are no
 * setters. The questions about files look at which optional is present, and the list helpers build
 * or examine whole sets of shared parameters.
 */
#pragma once
// One named value of a request: a plain text, a file on disk or bytes sent
// as a file part.
#include "platform/core/Data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Declared ahead so that the list type exists before the class, whose static methods return and
// take it.
class QZRequestParameter;
using QZRequestParameterList = std::vector<std::shared_ptr<QZRequestParameter>>;

class QZRequestParameter {
 public:
  static std::shared_ptr<QZRequestParameter> initWithNameValue(const std::string& name,
                                                               const std::optional<std::string>& value);
  static std::shared_ptr<QZRequestParameter> initWithNameFilePath(const std::string& name,
                                                                  const std::optional<std::string>& path);
  static std::shared_ptr<QZRequestParameter> initWithNameFileData(const std::string& name,
                                                                  const std::optional<platform::Data>& data);
  // The parameterWith forms add nothing of their own: each passes its arguments to the matching
  // initWith form, so a change there reaches both.
  static std::shared_ptr<QZRequestParameter> parameterWithNameValue(const std::string& n, const std::optional<std::string>& v) {
    return initWithNameValue(n, v);
  }
  static std::shared_ptr<QZRequestParameter> parameterWithNameFilePath(const std::string& n, const std::optional<std::string>& p) {
    return initWithNameFilePath(n, p);
  }
  static std::shared_ptr<QZRequestParameter> parameterWithNameFileData(const std::string& n, const std::optional<platform::Data>& d) {
    return initWithNameFileData(n, d);
  }

  static QZRequestParameterList toParameterArrayValue(const std::string& name, const std::string& value);
  static QZRequestParameterList toParameterArrayIntegerValue(const std::string& name, int value);
  static QZRequestParameterList toParameterArrayValueName2Value2(const std::string& name, const std::string& value,
                                                                const std::string& name2, const std::string& value2);
  static QZRequestParameterList toParameterArrayIntegerValueName2IntegerValue2(const std::string& name, int value,
                                                                              const std::string& name2, int value2);
  // Asks about a whole list; the overload without arguments further down asks about one parameter.
  static bool containsFile(const QZRequestParameterList& parameters);

  // The getters return references into this object, so they last no longer than the parameter
  // itself.
  const std::string& name() const { return name_; }
  const std::optional<std::string>& value() const { return value_; }
  const std::optional<std::string>& filePath() const { return filePath_; }
  const std::optional<platform::Data>& fileData() const { return fileData_; }

  // The value, else the file path, else the data as text.
  std::string getRealParameterValue() const;
  // Tests presence, not content: a path that is set but empty still counts as a file.
  bool isFile() const { return filePath_.has_value(); }
  bool hasFileData() const { return fileData_.has_value(); }
  bool containsFile() const { return isFile() || hasFileData(); }
  // Characters of the value, bytes of the data and the size of the file.
  long long postContentLength() const;
  // By name, then by value.
  int compareTo(const QZRequestParameter& other) const;
  bool isEqual(const QZRequestParameter& other) const;
  uint32_t hash() const;
  std::string description() const;

  // Public, and leaves the name empty with none of the three forms set, so isFile, hasFileData and
  // containsFile all answer false.
  QZRequestParameter() = default;

 private:
  std::string name_;
  std::optional<std::string> value_, filePath_;
  std::optional<platform::Data> fileData_;
};
