#pragma once
#include <cstdint>

namespace thread_b {

// The pattern that thread B's table keys mix into the player's cell before they sum,
// multiply and xor the box cells; the node table and the corral table share it.
constexpr uint32_t HASH_MIX = 0x55555555u;

}  // namespace thread_b
