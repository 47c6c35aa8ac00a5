/*
 * Supplies the query parameters and the path for forwarding a status; the draft may be missing,
 * but status() must not be null.
 */
#include "media/QZForwardStatusUploadTask.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "platform/core/Format.h"

void QZForwardStatusUploadTask::addParametersToQuery(QZQuery& query) {
  const auto& s = status();
  auto d = draft();
  // Sent as "1" or "0"; without a draft it is "0".
  query.setParameterStringValue("is_comment", platform::format("%d", {d && d->doExtraCommentOrForward ? 1 : 0}));
  query.setParameterStringValue("status", s->text);
  // Names the status being forwarded, and is left out when there is none.
  if (s->forwardedStatus) query.setParameterStringValue("id", s->forwardedStatus->statusId);
}

std::string QZForwardStatusUploadTask::actionPathWithGroup(bool group) const {
  return group ? "/group/statuses/:repost" : "/statuses/:repost";
}
