#pragma once
// The demo company of the run command's back end: a JSON file (the one
// shipped is data/demo-company.json, made by make_demo_data.py) read and
// checked whole before any server starts, so that a file of the wrong shape
// is refused with the place of its first fault rather than served half.
//
// Its sections: "company" {"eid", "name", "cust3gNo"}; "cloud" (optional:
// "password", "clientId", "appId", "instanceName", "welcome", "jxOpen",
// "wbNetworkId"); "orgs" [{"id", "name", "parentId"}]; "persons" [{"id",
// "userName", "name", "token", "orgId", "fullPinyin", "department",
// "jobTitle", "defaultPhone", "email", "photoUrl", "status"}];
// "publicAccounts" [{"id", "name", "groupId", "photoUrl", "messages"}];
// "groups" [{"groupId", "groupName", "groupType", "status", "participantIds",
// "messages"}], each message {"msgId", "fromUserId", "sendTime", "msgType",
// "content", "msgLen", "param"}; "microblog" {"statuses": [{"id", "userId",
// "text", "created_at", "pictures", "comments": [{"id", "userId", "text",
// "created_at"}]}]}; "documents" {"boxes", "files"}. Texts may hold
// "{pictures}", the picture server's base URL.
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace demo {

struct DataSetReading {
  std::optional<platform::Value> dataSet;
  // Where and why it was refused ("persons[3].name: not a text").
  std::string error;
};

// The data set in `bytes`, checked.
DataSetReading readDataSet(std::string_view bytes);
// The same from a file; a file that cannot be read is refused too.
DataSetReading readDataSetFile(const std::string& path);

// Every "{pictures}" in the data set's texts replaced with `base`.
platform::Value withPictureBase(const platform::Value& dataSet, const std::string& base);

}  // namespace demo
