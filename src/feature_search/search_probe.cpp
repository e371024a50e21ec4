// Probes of the feature-space search: what it makes of a position it may never have
// stored. A probed position is written past the stored ones (position_store::put_aside), so
// that the search's own move generation, advisors and child tests read it as they read any
// other; nothing is counted or filed, and the board is left empty of it.
#include <algorithm>

#include "board/board_model.h"
#include "feature_search/feature_search.h"

namespace feature_search {

// Reads the loaded position's cells from the store, so it has to run before put_aside overwrites
// an earlier probe's record.
void feature_space_search::unload() {
  if (loaded_ == NO_POSITION) return;
  const uint16_t* old = store_.boxes(loaded_);
  for (int32_t i = 0; i < f_.box_count(); ++i) board_[old[i]] = CELL_FLOOR;
  loaded_ = NO_POSITION;
  mapped_ = NO_POSITION;
}

uint32_t feature_space_search::load_aside(const std::vector<uint16_t>& boxes, int32_t player, int32_t* regions,
                                          int32_t* zone) {
  unload();
  if (static_cast<int32_t>(boxes.size()) != f_.box_count()) return NO_POSITION;
  for (const uint16_t c : boxes) board_[c] = CELL_BOX;
  *regions = floor_regions(f_, board_.data(), player, mark_, zone);
  // The boxes stood only for floor_regions to see; lifting them leaves the board bare when the
  // store is full and load is not reached.
  for (const uint16_t c : boxes) board_[c] = CELL_FLOOR;
  uint64_t hash = 0;
  for (const uint16_t c : boxes) hash ^= position_store::cell_key(c);
  const position_header h{hash, NO_POSITION, 0, 0, 0, 0, static_cast<uint16_t>(player), static_cast<uint16_t>(*zone)};
  const uint32_t p = store_.put_aside(h, boxes.data());
  if (p != NO_POSITION) load(p);
  return p;
}

feature_space_search::position_probe feature_space_search::probe(const std::vector<uint16_t>& boxes,
                                                                 int32_t player) {
  position_probe r;
  const uint32_t p = load_aside(boxes, player, &r.regions, &r.zone);
  if (p == NO_POSITION) return r;
  r.loaded = true;
  r.values = evaluate(r.regions, boxes.data());
  generate_moves(p);
  // The tally is put back afterwards, so that a probe's advice does not count as the search's.
  const uint64_t advised = counts_.advised;
  choose_advised();
  counts_.advised = advised;
  for (const move& m : moves_)
    r.moves.push_back(probed_move{boxes[static_cast<size_t>(m.box)], m.to, m.zone, m.regions, m.pushes, 0});
  // r.moves was filled in the order of moves_, so the indices in advised_ fit both; moves without
  // an advisor keep 0.
  for (size_t a = 0; a < advised_.size(); ++a) r.moves[static_cast<size_t>(advised_[a])].advisors = advised_by_[a];
  unload();
  return r;
}

feature_space_search::child_verdicts feature_space_search::judge_child(const std::vector<uint16_t>& boxes,
                                                                       int32_t player, int32_t from, int32_t to,
                                                                       int32_t zone) {
  child_verdicts v;
  v.live = f_.live[static_cast<size_t>(to)] != 0;
  const auto at = std::find(boxes.begin(), boxes.end(), static_cast<uint16_t>(from));
  int32_t regions = 0, own_zone = 0;
  // When no box stands on from, or the store is full, only live has been filled in.
  if (at == boxes.end() || load_aside(boxes, player, &regions, &own_zone) == NO_POSITION) return v;
  matching_.set_base(boxes.data());
  // The freeze and corral tests read the child from the board, so the box is moved there; the
  // matching takes the box's index and new cell against the base just set.
  board_[from] = CELL_FLOOR;
  board_[to] = CELL_BOX;
  v.frozen = freezes_off_goal(board_.data(), to);
  v.matched = matching_.matches_moved(static_cast<int32_t>(at - boxes.begin()), to);
  v.corral_dead = corral_.dead(board_.data(), to, zone);
  // Undone before unload, which lifts only the loaded position's boxes and would leave one
  // standing on to.
  board_[to] = CELL_FLOOR;
  board_[from] = CELL_BOX;
  unload();
  return v;
}

uint32_t feature_space_search::find_stored(const std::vector<uint16_t>& boxes, int32_t zone) const {
  if (!store_.ready() || static_cast<int32_t>(boxes.size()) != f_.box_count()) return NO_POSITION;
  uint64_t hash = 0;
  // Xor gives the same hash in any order, but find compares cell by cell, so the boxes must come
  // in increasing order to be found.
  for (const uint16_t c : boxes) hash ^= position_store::cell_key(c);
  return store_.find(boxes.data(), hash, zone);
}

}  // namespace feature_search
