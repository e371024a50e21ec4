/*
 * Pins down the boundary between search outcomes and program statuses. The static asserts make the
 * build fail if one of the listed outcome types becomes comparable with a status, a plain integer
 * or another outcome type; the single run-time test then checks that thread_status maps the
 * results in its table to the expected statuses.
 */
#include "thread_b/search_result.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "base/status_codes.h"
#include "thread_b/corral_test.h"

using namespace thread_b;

namespace {

// A missing operator == makes this false instead of breaking the build, which is what lets the
// asserts below demand that a comparison does not exist.
template <typename A, typename B>
concept comparable = requires(A a, B b) { a == b; };

// A search's result is no status, and no result of one kind passes for another: mixing them
// does not compile.
static_assert(!std::is_convertible_v<search_result, int32_t>);
static_assert(!std::is_convertible_v<step_result, int32_t>);
static_assert(!comparable<search_result, decltype(STATUS_SOLVED)>);
static_assert(!comparable<step_result, decltype(STATUS_SOLVED)>);
static_assert(!comparable<search_result, int32_t>);
static_assert(!comparable<search_result, step_result>);
static_assert(!comparable<corral_verdict, int32_t>);
static_assert(!comparable<corral_verdict, corral_search_result>);
static_assert(!comparable<corral_search_result, corral_visit_result>);

TEST(ThreadStatus, EachSearchResultBecomesItsOwnStatus) {
  const struct {
    search_result result;
    int32_t status;
  } cases[] = {
      {search_result::unsolvable, STATUS_UNSOLVABLE},
      {search_result::solved, STATUS_SOLVED},
      {search_result::no_solution, STATUS_NO_SOLUTION},
      {search_result::gave_up, STATUS_GAVE_UP},
  };
  for (const auto& c : cases)
    EXPECT_EQ(thread_status(c.result), c.status) << "result " << static_cast<int32_t>(c.result);
}

}  // namespace
