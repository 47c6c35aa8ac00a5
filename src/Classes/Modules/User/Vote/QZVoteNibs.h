#pragma once
// The vote screen's interface files: one builder per file, registered with
// CommenMethod's registry under the class it is named after.
class QZVoteNibs {
 public:
  // Idempotent.
  static void registerBuilders();
};
