#pragma once
// The document service's JSON actions on the microblog server: the user's
// documents and document boxes, and adding a file to the user's own
// documents. Every request carries the signed-in user's token in
// "openToken".
#include "lorvist_common/net/TesselClient.h"

class JXWbClient : public TesselClient {
 public:

  // The microblog server base; the cloud base choice does not run.
  static std::shared_ptr<JXWbClient> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);

  void stowFile(const Text& fileId);
  // pageIndex and pageSize go as JSON numbers.
  void getFileListAtIndexPageSizeTypeNetworkId(int pageIndex, int pageSize, const Text& type, const Text& networkId);
  void getMyFileAtIndexPageSizeNetworkIdDocBox(int pageIndex, int pageSize, const Text& networkId, const Text& docBoxId);

 protected:
  JXWbClient() = default;

 private:
  void sendWithToken(const std::string& path, const platform::Value& body);
};
