/*
 * Fills a forward record from a dictionary in a fixed order, since the kind decides whether a file
 * record is read.
 */
#include "web/JXForwardDataModel.h"

#include "lorvist_common/net/MessageFileDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<JXForwardDataModel> JXForwardDataModel::initWithDictionary(const platform::Value& dictionary) {
  auto forward = init();
  if (!dictionaryOf(dictionary)) return forward;
  applyText(dictionary, "message", forward->message());
  applyInt(dictionary, "forwardType", forward->forwardType());
  // Tests the forwardType applied just above; with kText (2), for example, a "messageFileDM" entry
  // is ignored.
  if (forward->forwardType() == kFile)
    if (const platform::Value* file = presentValue(dictionary, "messageFileDM"); file && file->is_object())
      forward->setParamObject(MessageFileDataModel::initWithDictionary(*file));
  return forward;
}
