#include "thread_a/forward_config.h"

#include "thread_a/forward_area.h"

namespace thread_a {

namespace {

// Each after the first is the variant that measurement found to add most to the ones
// before it, on large levels at short limits (5 s and 10 s a level).
constexpr forward_config CONFIGS[FORWARD_CONFIG_COUNT] = {
    {},  // the searches as designed
    // Phase 2 gets half the time, and boxes and goals come in a shuffled order.
    {.id = 1, .order_seed = 1, .order_whole = 1, .phase_one_share = 500},
    // Boxes and goals in another shuffled order.
    {.id = 2, .order_seed = 2, .order_whole = 1},
    // Phase 2 gets three quarters of the time.
    {.id = 3, .phase_one_share = 250},
    // Evaluation searches of at most 300 nodes: more arrivals judged in the same time.
    {.id = 4, .eval_node_limit = 300},
    // Phase 1 steps back: up to 16 times, at most two stages below the furthest reached.
    {.id = 5, .step_backs = 16, .step_back_depth = 2},
};

}  // namespace

forward_config forward_configuration = CONFIGS[0];

forward_config usable_forward_config(forward_config c) {
  // The tables keep one slot free so that every probe ends.
  auto within = [](int32_t v, int32_t low, int32_t high) {
    return v < low ? low : v > high ? high : v;
  };
  c.target_node_limit = within(c.target_node_limit, 1, TARGET_TABLE_SLOTS - 1);
  c.eval_node_limit = within(c.eval_node_limit, 1, EVAL_TABLE_SLOTS - 1);
  c.target_restarts = within(c.target_restarts, 0, 1 << 20);
  c.eval_budget_plan = within(c.eval_budget_plan, 0, 1 << 30);
  c.eval_budget_single = within(c.eval_budget_single, 0, 1 << 30);
  c.phase_one_share = within(c.phase_one_share, 0, PHASE_ONE_SHARE_ALL);
  if (c.side_turns < SIDE_SEARCH_NONE) c.side_turns = SIDE_SEARCH_NONE;
  c.order_whole = c.order_whole != 0 ? 1 : 0;
  c.plan_second_pass = c.plan_second_pass != 0 ? 1 : 0;
  return c;
}

void use_forward_config(const forward_config& c) { forward_configuration = usable_forward_config(c); }

void select_forward_config(int32_t k) {
  const int32_t i = ((k % FORWARD_CONFIG_COUNT) + FORWARD_CONFIG_COUNT) % FORWARD_CONFIG_COUNT;
  forward_config c = CONFIGS[i];
  // Past the table each round takes the entries again with boxes and goals of equal score
  // in another order, so that no two searches of a run search alike.
  if (k >= FORWARD_CONFIG_COUNT) c.order_seed = c.order_seed * 31u + static_cast<uint32_t>(k);
  use_forward_config(c);
}

}  // namespace thread_a
