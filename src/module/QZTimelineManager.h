#pragma once
// Where the first, paged download of the conversation list stands for the
// current company and user: whether it has completed, and how many
// conversations it has stored so far (the offset to resume at). Both live
// in the user defaults under keys suffixed with the company's eid and the
// user's id.
#include <memory>
#include <string>

class QZTimelineManager {
 public:
  static constexpr const char* kHasInitTimeLineKey = "kHasInitTimeLine";
  static constexpr const char* kNumberOfPagesKey = "kNumberOfPages";

  // Made on first use, once.
  static std::shared_ptr<QZTimelineManager> shareManager();

  // YES while the paged download has not completed.
  bool shouldStarPagingRequest() const;
  void setFinishPageRequest();
  int numberOfPages() const;
  void setNumberOfPages(int count);
  // Sign-out: both keys of the current company and user go.
  void deleteCompanyInfoForPageRequest();

  // The current company's eid followed by the signed-in user's id.
  static std::string keySuffix();
};
