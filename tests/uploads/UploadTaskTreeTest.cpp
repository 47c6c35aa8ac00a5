// The upload task tree and its pool, with leaves the test finishes by hand.
#include "dazarur_common/Classes/Internal/QZUploadTask.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/PlatformTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A leaf whose work the test ends: it only counts how often it was started.
class TreeTestLeaf : public QZUploadTask {
 public:
  static std::shared_ptr<TreeTestLeaf> make(const std::string& name) {
    auto t = std::make_shared<TreeTestLeaf>();
    t->name = name;
    return t;
  }
  // Counts the run and ends nothing, so a started leaf stays in kUploading until the test calls
  // taskDidSuccess or taskDisFailed on it.
  void main() override { ++runs; }
  // Reports the cancellation from inside the call, so the leaf has already ended as kFailed when
  // startCanceling returns and the tests need no waiting.
  void cancel() override {
    ++cancels;
    taskDidCanceled();
  }
  std::string name;
  int runs = 0, cancels = 0;
};

// The order of the vector is the order in which the container runs its leaves, one at a time.
std::shared_ptr<QZUploadTask> treeTestContainer(const std::vector<std::shared_ptr<TreeTestLeaf>>& leaves) {
  auto c = QZUploadTask::init();
  for (const auto& l : leaves) c->addSubTask(l);
  return c;
}

std::shared_ptr<QZStatus> treeTestStatus(const std::string& id) {
  auto s = QZStatus::init();
  s->statusId = id;
  return s;
}

// Collects the tasks of all finished notices in the order they arrive, so tests can check both how
// often a task reported its end and which of two tasks reported first.
class UploadTaskTreeTest : public PlatformTest {
 protected:
  // The observer is registered under this fixture's address and its lambda captures the fixture,
  // so TearDown has to remove it under the same key before the fixture goes away.
  void SetUp() override {
    PlatformTest::SetUp();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QZUploadTask::kTaskFinishedNotification, {}, [this](const platform::Notification& n) {
          // A notice may carry only an entity and no task, as one pool test posts; such a notice
          // is not recorded.
          if (auto notice = QZUploadNotice::of(n); notice && notice->task) finished.push_back(notice->task.get());
        });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    PlatformTest::TearDown();
  }
  int finishedCount(const QZUploadTask* t) const { return static_cast<int>(std::count(finished.begin(), finished.end(), t)); }
  // Plain addresses that are compared and not dereferenced, so an entry may outlive its task.
  std::vector<const QZUploadTask*> finished;
};

// Drives the leaves by hand and checks the container between the steps. With outcomes {true,
// false}, ending "a" starts "b", ending "b" as failed ends the container at index 1, and "c" keeps
// zero runs.
TEST_F(UploadTaskTreeTest, AContainerSucceedsOnItsLastSubTaskOnlyAndAFailureStartsNoLaterOne) {
  struct Case {
    const char* name;
    std::vector<bool> outcomes;  // in order, for the leaves that run
    unsigned container;
    std::vector<int> runs;
    // Index of the sub-task at which the container stopped. After full success it stays on the
    // last one, 2 of three leaves, and does not move past the end.
    int index;
  };
  const Case cases[] = {
      {"all three succeed", {true, true, true}, 3, {1, 1, 1}, 2},
      {"the second fails", {true, false}, 4, {1, 1, 0}, 1},
      {"the first fails", {false}, 4, {1, 0, 0}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The container and leaves of the previous round are freed by now and a new task could get an
    // old address, so stale entries would spoil the counts.
    finished.clear();
    std::vector<std::shared_ptr<TreeTestLeaf>> leaves{TreeTestLeaf::make("a"), TreeTestLeaf::make("b"),
                                                      TreeTestLeaf::make("c")};
    auto c = treeTestContainer(leaves);
    c->startTask();
    EXPECT_EQ(c->state(), QZUploadTask::kStarted);
    for (size_t i = 0; i < k.outcomes.size(); ++i) {
      EXPECT_EQ(leaves[i]->state(), QZUploadTask::kUploading);
      // Skipped only for a final failing leaf. In the round where all succeed it also holds at i =
      // 2, which shows that the container waits for the last leaf.
      if (i + 1 < k.outcomes.size() || k.outcomes[i]) {
        EXPECT_NE(c->state(), QZUploadTask::kSuccess);
      }
      // A success starts the next leaf within this call, which is why the next round of the loop
      // finds that leaf in kUploading already.
      k.outcomes[i] ? leaves[i]->taskDidSuccess() : leaves[i]->taskDisFailed();
    }
    EXPECT_EQ(c->state(), k.container);
    EXPECT_EQ(c->currentSubTaskIndex(), k.index);
    for (size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(leaves[i]->runs, k.runs[i]) << leaves[i]->name;
    // Every ended task reported once; the container before the leaf whose
    // end ended it, because observers run inside the state setter.
    EXPECT_EQ(finishedCount(c.get()), 1);
    // The leaf that ended the container: two outcomes give index 1, so "b".
    const QZUploadTask* last = leaves[k.outcomes.size() - 1].get();
    // Guards the size() - 2 index below. When the first leaf fails there are exactly two entries,
    // the container and that leaf.
    ASSERT_GE(finished.size(), 2u);
    EXPECT_EQ(finished[finished.size() - 2], c.get());
    EXPECT_EQ(finished.back(), last);
  }
}

// Starting the dependent starts its dependency, the container, which starts the leaf. Cancelling
// takes the same way down, and the failure then comes back up from leaf to container to dependent,
// whose own main never runs.
TEST_F(UploadTaskTreeTest, ACancelledLeafIsSeenAsFailedByItsContainerAndItsDependent) {
  auto leaf = TreeTestLeaf::make("a");
  auto c = treeTestContainer({leaf});
  auto dependent = TreeTestLeaf::make("post");
  dependent->setDependency(c);
  dependent->startTask();
  EXPECT_EQ(leaf->state(), QZUploadTask::kUploading);
  dependent->startCanceling();
  EXPECT_EQ(leaf->cancels, 1);
  EXPECT_EQ(leaf->state(), QZUploadTask::kFailed);
  EXPECT_EQ(c->state(), QZUploadTask::kFailed);
  EXPECT_EQ(dependent->state(), QZUploadTask::kFailed);
  EXPECT_EQ(dependent->runs, 0);
  // An ended task is left alone by a second walk and by a late failure.
  dependent->startCanceling();
  // The leaf has ended already, so this late report must change neither its state nor its count of
  // finished notices.
  leaf->taskDidCanceled();
  dependent->taskDisFailed();
  EXPECT_EQ(leaf->cancels, 1);
  EXPECT_EQ(finishedCount(leaf.get()), 1);
  EXPECT_EQ(finishedCount(dependent.get()), 1);
}

TEST_F(UploadTaskTreeTest, TheCancellingWalkLeavesASucceededLeafAndItsRunningContainerAlone) {
  std::vector<std::shared_ptr<TreeTestLeaf>> leaves{TreeTestLeaf::make("a"), TreeTestLeaf::make("b")};
  auto c = treeTestContainer(leaves);
  c->startTask();
  // Ends "a" and thereby starts "b", so the walk below meets one succeeded and one running leaf.
  leaves[0]->taskDidSuccess();
  c->startCanceling();
  EXPECT_EQ(leaves[0]->state(), QZUploadTask::kSuccess);
  EXPECT_EQ(finishedCount(leaves[0].get()), 1);
  EXPECT_EQ(leaves[1]->state(), QZUploadTask::kFailed);
  // The container fails through the cancelled "b", although its first leaf succeeded.
  EXPECT_EQ(c->state(), QZUploadTask::kFailed);
  // A finished task does not fail afterwards.
  leaves[0]->taskDisFailed();
  EXPECT_EQ(leaves[0]->state(), QZUploadTask::kSuccess);
}

TEST_F(UploadTaskTreeTest, SetDependencyRules) {
  auto a = TreeTestLeaf::make("a"), b = TreeTestLeaf::make("b"), x = TreeTestLeaf::make("x");
  a->setDependency(b);
  EXPECT_EQ(a->dependency(), b);
  b->setDependency(a);  // a two-task cycle is refused quietly
  EXPECT_EQ(b->dependency(), nullptr);
  a->setDependency(b);  // the current one: nothing changes
  EXPECT_EQ(a->dependency(), b);
  a->setDependency(x);  // replaced: b no longer moves a
  // Here b runs alone. The task a was never started and is no longer linked to b, so it has to
  // stay in kReady.
  b->startTask();
  b->taskDidSuccess();
  EXPECT_EQ(a->state(), QZUploadTask::kReady);
  a->setDependency(nullptr);
  EXPECT_EQ(a->dependency(), nullptr);
}

// EXPECT_DEATH runs its statement in a child process, so the first refused call leaves this tree
// untouched for the second one. Both directions are checked: container on leaf and leaf on
// container.
TEST_F(UploadTaskTreeTest, ASubTaskOrTheContainerIsNoDependency) {
  auto leaf = TreeTestLeaf::make("a");
  auto c = treeTestContainer({leaf});
  EXPECT_DEATH(c->setDependency(leaf), "dependency can't be one of subTasks or superTask");
  EXPECT_DEATH(leaf->setDependency(c), "dependency can't be one of subTasks or superTask");
}

// The dependency ended before the link was made, so no later finish will wake the dependent.
// startTask has to look at the dependency's present state, and must not run it a second time.
TEST_F(UploadTaskTreeTest, ADependentStartedAfterItsDependencySucceededGoesOnAtOnce) {
  auto dep = TreeTestLeaf::make("files");
  dep->startTask();
  dep->taskDidSuccess();
  auto post = TreeTestLeaf::make("post");
  post->setDependency(dep);
  post->startTask();
  EXPECT_EQ(post->state(), QZUploadTask::kUploading);
  EXPECT_EQ(post->runs, 1);
  EXPECT_EQ(dep->runs, 1);
}

TEST_F(UploadTaskTreeTest, RestartResumesTheTreeWhereItStopped) {
  std::vector<std::shared_ptr<TreeTestLeaf>> leaves{TreeTestLeaf::make("a"), TreeTestLeaf::make("b"),
                                                    TreeTestLeaf::make("c")};
  auto c = treeTestContainer(leaves);
  auto post = TreeTestLeaf::make("post");
  post->setDependency(c);
  post->startTask();
  leaves[0]->taskDidSuccess();
  leaves[1]->taskDisFailed();
  // The failure of "b" has passed through the container to the post. The restarts below need this
  // state, hence the assertion.
  ASSERT_EQ(post->state(), QZUploadTask::kFailed);
  c->restart();
  // The failed leaf runs again, the succeeded one does not.
  EXPECT_EQ(leaves[0]->runs, 1);
  EXPECT_EQ(leaves[1]->runs, 2);
  leaves[1]->taskDidSuccess();
  leaves[2]->taskDidSuccess();
  EXPECT_EQ(c->state(), QZUploadTask::kSuccess);
  // The post failed with its dependency: its own restart goes on at once.
  EXPECT_EQ(post->state(), QZUploadTask::kFailed);
  post->restart();
  // One run, not two: in the first attempt the post was still waiting for the container when it
  // failed, so its main had not been called.
  EXPECT_EQ(post->runs, 1);
  EXPECT_EQ(post->state(), QZUploadTask::kUploading);

  // Restarting the top of a failed tree restarts its failed dependency.
  std::vector<std::shared_ptr<TreeTestLeaf>> more{TreeTestLeaf::make("d")};
  auto c2 = treeTestContainer(more);
  auto post2 = TreeTestLeaf::make("post2");
  post2->setDependency(c2);
  post2->startTask();
  more[0]->taskDisFailed();
  // Restarts the failed container and with it "d". The post goes back to waiting and runs only
  // once "d" succeeds.
  post2->restart();
  EXPECT_EQ(more[0]->runs, 2);
  more[0]->taskDidSuccess();
  EXPECT_EQ(post2->runs, 1);
  // Restart is only for failed tasks.
  post2->restart();
  EXPECT_EQ(post2->runs, 1);
}

// The pool is one shared object, so each test here uses ids of its own and cannot meet a task that
// another test put in.
class UploadPoolTest : public UploadTaskTreeTest {
 protected:
  std::shared_ptr<QZUploadTaskHelper> pool() { return QZUploadTaskHelper::shareUploadTaskHelper(); }
};

TEST_F(UploadPoolTest, HandleTaskKeepsAndStartsOneTaskPerId) {
  struct Case {
    const char* name;
    std::optional<std::string> id;
    bool kept;
  };
  const Case cases[] = {{"an id", "-5", true}, {"the invalid id", "-1", false}, {"no id", std::nullopt, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto t = TreeTestLeaf::make("t");
    // The entity gets an id in the last case too, so what is refused there is the missing id
    // argument and not an empty entity.
    t->setEntity(treeTestStatus(k.id.value_or("x")));
    pool()->handleTaskEntityId(t, k.id);
    EXPECT_EQ(t->runs, k.kept ? 1 : 0);
    EXPECT_EQ(pool()->isTaskOnRunning(k.id), k.kept);
  }
  // The "-5" task of the loop is still running and held by the pool. A second task under that id
  // is neither started nor put in its place.
  auto second = TreeTestLeaf::make("second");
  pool()->handleTaskEntityId(second, std::string("-5"));
  EXPECT_EQ(second->runs, 0);
  EXPECT_NE(pool()->taskPool().at("-5"), second);
}

TEST_F(UploadPoolTest, IsTaskOnRunningOnlyForStartedAndUploadingTasks) {
  auto dep = TreeTestLeaf::make("dep");
  auto t = TreeTestLeaf::make("t");
  // The unfinished dependency holds t in kStarted, which makes it possible to check that state
  // apart from kUploading.
  t->setDependency(dep);
  t->setEntity(treeTestStatus("-7"));
  EXPECT_FALSE(pool()->isTaskOnRunning(std::string("-7")));
  pool()->handleTaskEntityId(t, std::string("-7"));
  EXPECT_EQ(t->state(), QZUploadTask::kStarted);
  EXPECT_TRUE(pool()->isTaskOnRunning(std::string("-7")));
  dep->taskDidSuccess();
  EXPECT_EQ(t->state(), QZUploadTask::kUploading);
  EXPECT_TRUE(pool()->isTaskOnRunning(std::string("-7")));
  EXPECT_EQ(pool()->entityById(std::string("-7")), t->entity());
  EXPECT_FALSE(pool()->isTaskOnRunning(std::string("-8")));
}

TEST_F(UploadPoolTest, AFinishedTaskLeavesThePoolAfterTaskHasRemoved) {
  auto t = TreeTestLeaf::make("t");
  t->setEntity(treeTestStatus("-9"));
  pool()->handleTaskEntityId(t, std::string("-9"));
  bool wasPooledWhenRemoved = false;
  int removed = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, QZUploadTaskHelper::kTaskHasRemovedNotification, {}, [&](const platform::Notification& n) {
        auto notice = QZUploadNotice::of(n);
        // In a lambda a failed ASSERT leaves only the lambda; the count of removals below would
        // then catch the early return.
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->task, t);
        EXPECT_EQ(notice->object.address(), pool().get());
        // Sampled inside the observer, since the entry is gone once taskDidSuccess returns and the
        // order could no longer be seen.
        wasPooledWhenRemoved = pool()->taskPool().count("-9") == 1;
        ++removed;
      });
  // A notice with only an entity (a sent message) removes nothing.
  auto entityOnly = std::make_shared<QZUploadNotice>();
  entityOnly->entity = t->entity();
  QZUploadNotice::post(QZUploadTask::kTaskFinishedNotification, entityOnly);
  EXPECT_EQ(removed, 0);
  t->taskDidSuccess();
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(wasPooledWhenRemoved);
  EXPECT_EQ(pool()->taskPool().count("-9"), 0u);
  EXPECT_EQ(finishedCount(t.get()), 1);
}

TEST_F(UploadPoolTest, EnteringTheBackgroundCancelsEveryPooledTask) {
  auto a = TreeTestLeaf::make("a"), b = TreeTestLeaf::make("b");
  a->setEntity(treeTestStatus("-11"));
  b->setEntity(treeTestStatus("-12"));
  pool()->handleTaskEntityId(a, std::string("-11"));
  pool()->handleTaskEntityId(b, std::string("-12"));
  // Each leaf ends inside its cancel and so leaves the pool while the cancelling is still going
  // on. Code that walks the pool here has to allow for entries vanishing under it.
  platform::NotificationCenter::defaultCenter().postNotification(platform::ui::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(a->state(), QZUploadTask::kFailed);
  EXPECT_EQ(b->state(), QZUploadTask::kFailed);
  EXPECT_TRUE(pool()->taskPool().empty());
}

}  // namespace
