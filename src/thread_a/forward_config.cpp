#include "thread_a/forward_config.h"

namespace thread_a {

namespace {

constexpr forward_config CONFIGS[FORWARD_CONFIG_COUNT] = {
    {0, 0, 0},
    // Stepping back in phase 1: a few times one stage deep, more times a few stages deep.
    {1, 4, 1},
    {2, 16, 2},
    {3, 64, 4},
};

}  // namespace

forward_config forward_configuration = CONFIGS[0];

void select_forward_config(int32_t k) {
  const int32_t i = ((k % FORWARD_CONFIG_COUNT) + FORWARD_CONFIG_COUNT) % FORWARD_CONFIG_COUNT;
  forward_configuration = CONFIGS[i];
}

}  // namespace thread_a
