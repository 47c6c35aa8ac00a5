#pragma once
// The upload tasks against the fake microblog server with its statuses,
// social and file routes, signed in as the demo user, the community's
// database open, and the module controller's status-bar overlay.
#include "StatusesFixture.h"

#include "dazarur_common/Classes/Internal/QZUploadTask.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/ui/StatusBarOverlay.h"
#include "support/FakeMicroblogStatusRoutes.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDraft;
class QZImageSource;
class QZStatus;

namespace uploads {

using mbstatuses::StatusesTest;
using mbnet::FakeMicroblogServer;
using mbnet::FakeServer;
using mbnet::runFor;
using mbnet::runUntil;
using mbnet::Value;
using platform::testing::FakeMicroblogStatusRoutes::UploadSwitches;

class UploadsTest : public StatusesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A picture of that size already in the disk cache as the original of a
  // local address, as the post editor leaves it.
  std::shared_ptr<QZImageSource> cachedPicture(int index, int width = 800, int height = 600);
  // A draft of that type kept in the database and the status standing for
  // it, with that many cached pictures.
  struct Post {
    std::shared_ptr<QZDraft> draft;
    std::shared_ptr<QZStatus> status;
  };
  Post picturePost(const std::string& text, int pictures, unsigned draftType = 1);
  // The draft as stored now; nullptr when it is gone.
  std::shared_ptr<QZDraft> storedDraft(int draftId);
  // Runs until the task ended (success or failure).
  bool runUntilEnded(const std::shared_ptr<QZUploadTask>& task, double timeout = 15);

  const std::shared_ptr<platform::ui::StatusBarOverlay>& overlay();
  std::vector<std::string> overlayMessages();
  int overlayCount(const std::string& message);
  void setSwitches(const UploadSwitches& switches);
  int serverStatusesWithText(const std::string& text);
  size_t serverUploadCount();
};

// A suite of these on the demo company's data set, in its community "102".
template <class Suite>
class OnTheDemoCompany : public Suite {
 protected:
  std::optional<Value> microblogDataSet() const override {
    const std::string path = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tools/demo_backend/data/demo-company.json";
    auto bytes = platform::Data::dataWithContentsOfFile(path);
    if (!bytes) return std::nullopt;
    return platform::json::parse(bytes->view());
  }
  void SetUp() override {
    Suite::SetUp();
    QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("102"));
  }
};

}  // namespace uploads
