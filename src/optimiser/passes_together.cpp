// Passes on several threads: the vicinities of a pass are shared out, each thread taking
// the next not yet taken, each with a vicinity search of its own. The first to improve the
// solution starts a new pass around it, and the searches still running on the old one stop
// (their work is lost, but it was on a solution already beaten). The pass settles when
// every vicinity of it has been searched to its end without an improvement.
//
// Only the calling thread touches the optimiser's own members and calls the caller's
// must_stop, so the caller may read the best solution from it as it does with one thread;
// the threads share the best solution through `shared`, under its lock.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "optimiser/player_walks.h"
#include "optimiser/solution_optimiser.h"
#include "optimiser/vicinity_search.h"

namespace optimiser {

namespace {

constexpr int32_t POLL_MS = 5;

struct shared_pass {
  std::mutex lock;
  std::condition_variable changed;
  std::string best;
  solution_numbers best_numbers;
  int64_t pass = 0;                     // a new pass starts at every improvement
  std::atomic<int64_t> pass_now{0};     // the same, read by the searches without the lock
  std::vector<vicinity_shape> shapes;  // of this pass
  size_t next = 0;                      // the next shape not yet taken
  int32_t busy = 0;                     // threads searching a shape of this pass
  bool preparing = false;               // the new pass's shapes are being made
  std::atomic<bool> stop{false};
  int64_t searches = 0;
};

}  // namespace

void solution_optimiser::run_together(const optimiser_limits& limits) {
  if (limits.reached()) return;
  walk_less(limits);
  shared_pass shared;
  shared.best = best_;
  shared.best_numbers = best_numbers_;
  shared.shapes = schedule();
  ++passes_;
  bool settled = false;

  auto worker = [&] {
    vicinity_search vicinity(level_, goal_);
    std::vector<push_step> pushes;
    std::string moves;
    std::unique_lock<std::mutex> held(shared.lock);
    for (;;) {
      if (shared.stop.load()) return;
      if (shared.preparing || shared.next >= shared.shapes.size()) {
        // Nothing left to take in this pass: it has ended once no search of it runs.
        if (!shared.preparing && shared.busy == 0) {
          settled = true;
          shared.stop = true;
          shared.changed.notify_all();
          return;
        }
        shared.changed.wait(held);
        continue;
      }
      const vicinity_shape shape = shared.shapes[shared.next++];
      const int64_t pass = shared.pass;
      pushes_of(level_, shared.best, pushes);
      const cost_pair incumbent = cost_of(goal_, shared.best_numbers.pushes, shared.best_numbers.moves);
      ++shared.busy;
      ++shared.searches;
      held.unlock();

      optimiser_limits own;
      own.deadline_ms = limits.deadline_ms;
      own.memory_bytes = limits.memory_bytes / static_cast<size_t>(limits.threads);
      own.must_stop = [&] { return shared.stop.load() || shared.pass_now.load() != pass; };
      const vicinity_result result = vicinity.run(pushes, incumbent, shape, own);
      const bool walked = result.improved && walk_pushes(level_, result.pushes, moves);

      held.lock();
      --shared.busy;
      if (shared.pass != pass) {
        shared.changed.notify_all();
        continue;
      }
      const solution_numbers numbers = walked ? count_solution(level_, moves) : solution_numbers{};
      if (walked && better(goal_, numbers, shared.best_numbers) && solves(level_, moves)) {
        shared.best = moves;
        shared.best_numbers = numbers;
        ++shared.pass;
        shared.pass_now = shared.pass;
        shared.shapes.clear();
        shared.next = 0;
        shared.preparing = true;
        // The first methods of the new pass, on a copy, while the others wait for its shapes.
        std::string start = shared.best;
        held.unlock();
        optimiser_limits preparing;
        preparing.deadline_ms = limits.deadline_ms;
        preparing.must_stop = [&] { return shared.stop.load(); };
        solution_optimiser first(level_, goal_, methods_);
        first.start_from(start);
        first.walk_less(preparing);
        const std::vector<vicinity_shape> shapes = first.schedule();
        held.lock();
        if (better(goal_, first.best_numbers(), shared.best_numbers)) {
          shared.best = first.best();
          shared.best_numbers = first.best_numbers();
        }
        shared.shapes = shapes;
        shared.preparing = false;
        shared.changed.notify_all();
        continue;
      }
      // A listed vicinity too large to list gives way to the unlisted ones; any other
      // search that did not end (out of time or memory) leaves the rest of the pass undone.
      if (!result.complete && !(result.full && shape.reach > 0)) shared.next = shared.shapes.size();
      shared.changed.notify_all();
    }
  };

  std::vector<std::thread> threads;
  for (int32_t t = 0; t < limits.threads; ++t) threads.emplace_back(worker);
  // This thread keeps the members up to date for the caller's must_stop, and asks it.
  for (;;) {
    {
      std::lock_guard<std::mutex> held(shared.lock);
      if (better(goal_, shared.best_numbers, best_numbers_)) {
        best_ = shared.best;
        best_numbers_ = shared.best_numbers;
      }
      passes_ = static_cast<int32_t>(shared.pass) + 1;
      vicinity_searches_ = shared.searches;
      if (shared.stop.load()) break;
    }
    if (limits.reached()) {
      std::lock_guard<std::mutex> held(shared.lock);
      shared.stop = true;
      shared.changed.notify_all();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  }
  for (std::thread& t : threads) t.join();
  if (better(goal_, shared.best_numbers, best_numbers_)) {
    best_ = shared.best;
    best_numbers_ = shared.best_numbers;
  }
  vicinity_searches_ = shared.searches;
  settled_ = settled && !limits.reached();
}

}  // namespace optimiser
