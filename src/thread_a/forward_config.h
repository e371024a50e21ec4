#pragma once
#include <cstdint>

// The searches read their configuration from here, so it includes none of them: it holds
// plain values, and the code that applies a configuration needs only the tables' sizes.

namespace thread_a {

// Configuration 0's limits, the searches as designed (the fields below say what each one
// limits).
constexpr int32_t TARGET_NODE_LIMIT = 38300;
constexpr int32_t TARGET_RESTARTS = 40;
constexpr int32_t EVAL_NODE_LIMIT = 1024;
constexpr int32_t EVAL_BUDGET_PLAN = 900000;
constexpr int32_t EVAL_BUDGET_SINGLE = 50;

// How the side search shares the thread: its turns per pop of the other searches as the
// board suggests (1, 2 or 4), a fixed number of turns, or no side search at all (neither
// set up nor run alone).
enum : int32_t { SIDE_TURNS_BY_BOARD = 0, SIDE_SEARCH_NONE = -1 };
// Phase 1 may use this many thousandths of the time left when thread A starts.
constexpr int32_t PHASE_ONE_SHARE_ALL = 1000;

// The values that decide how thread A searches. Configuration 0 is the searches as
// designed; the others are variants that measurement found to solve levels it does not,
// tried by the searches that run beside it. A field left out of a table entry keeps
// configuration 0's value.
struct forward_config {
  int32_t id = 0;
  // SIDE_TURNS_BY_BOARD, SIDE_SEARCH_NONE or a fixed number of turns (1 or more).
  int32_t side_turns = SIDE_TURNS_BY_BOARD;
  // Nodes one pass of the target search may store (below TARGET_TABLE_SLOTS), and the
  // pruned restarts after a pass that reached them.
  int32_t target_node_limit = TARGET_NODE_LIMIT;
  int32_t target_restarts = TARGET_RESTARTS;
  // Nodes one evaluation search may store (below EVAL_TABLE_SLOTS); arrival evaluations
  // one stage may make in plan mode and in the other modes.
  int32_t eval_node_limit = EVAL_NODE_LIMIT;
  int32_t eval_budget_plan = EVAL_BUDGET_PLAN;
  int32_t eval_budget_single = EVAL_BUDGET_SINGLE;
  // 0: boxes and goals in the analysis's order. Otherwise the seed of a permutation of
  // both lists: with order_whole 0 only boxes (goals) of equal score change places, with 1
  // the whole lists are shuffled.
  uint32_t order_seed = 0;
  int32_t order_whole = 0;
  // Thousandths of the time left that phase 1 may use before phase 2 takes over.
  int32_t phase_one_share = PHASE_ONE_SHARE_ALL;
  // 1: a plan search whose first pass found a goal without a plan runs a second pass.
  int32_t plan_second_pass = 1;
  // Phase 1 stepping back: when a stage finds no arrival, the stage before it is undone and
  // commits its next accepted arrival instead, at most step_backs times in a run and never
  // more than step_back_depth stages below the furthest stage reached. 0: a failed stage
  // ends phase 1.
  int32_t step_backs = 0;
  int32_t step_back_depth = 0;
};

extern forward_config forward_configuration;

// The number of configurations, 0 to FORWARD_CONFIG_COUNT - 1.
constexpr int32_t FORWARD_CONFIG_COUNT = 6;

// c with every limit brought within what the tables hold and the switches to 0 or 1.
forward_config usable_forward_config(forward_config c);
// Makes c, made usable, the configuration the searches read (the developer tools' own
// variants; the searches use the table through select_forward_config).
void use_forward_config(const forward_config& c);

// Makes configuration k the one thread A's searches read. From FORWARD_CONFIG_COUNT on,
// k is the table's entry k modulo the count with its boxes and goals of equal score in an
// order of k's own, so that any number of extra searches can each be handed the next one.
void select_forward_config(int32_t k);

}  // namespace thread_a
