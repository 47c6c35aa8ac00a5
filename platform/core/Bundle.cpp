/*
 * Finds an app's resource files and looks up its translated texts. One main bundle is kept behind
 * a lock and built on first use; changing the resources path only drops it, so the next call
 * builds a new one while earlier holders keep theirs. A bundle reads Info.plist once, in its
 * constructor, and its strings tables on demand. A text lookup builds an ordered list of
 * languages, then asks for each language's table in turn, parsing the file the first time and
 * keeping the result for later calls.
 */
#include "platform/core/Bundle.h"

#include "platform/core/FileManager.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr const char* kTag = "bundle";
constexpr const char* kInfoPlist = "Info.plist";
constexpr const char* kDefaultTable = "Localizable";

// An empty resourcesPath means no path was set, so the default is worked out when the bundle is
// built. The mutex guards both other fields.
struct MainBundleState {
  std::mutex mutex;
  std::string resourcesPath;
  std::shared_ptr<Bundle> bundle;
};

// A function-local static is built on first use, so this works even when called during static
// initialisation.
MainBundleState& mainState() {
  static MainBundleState s;
  return s;
}

std::string defaultResourcesPath() {
  if (const char* env = std::getenv("PLATFORM_RESOURCES_PATH"); env && *env) return env;
  char exe[4096];
  // readlink writes no terminating null, so the string below is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "resources";
  return path::append(path::parent(std::string(exe, static_cast<size_t>(n))), "resources");
}

// The initialiser runs for its side effect: it registers the reset when the program's statics are
// set up.
const bool kRegistered = [] {
  testing::registerSingletonReset("Bundle", [] { Bundle::resetForTesting(); });
  return true;
}();

// A small reader for the strings syntax.
class StringsParser {
 public:
  // Keeps a reference, so the text must outlive the parser. A leading UTF-8 byte order mark is
  // three bytes and is stepped over; otherwise it would fail as the first key.
  explicit StringsParser(const std::string& s) : s_(s) {
    if (s_.rfind("\xEF\xBB\xBF", 0) == 0) i_ = 3;
  }

  // Reads entries until the text ends cleanly between two of them. One syntax error discards the
  // whole result, including entries already read. When a key occurs twice, the later entry wins.
  std::optional<std::map<std::string, std::string>> parse() {
    std::map<std::string, std::string> out;
    for (;;) {
      if (!skipBlanksAndComments()) return std::nullopt;
      if (i_ >= s_.size()) return out;
      auto key = token();
      if (!key || !skipBlanksAndComments()) return std::nullopt;
      std::string value;
      if (i_ < s_.size() && s_[i_] == '=') {
        ++i_;
        if (!skipBlanksAndComments()) return std::nullopt;
        auto v = token();
        if (!v || !skipBlanksAndComments()) return std::nullopt;
        value = std::move(*v);
      } else {
        value = *key;  // "key"; alone stands for itself
      }
      if (i_ >= s_.size() || s_[i_] != ';') return std::nullopt;
      ++i_;
      out[std::move(*key)] = std::move(value);
    }
  }

 private:
  // Returns false only for a block comment that is never closed. A line comment may end with the
  // text instead of a newline.
  bool skipBlanksAndComments() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i_;
      } else if (s_.compare(i_, 2, "//") == 0) {
        size_t end = s_.find('\n', i_);
        i_ = end == std::string::npos ? s_.size() : end + 1;
      } else if (s_.compare(i_, 2, "/*") == 0) {
        size_t end = s_.find("*/", i_ + 2);
        if (end == std::string::npos) return false;
        i_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  // Reads a quoted string or a bare word. Nothing is returned when no character fits, so a stray
  // symbol stops the parse instead of looping on the same position.
  std::optional<std::string> token() {
    if (i_ >= s_.size()) return std::nullopt;
    if (s_[i_] == '"') return quoted();
    size_t start = i_;
    // The cast matters: isalnum is undefined for negative values, which bytes of UTF-8 text become
    // where char is signed.
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' || s_[i_] == '.' ||
                              s_[i_] == '$' || s_[i_] == '-' || s_[i_] == '/' || s_[i_] == ':')) {
      ++i_;
    }
    if (i_ == start) return std::nullopt;
    return s_.substr(start, i_ - start);
  }

  std::optional<std::string> quoted() {
    ++i_;
    std::string out;
    // \U escapes are UTF-16 units; a surrogate pair arrives as two of them.
    std::u16string units;
    // Converts the collected units together. For \UD83D\UDE00 both halves are in `units` by the
    // time the next character or the closing quote calls this, so they become the single character
    // U+1F600; converted one by one, they would be two unpaired surrogates.
    auto flush = [&] {
      out += text::fromUtf16(units);
      units.clear();
    };
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '"') {
        flush();
        return out;
      }
      if (c != '\\') {
        flush();
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return std::nullopt;
      char e = s_[i_++];
      if (e == 'U' || e == 'u') {
        if (i_ + 4 > s_.size()) return std::nullopt;
        units += static_cast<char16_t>(std::strtoul(s_.substr(i_, 4).c_str(), nullptr, 16));
        i_ += 4;
        continue;
      }
      flush();
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: out += e; break;  // \" \\ \' and anything else stand for themselves
      }
    }
    // The text ended before the closing quote.
    return std::nullopt;
  }

  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

std::shared_ptr<Bundle> Bundle::mainBundle() {
  auto& s = mainState();
  std::lock_guard lock(s.mutex);
  if (!s.bundle) s.bundle = std::make_shared<Bundle>(s.resourcesPath.empty() ? defaultResourcesPath() : s.resourcesPath);
  return s.bundle;
}

void Bundle::setResourcesPath(const std::string& p) {
  auto& s = mainState();
  std::lock_guard lock(s.mutex);
  s.resourcesPath = p;
  s.bundle.reset();
}

// Keeps resourcesPath, so the rebuilt bundle covers the same folder with Info.plist and the tables
// read afresh.
void Bundle::resetForTesting() {
  auto& s = mainState();
  std::lock_guard lock(s.mutex);
  s.bundle.reset();
}

// Makes a new bundle on each call, with its own tables. The result is null when the path is
// missing or is a plain file.
std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& p) {
  bool isDirectory = false;
  if (!FileManager::fileExistsAtPath(p, &isDirectory) || !isDirectory) return nullptr;
  return std::make_shared<Bundle>(p);
}

Bundle::Bundle(std::string p) : path_(std::move(p)), info_(Value::object()) {
  std::string infoPath = path::append(path_, kInfoPlist);
  if (FileManager::fileExistsAtPath(infoPath)) {
    auto info = PropertyList::readFile(infoPath);
    // info_ starts as an empty object and is replaced only by another object, so lookups in it
    // need no further check of its type.
    if (info && info->is_object()) {
      info_ = std::move(*info);
    } else {
      log::warning(kTag, "unreadable " + infoPath);
    }
  }
}

std::string Bundle::bundleIdentifier() const {
  const Value* id = find(info_, "CFBundleIdentifier");
  return id && id->is_string() ? id->get<std::string>() : std::string();
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& directory) const {
  if (name.empty()) return std::nullopt;
  std::string file = type.empty() ? name : name + "." + type;
  auto full = path::joinInside(path_, directory.empty() ? file : path::append(directory, file));
  bool isDirectory = false;
  // isDirectory is not consulted, so a folder such as a sub-bundle is found just like a file.
  if (!full || !FileManager::fileExistsAtPath(*full, &isDirectory)) return std::nullopt;
  return full;
}

// The caller holds mutex_, which guards tables_. The returned pointer stays valid as more tables
// are added, because map nodes do not move.
const std::map<std::string, std::string>* Bundle::table(const std::string& language, const std::string& name) const {
  auto key = std::make_pair(language, name);
  auto it = tables_.find(key);
  if (it != tables_.end()) return &it->second;
  std::map<std::string, std::string> entries;
  auto file = path::joinInside(path_, language + ".lproj/" + name + ".strings");
  if (file && FileManager::fileExistsAtPath(*file)) {
    auto data = Data::dataWithContentsOfFile(*file);
    auto parsed = data ? parseStringsFile(data->toString()) : std::nullopt;
    if (parsed) {
      entries = std::move(*parsed);
    } else {
      log::warning(kTag, "unreadable strings table " + *file);
    }
  }
  // Missing and unreadable files are stored as empty tables too, so the disk is not tried again,
  // nor the warning repeated, for that table in this bundle.
  return &tables_.emplace(key, std::move(entries)).first->second;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& tableName) const {
  std::string name = tableName.empty() ? kDefaultTable : tableName;
  std::vector<std::string> languages;
  // Drops duplicates and names unfit to be a folder name, keeping the first position of each
  // language.
  auto add = [&](const std::string& l) {
    if (!l.empty() && path::isSafeComponent(l + ".lproj") &&
        std::find(languages.begin(), languages.end(), l) == languages.end()) {
      languages.push_back(l);
    }
  };
  for (const std::string& l : Locale::preferredLanguages()) {
    add(l);
    // The bare language follows its regional form: "pt-BR" adds "pt-BR", then "pt". A name without
    // a separator gives itself again, which add ignores.
    add(l.substr(0, l.find_first_of("-_")));
  }
  if (const Value* region = find(info_, "CFBundleDevelopmentRegion"); region && region->is_string()) {
    add(region->get<std::string>());
  }
  add("Base");
  add("en");
  std::lock_guard lock(mutex_);
  for (const std::string& l : languages) {
    // The search goes key by key: a language whose table lacks this key passes it on to the next.
    // An entry with an empty text still counts as found.
    const auto* entries = table(l, name);
    if (auto it = entries->find(key); it != entries->end()) return it->second;
  }
  return value.empty() ? key : value;
}

std::optional<std::map<std::string, std::string>> Bundle::parseStringsFile(const std::string& text) {
  return StringsParser(text).parse();
}

}  // namespace platform
