#pragma once
#include <cstdint>

namespace thread_a {

// The values that decide how thread A searches. Configuration 0 is the searches as
// designed; the others are variants that measurement found to solve levels it does not,
// tried by the searches that run beside it.
struct forward_config {
  int32_t id;
  // Phase 1 stepping back: when a stage finds no arrival, the stage before it is undone and
  // commits its next accepted arrival instead, at most step_backs times in a run and never
  // more than step_back_depth stages below the furthest stage reached. 0: a failed stage
  // ends phase 1.
  int32_t step_backs;
  int32_t step_back_depth;
};

extern forward_config forward_configuration;

// The number of configurations, 0 to FORWARD_CONFIG_COUNT - 1.
constexpr int32_t FORWARD_CONFIG_COUNT = 4;

// Makes configuration k (taken modulo the count) the one thread A's searches read.
void select_forward_config(int32_t k);

}  // namespace thread_a
