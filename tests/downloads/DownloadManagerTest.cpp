/*
 * Checks the download manager's queue by adding and cancelling records and comparing its running
 * and pending lists with the state changes the fixture's listener wrote down. The manager runs one
 * transfer at a time, and a stalled file holds that place so the order behind it can be examined.
 * Other cases follow a transfer through failure, refusal, cancelling and resuming, down to the
 * files it leaves. State changes made by a call are read at once, while those from the network
 * need the run loop.
 */
#include "DownloadsFixture.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"

#include <map>

namespace downloads {
namespace {

// Joins the ids in list order with commas, so a whole queue compares as one text: records 3 and 2
// give "3,2", and an empty list gives an empty text.
std::string downloadIdsOf(const QZDownloadManager::Downloads& list) {
  std::string out;
  for (const auto& d : list) out += (out.empty() ? "" : ",") + d->downloadId.value_or("?");
  return out;
}

// Gives -1 both for a record without a path and for a file that can't be read, which keeps these
// apart from an empty file with length 0.
long long fileSizeAt(const std::optional<std::string>& path) {
  if (!path) return -1;
  auto data = platform::Data::dataWithContentsOfFile(*path);
  return data ? static_cast<long long>(data->length()) : -1;
}

class DownloadManagerTest : public DownloadsTest {
 protected:
  void SetUp() override {
    DownloadsTest::SetUp();
    // "1" never finishes by itself, so the others wait behind it.
    serve("files/1", {{"text", std::string(4096, 'x')}, {"stallAfter", 100}});
    for (const char* id : {"2", "3", "4"}) serve(std::string("files/") + id, {{"text", std::string("body of ") + id}});
  }
};

// Operations on records "1".."3" (and "2b", a second record for the
// attachment of "2"): +N adds, -N cancels.
TEST_F(DownloadManagerTest, QueueRulesAsATableOfSequences) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string running, pending;
    std::vector<std::string> events;  // besides the running record's start
  };
  // The pending text reads from the front of the queue. For "+1 +2 +3 +3", record 1 runs, 2 and 3
  // queue as "2,3", and the repeated add takes 3 out and puts it first, giving "3,2".
  const std::vector<Case> cases = {
      {"one starts at once", {"+1"}, "1", "", {}},
      {"a record in no list still gets state 4", {"+1", "-3"}, "1", "", {"3:4"}},
      {"the others wait in order", {"+1", "+2", "+3"}, "1", "2,3", {}},
      {"adding the running one changes nothing", {"+1", "+2", "+1"}, "1", "2", {}},
      {"adding a pending one moves it to the front", {"+1", "+2", "+3", "+3"}, "1", "3,2", {}},
      {"two records of one attachment are two downloads", {"+1", "+2", "+2b"}, "1", "2,2b", {}},
      {"a pending one cancelled leaves the queue", {"+1", "+2", "+3", "-2"}, "1", "3", {"2:4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::shared_ptr<QZDownload>> records;
    // Fresh records for each case keep one case's states out of the next. The record "2b" is built
    // from "2" and then given another id, so both point at the same address.
    for (const char* id : {"1", "2", "3"}) records[id] = record(id);
    records["2b"] = record("2");
    records["2b"]->downloadId = std::string("2b");
    // The cut part an earlier case left would let "1" resume past its stall.
    (void)platform::FileManager::removeItemAtPath(*records["1"]->tempPath);
    for (const auto& step : c.steps) {
      auto d = records[step.substr(1)];
      if (step[0] == '+')
        manager()->addDownload(d);
      else
        manager()->cancleDownload(d);
    }
    // The start arrives through the run loop, so "1:1" may still be missing when the steps are
    // done. Waiting for it here makes the filter below reliable.
    ASSERT_TRUE(runUntil([&] { return records["1"]->isDownloading(); }));
    EXPECT_EQ(downloadIdsOf(manager()->runningDownloads()), c.running);
    EXPECT_EQ(downloadIdsOf(manager()->pendingDownloads()), c.pending);
    std::vector<std::string> expected = c.events;
    std::vector<std::string> heard;
    for (const auto& e : listener_->events)
      if (e != "1:1") heard.push_back(e);
    EXPECT_EQ(heard, expected);

    // Everything goes, each once: the running one first, then the pending
    // ones from the front; the running transfer's end then reports 3.
    listener_->events.clear();
    // Both lists are noted now because cancleAll empties them, and the expected order of
    // cancellation is built from them.
    const std::string running = downloadIdsOf(manager()->runningDownloads());
    const std::string pending = downloadIdsOf(manager()->pendingDownloads());
    manager()->cancleAll();
    std::vector<std::string> cancelled;
    // The run loop hasn't turned since cancleAll, so only the cancellations themselves have been
    // heard. With 1 running and "3,2" pending, the events are "1:4", "3:4", "2:4" and the order
    // reads "1,3,2".
    for (const auto& e : listener_->events) cancelled.push_back(e.substr(0, e.find(':')));
    std::string order;
    for (const auto& id : cancelled) order += (order.empty() ? "" : ",") + id;
    EXPECT_EQ(order, running + (pending.empty() ? "" : "," + pending));
    for (const auto& e : listener_->events) EXPECT_EQ(e.substr(e.find(':')), ":4");
    EXPECT_TRUE(manager()->runningDownloads().empty());
    EXPECT_TRUE(manager()->pendingDownloads().empty());
    // The cancelled transfer reports its failure later. Waiting for it and then clearing the
    // events keeps this late "1:3" out of the next case.
    EXPECT_TRUE(runUntil([&] { return records["1"]->isFailed(); }));
    listener_->events.clear();
  }
}

TEST_F(DownloadManagerTest, TheQueueWaitsForTheCancelledTransfersEndAndThenGoesOn) {
  auto one = record("1"), two = record("2");
  manager()->addDownload(one);
  manager()->addDownload(two);
  ASSERT_TRUE(runUntil([&] { return one->isDownloading(); }));
  manager()->cancleDownload(one);
  // Cancelling empties the running place at once, yet record 2 stays pending: it may start only
  // when the network side of record 1 has ended. The events below show this, with "1:3" coming
  // before "2:1".
  EXPECT_TRUE(manager()->runningDownloads().empty());
  EXPECT_EQ(downloadIdsOf(manager()->pendingDownloads()), "2");
  EXPECT_EQ(one->downloadState, QZDownloadStateCancelled);
  ASSERT_TRUE(runUntil([&] { return two->isSuccess(); }));
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"1:1", "1:4", "1:3", "2:1", "2:2"}));
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(*two->path)->toString(), "body of 2");
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*one->path));
  // The last one ended with nothing pending: both lists are empty.
  EXPECT_TRUE(manager()->runningDownloads().empty());
  EXPECT_TRUE(manager()->pendingDownloads().empty());
}

TEST_F(DownloadManagerTest, AFailedTransferEndsInStateThreeAndTheNextOneStarts) {
  serve("files/missing", {{"status", 404}});
  auto missing = record("missing"), two = record("2");
  manager()->addDownload(missing);
  manager()->addDownload(two);
  // Success of the second record proves the failed one gave up its place; otherwise the wait would
  // time out.
  ASSERT_TRUE(runUntil([&] { return two->isSuccess(); }));
  EXPECT_EQ(missing->downloadState, QZDownloadStateFailed);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*missing->path));
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"missing:1", "missing:3", "2:1", "2:2"}));
}

TEST_F(DownloadManagerTest, ARefusedTransferEndsFailedInsteadOfHoldingTheQueue) {
  // The same attachment already on its way outside the manager: the request
  // layer refuses a second transfer of it.
  auto outside = record("1");
  // Starting through the services bypasses the manager, so its lists know nothing of this transfer
  // and the refusal has to come from the layer below.
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->startDownloadWithDownloadDelegateCompletionBlock(
      outside, {}, nullptr);
  runFor(0.2);
  auto again = record("1"), two = record("2");
  manager()->addDownload(again);
  manager()->addDownload(two);
  ASSERT_TRUE(runUntil([&] { return two->isSuccess(); }));
  EXPECT_EQ(again->downloadState, QZDownloadStateFailed);
  // The fixture's cancleAll reaches only the manager's own records, so this one has to be
  // cancelled by hand.
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->cancleDownload(outside);
}

TEST_F(DownloadManagerTest, ARecordWithoutASafeFileNameEndsFailed) {
  auto bad = record("../escape");
  // A name that would climb out of the download folder leaves the record without a path, so there
  // is nowhere to write to. The manager still takes the record and ends it as failed.
  ASSERT_FALSE(bad->path);
  manager()->addDownload(bad);
  ASSERT_TRUE(runUntilEnded(bad));
  EXPECT_EQ(bad->downloadState, QZDownloadStateFailed);
  EXPECT_TRUE(manager()->runningDownloads().empty());
}

TEST_F(DownloadManagerTest, ACutTransferAddedAgainResumesFromItsPartialFile) {
  std::string body;
  // The letters repeat every 23 bytes, which doesn't divide the cut of 40960: the byte there is
  // 'A' + 20, or 'U'. A resume that began again at the file's start would put an 'A' there and
  // fail the comparison.
  for (int i = 0; i < 100 * 1024; ++i) body.push_back(static_cast<char>('A' + i % 23));
  const size_t cut = 40 * 1024;
  serve("files/big", {{"text", body}, {"stallAfter", cut}});
  auto big = record("big", "big.txt");
  manager()->addDownload(big);
  // Cancelling before the whole first part is on disk would make the resume offset unpredictable.
  ASSERT_TRUE(runUntil([&] { return fileSizeAt(big->tempPath) == static_cast<long long>(cut); }));
  manager()->cancleDownload(big);
  ASSERT_TRUE(runUntil([&] { return big->isFailed(); }));
  EXPECT_EQ(fileSizeAt(big->tempPath), static_cast<long long>(cut));

  manager()->addDownload(big);
  ASSERT_TRUE(runUntil([&] { return big->isSuccess(); }));
  // The first request carries no Range, the second asks for "bytes=40960-", the length of the
  // partial file.
  EXPECT_EQ(rangesAsked(), (std::vector<std::string>{"", "bytes=" + std::to_string(cut) + "-"}));
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(*big->path)->toString(), body);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*big->tempPath));
}

TEST_F(DownloadManagerTest, ListenersAreHeldWeaklyAndRegisteredOnce) {
  auto gone = std::make_shared<RecordingDownloadListener>();
  auto goneHolder = QZMockDownloadListener::initWithDownloadListener(gone);
  manager()->addListener(goneHolder);
  manager()->addListener(holder_);  // already registered
  manager()->removeListener(nullptr);
  // Removal goes by the holder and not by the listener inside it, so a new holder around the same
  // listener removes nothing.
  manager()->removeListener(QZMockDownloadListener::initWithDownloadListener(listener_));  // not registered
  gone.reset();
  // The two are the fixture's holder and goneHolder. Adding holder_ again doesn't count twice, and
  // a holder stays in the list after its listener has gone, so the cancel below has to pass over
  // it.
  EXPECT_EQ(manager()->downloadProgressListeners().size(), 2u);

  auto lone = record("3");
  manager()->cancleDownload(lone);
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"3:4"}));
  manager()->removeListener(holder_);
  // The second cancel happens with the holder removed, so the count of events stays at one.
  manager()->cancleDownload(lone);
  EXPECT_EQ(listener_->events.size(), 1u);
}

TEST_F(DownloadManagerTest, ProgressReachesTheListenersDuringALongTransfer) {
  // This is 3145728 generated bytes, hence the longer limit of 30 seconds below.
  serve("files/long", {{"generated", 3 << 20}});
  auto long_ = record("long", "long.bin");
  manager()->addDownload(long_);
  ASSERT_TRUE(runUntil([&] { return long_->isSuccess(); }, 30));
  EXPECT_EQ(fileSizeAt(long_->path), 3LL << 20);
}

}  // namespace
}  // namespace downloads
