#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/WorkQueue.h"

namespace quarrow {
namespace {

enum class TOp { Push, PushThree, OfferChunk, Take, TakeChunkNow, Finish, Stop };

// Runs `ops` on a queue that holds two folders before PushWhileRoom says no and one chunk, and
// tells what each did: Take never waits here, as every case gives it a task, or none busy, or the
// stop.
std::string Play(const std::vector<TOp>& ops) {
  TWorkQueue queue(2, 1);
  std::string told;
  int pushed = 0;
  for (const TOp op : ops) {
    std::string did;
    switch (op) {
      case TOp::Push:
        queue.Push({.Path = "f" + std::to_string(++pushed), .Self = nullptr, .Base = nullptr});
        did = "push";
        break;
      case TOp::PushThree: {
        std::vector<TPendingFolder> folders(3);
        for (TPendingFolder& folder : folders) {
          folder.Path = "f" + std::to_string(++pushed);
        }
        did = "room for " + std::to_string(queue.PushWhileRoom(folders));
        break;
      }
      case TOp::OfferChunk: {
        auto chunk = std::make_unique<TChunkTask>();
        did = queue.OfferChunk(chunk) ? "chunk queued" : "chunk refused";
        break;
      }
      case TOp::Take: {
        std::unique_ptr<TChunkTask> chunk;
        TPendingFolder folder;
        did = !queue.Take(chunk, folder) ? "no task" : chunk ? "took chunk" : "took " + folder.Path;
        break;
      }
      case TOp::TakeChunkNow:
        did = queue.TakeChunkNow() ? "chunk now" : "no chunk now";
        break;
      case TOp::Finish:
        queue.Finish();
        did = "finish";
        break;
      case TOp::Stop:
        queue.Stop();
        did = "stop";
        break;
    }
    told += did + (queue.Done() ? " (done)" : "") + "; ";
  }
  return told;
}

// The take, finish and stop protocol: the walk is done only when nothing is queued and no task is
// out; chunks are taken before folders, folders last in first out; after a stop nothing more is
// queued or taken.
TEST(WorkQueue, IsDoneOnlyWhenNothingIsQueuedAndNoTaskIsOut) {
  using enum TOp;
  const struct {
    const char* What;
    std::vector<TOp> Ops;
    std::string Told;
  } cases[] = {
      {"one folder", {Push, Take, Finish, Take}, "push; took f1; finish (done); no task (done); "},
      {"a chunk handed over by the last task out",
       {Push, Take, OfferChunk, Finish, Take, Finish},
       "push; took f1; chunk queued; finish; took chunk; finish (done); "},
      {"a folder queued by the last task out",
       {Push, Take, Push, Finish, Take, Finish},
       "push; took f1; push; finish; took f2; finish (done); "},
      {"chunks before folders, folders last first",
       {Push, Take, PushThree, OfferChunk, Take, Take, Take, Finish, Finish, Finish, Finish},
       "push; took f1; room for 2; chunk queued; took chunk; took f3; took f2; finish; finish; "
       "finish; finish (done); "},
      {"one chunk waits at most",
       {Push, Take, OfferChunk, OfferChunk},
       "push; took f1; chunk queued; chunk refused; "},
      {"a chunk taken at once is no task of its own",
       {Push, Take, OfferChunk, TakeChunkNow, TakeChunkNow, Finish},
       "push; took f1; chunk queued; chunk now; no chunk now; finish (done); "},
      {"an empty queue with no task out is done", {Take}, "no task (done); "},
      {"a stop takes and queues nothing more",
       {Push, Push, Take, Stop, Take, OfferChunk, Push, Finish},
       "push; push; took f2; stop; no task; chunk refused; push; finish; "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Play(c.Ops), c.Told) << c.What;
  }
}

}  // namespace
}  // namespace quarrow
