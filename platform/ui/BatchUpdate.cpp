/*
 * Checks that the edits announced for a sectioned list agree with the counts its data source
 * reports afterwards. The deleted positions are tested first, then the number of sections, and
 * then the count in each section that stayed and was not reloaded. Deletions and reloads use
 * section numbers from before the update, insertions those from after it.
 */
#include "platform/ui/BatchUpdate.h"

#include "platform/core/Log.h"
#include "platform/ui/UiLog.h"

namespace platform::ui {

// True means a beginning was matched, not that the outermost one closed: from depth 2 the call
// leaves 1 and still returns true. At depth 0 the count stays put, so it cannot go negative.
bool BatchUpdates::end() {
  if (depth_ == 0) {
    detail::log("end of updates without a beginning");
    return false;
  }
  --depth_;
  return true;
}

void checkBatchUpdate(const BatchUpdate& u, const std::vector<int>& oldCounts, int newSectionCount,
                      const std::function<int(int)>& newCountInSection, const std::string& noun) {
  const int oldSections = static_cast<int>(oldCounts.size());
  const std::string nouns = noun + "s";
  // Rows count from zero in the old data: a section that had 3 accepts 0 to 2. The section is
  // tested first, which keeps the index into oldCounts in range.
  for (auto& p : u.deleted)
    if (p.section < 0 || p.section >= oldSections || p.row < 0 || p.row >= oldCounts[p.section])
      log::fatal("ui", "Invalid update: attempt to delete " + noun + " " + std::to_string(p.row) + " from section " +
                           std::to_string(p.section) + ", which only contains " +
                           std::to_string(p.section >= 0 && p.section < oldSections ? oldCounts[p.section] : 0) +
                           " " + nouns + " before the update");
  int expectedSections = oldSections + static_cast<int>(u.insertedSections.size()) -
                         static_cast<int>(u.deletedSections.size());
  if (newSectionCount != expectedSections)
    log::fatal("ui", "Invalid update: invalid number of sections. The number of sections contained in the view "
                     "after the update (" + std::to_string(newSectionCount) +
                         ") must be equal to the number of sections contained in the view before the update (" +
                         std::to_string(oldSections) + "), plus or minus the number of sections inserted or deleted (" +
                         std::to_string(u.insertedSections.size()) + " inserted, " +
                         std::to_string(u.deletedSections.size()) + " deleted).");
  // Old sections that stay, in order, become the new sections not inserted.
  std::vector<int> surviving;
  // With three old sections, deleting 0 and inserting 2 leaves 1 and 2 here; new section 0 is then
  // paired with old 1, new 1 with old 2, and new 2 is skipped as inserted.
  for (int s = 0; s < oldSections; ++s)
    if (!u.deletedSections.count(s)) surviving.push_back(s);
  size_t next = 0;
  for (int s = 0; s < newSectionCount; ++s) {
    if (u.insertedSections.count(s)) continue;
    if (next >= surviving.size()) break;
    int old = surviving[next++];
    // Tested after next has advanced, so a reloaded section still uses up its place and later
    // pairs stay aligned.
    if (u.reloadedSections.count(old)) continue;
    int inserted = 0, deleted = 0;
    for (auto& p : u.inserted) inserted += p.section == s;
    for (auto& p : u.deleted) deleted += p.section == old;
    int now = newCountInSection(s);
    // A section that had 5, with 2 inserted and 1 deleted, must now report 6.
    if (now != oldCounts[old] + inserted - deleted)
      log::fatal("ui", "Invalid update: invalid number of " + nouns + " in section " + std::to_string(s) +
                           ". The number of " + nouns + " contained in an existing section after the update (" +
                           std::to_string(now) + ") must be equal to the number of " + nouns +
                           " contained in that section before the update (" + std::to_string(oldCounts[old]) +
                           "), plus or minus the number of " + nouns + " inserted or deleted from that section (" +
                           std::to_string(inserted) + " inserted, " + std::to_string(deleted) + " deleted).");
  }
}

}  // namespace platform::ui
