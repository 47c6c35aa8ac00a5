/*
 * Supplies what differs for a plain status: its text goes out as the "status" parameter, and the
 * group flag picks the path.
 */
#include "media/QZNormalStatusUploadTask.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"

void QZNormalStatusUploadTask::addParametersToQuery(QZQuery& query) {
  query.setParameterStringValue("status", status()->text);
}

std::string QZNormalStatusUploadTask::actionPathWithGroup(bool group) const {
  return group ? "/group/statuses/:update" : "/statuses/:update";
}
