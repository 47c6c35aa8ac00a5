#pragma once
// The one registry of shared parsers, filled once on first use.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

class QZBaseParser;

class QZParserManager {
 public:
  static QZParserManager& globalParserManager();

  // A registered class gives its one shared instance; any other class a new
  // instance on each call.
  template <class T>
  std::shared_ptr<T> parserWithClass() const {
    // The map is fixed once set up, so each class is looked up (and its name
    // demangled) once, not on every nested parse.
    static const std::shared_ptr<QZBaseParser> shared = registered(classToKey(typeid(T)));
    if (shared) return std::static_pointer_cast<T>(shared);
    return std::make_shared<T>();
  }

  const std::map<std::string, std::shared_ptr<QZBaseParser>>& parsersMap() const { return parsersMap_; }

  static std::string classToKey(const std::type_info& type);

 private:
  QZParserManager();
  template <class T>
  void addParserWithClass() {
    parsersMap_[classToKey(typeid(T))] = std::make_shared<T>();
  }
  std::shared_ptr<QZBaseParser> registered(const std::string& key) const;

  // Written only inside the one-time set-up, read freely afterwards.
  std::map<std::string, std::shared_ptr<QZBaseParser>> parsersMap_;
};
