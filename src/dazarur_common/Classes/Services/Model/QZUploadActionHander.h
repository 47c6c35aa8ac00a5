#pragma once
// The upload of one file under "/upload/": a multipart POST on the transfer
// queue, never retried on time-out, whose answer's "result" is the new file
// id (a text; nothing when the answer has none).
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceRowTable.h"
#include "platform/core/Value.h"

#include <any>
#include <optional>
#include <vector>

class QZQuery;

class QZUploadActionHander : public QZServiceActionHander {
 public:
  enum Result : int { kFileId };
  static const char* supportedServiceActionPath() { return "/upload/"; }
  static std::shared_ptr<QZUploadActionHander> init();
  static const std::vector<QZServiceRow>& actionTable();

  void multipleDoc(const InvokerPtr& invoker);
  // 1 for the upload of a draft's video file itself, else 0.
  static int videoFlagOfQuery(const std::shared_ptr<QZQuery>& query);
  // The file id of a valid answer's JSON: a text as it is, a number as its
  // decimal text; nothing otherwise.
  static std::any fileIdOfJSON(const std::optional<platform::Value>& json);
};
