/*
 * Builds the table of shared parsers, keyed by demangled class name, that parserWithClass in the
 * header looks into. The first call of globalParserManager runs the constructor, which fills the
 * table; afterwards it is only read, which is why lookups take no lock.
 */
#include "dazarur_common/Classes/Model/V2/QZParserManager.h"

#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Model/V2/QZAttachmentParser.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "dazarur_common/Classes/Model/V2/QZGroupParser.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Model/V2/QZVoteParser.h"

// The manager is never deleted, so the parsers stay usable while other statics are destroyed at
// exit.
QZParserManager& QZParserManager::globalParserManager() {
  // A function-local static: one registry even when the first calls race.
  static QZParserManager* manager = new QZParserManager;
  return *manager;
}

// Runs while the static in globalParserManager is being initialised, so no parser constructor may
// call that function: re-entering it is undefined behaviour.
QZParserManager::QZParserManager() {
  addParserWithClass<QZUserParser>();
  addParserWithClass<QZStatusParser>();
  addParserWithClass<QZExtendStatusParser>();
  addParserWithClass<QZStatusExtraMessageParser>();
  addParserWithClass<QZCompositeImageSourceParser>();
  addParserWithClass<QZAttachmentParser>();
  addParserWithClass<QZDMThreadParser>();
  addParserWithClass<QZDMMessageParser>();
  addParserWithClass<QZABPersonParser>();
  addParserWithClass<QZVoteParser>();
  addParserWithClass<QZGroupParser>();
  addParserWithClass<QZCompositeParser>();
}

std::string QZParserManager::classToKey(const std::type_info& type) { return QZObject::classToKey(type); }

std::shared_ptr<QZBaseParser> QZParserManager::registered(const std::string& key) const {
  auto it = parsersMap_.find(key);
  // Null tells parserWithClass to make a new instance instead.
  return it == parsersMap_.end() ? nullptr : it->second;
}
