/*
 * Fills in the query for posting a comment and picks the path for a group or ordinary status. The
 * status has to be set beforehand, while a missing draft just counts as no extra forwarding.
 */
#include "media/QZCommentUploadTask.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"

void QZCommentUploadTask::addParametersToQuery(QZQuery& query) {
  const auto& s = status();
  auto d = draft();
  query.setParameterStringValue("comment_ori", std::string("0"));
  query.setParameterStringValue("comment", s->text);
  query.setParameterStringValue("foward", std::string(d && d->doExtraCommentOrForward ? "true" : "false"));
  auto comment = std::dynamic_pointer_cast<QZCommentStatus>(s);
  const auto& commented = comment ? comment->status : nullptr;
  // Answering comment 7 on status 3 sends id 3 and cid 7. Commenting on status 3 itself sends id 3
  // alone, taken from `replyStatusId`.
  if (commented && commented->statusId) {
    query.setParameterStringValue("id", commented->statusId);
  } else {
    query.setParameterStringValue("id", s->replyStatusId);
  }
  // The comment answered, beside the status it is on.
  if (commented) query.setParameterStringValue("cid", s->replyStatusId);
}

std::string QZCommentUploadTask::actionPathWithGroup(bool group) const {
  return group ? "/group/statuses/:comment" : "/statuses/:comment";
}
