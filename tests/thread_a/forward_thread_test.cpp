/*
 * Runs forward_status_of over a table of search results and stop flag values; of the results tried
 * with the flag both down and raised, only stopped changes its status with the flag.
 */
#include "thread_a/forward_thread.h"

#include <gtest/gtest.h>

#include "base/run_state.h"
#include "base/status_codes.h"
#include "support/thread_a_results.h"

using namespace thread_a;

namespace {

TEST(ForwardStatus, EachSearchResultEndsTheThreadWithItsStatus) {
  struct Case {
    search_result result;
    int32_t flag;
    int32_t status;
  };
  const Case cases[] = {
      {search_result::solved, STOP_NONE, STATUS_SOLVED},
      {search_result::solved, STOP_NOW, STATUS_SOLVED},
      // Stopped because the driver ends the run, or because the search saw the deadline.
      {search_result::stopped, STOP_NOW, STATUS_STOPPED},
      {search_result::stopped, STOP_NONE, STATUS_GAVE_UP},
      {search_result::exhausted, STOP_NONE, STATUS_NO_SOLUTION},
      {search_result::exhausted, STOP_NOW, STATUS_NO_SOLUTION},
      {search_result::queue_empty, STOP_NONE, STATUS_NO_SOLUTION},
      {search_result::node_limit, STOP_NONE, STATUS_NO_SOLUTION},
  };
  for (const Case& c : cases) {
    stop_flag = c.flag;
    EXPECT_EQ(forward_status_of(c.result), c.status)
        << testing::PrintToString(c.result) << ", stop flag " << c.flag;
  }
  // The flag is shared by the whole test process, so one left raised would stop the searches of
  // tests that run later.
  stop_flag = STOP_NONE;
}

}  // namespace
