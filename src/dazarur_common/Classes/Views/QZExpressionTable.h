#pragma once
// One expression set's tables: the code list in grid order, the image list
// beside it, and the map from code to image file. A table is built once, on
// first use, by its set's class (a function-local static, so concurrent first
// calls build it once) and never changes afterwards, so lookups from any
// thread read it without a lock.
#include <map>
#include <optional>
#include <string>
#include <vector>

class QZExpressionTable {
 public:
  struct Entry {
    const char* code;
    const char* image;
  };
  QZExpressionTable(const Entry* entries, size_t count);

  const std::vector<std::string>& codes() const { return codes_; }
  const std::vector<std::string>& images() const { return images_; }
  // Exact, case-sensitive.
  std::optional<std::string> imageForCode(const std::string& code) const;
  std::optional<std::string> codeForImage(const std::string& image) const;
  // The position of a code in the list, if it is one.
  std::optional<size_t> indexOfCode(const std::string& code) const;

 private:
  std::vector<std::string> codes_;
  std::vector<std::string> images_;
  // A repeated code keeps its later image ("delete" repeats with the same one).
  std::map<std::string, std::string> map_;
};

// The class operations every expression set answers from its own table
// (`Set::table()`).
template <class Set>
class QZExpressionCodeSet {
 public:
  // The same list on every call, in grid reading order.
  static const std::vector<std::string>& allCodeString() { return Set::table().codes(); }
  // Builds the tables if they are not built yet.
  static void setExps() { (void)Set::table(); }
  static std::optional<std::string> codeStringToImageName(const std::string& code) {
    return Set::table().imageForCode(code);
  }
  static std::optional<std::string> imageNameToCodeString(const std::string& imageName) {
    return Set::table().codeForImage(imageName);
  }
};
