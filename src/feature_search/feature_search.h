#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/status_codes.h"
#include "board/floor_cut_map.h"
#include "feature_search/clear_way.h"
#include "feature_search/corral_deadlock.h"
#include "feature_search/deadlock_tests.h"
#include "feature_search/features.h"
#include "feature_search/goal_precedence.h"
#include "feature_search/level_facts.h"
#include "feature_search/packing_plan.h"
#include "feature_search/position_store.h"
#include "feature_search/search_config.h"

namespace feature_search {

// One box move of a solution: the box on `from` goes to `to`, the player ending on `player`.
struct box_move {
  int32_t from;
  int32_t to;
  int32_t player;
};

// What run() returns when it pauses; no status of the whole program has this value.
constexpr int32_t SEARCH_PAUSED = -2;

struct search_counts {
  uint64_t positions = 0;    // stored
  uint64_t picks = 0;        // moves taken from the cells' lists
  uint64_t children = 0;     // child positions made
  uint64_t duplicates = 0;
  uint64_t frozen = 0;       // children dead by a frozen box off a goal
  uint64_t unmatched = 0;    // children dead by the goal matching
  uint64_t corrals = 0;      // children dead by a corral
  uint64_t capped = 0;       // children with more boxes off the goals than the cap allows
  uint64_t corral_searches = 0;
  uint64_t advised = 0;      // moves an advisor proposed
  uint64_t cycles = 0;       // passes over the feature cells
  uint32_t cells = 0;        // feature cells made
  int32_t best_packing = 0;
};

// Feature-space search: positions joined by box moves in a transposition table, each filed
// in the cell of feature space its feature values name. The search goes round the cells
// that hold positions with moves not yet made, and in each takes the move of least weight:
// the sum along its path of 0 for a move an advisor proposed and 1 for any other. Advised
// moves so come first, yet every cell gets its turn in every pass, which is what lets the
// search leave a trap that a single heuristic would not.
//
// A position's moves are taken in two goes: when it is first picked, the moves its advisors
// propose (at its own weight); when picked again, all the others (one more).
class feature_space_search {
 public:
  feature_space_search(const level_facts& facts, const packing_plan& plan, const search_config& config,
                       size_t memory_bytes);
  ~feature_space_search();
  feature_space_search(const feature_space_search&) = delete;
  feature_space_search& operator=(const feature_space_search&) = delete;

  // STATUS_SOLVED, STATUS_NO_SOLUTION (every move made, or the memory full) or
  // STATUS_STOPPED (the stop flag or the clock); SEARCH_PAUSED once `pause_at` positions
  // are stored, after which a further call goes on where it left off.
  int32_t run(uint64_t pause_at = UINT64_MAX);

  // The box moves from the start to the solved position, after STATUS_SOLVED.
  std::vector<box_move> solution() const;
  const search_counts& counts() const { return counts_; }
  bool memory_full() const { return memory_full_; }
  // Whether this search reached the solved position.
  bool solved() const { return solved_ != NO_POSITION; }

  // Called once per pass over the cells, for traces.
  std::function<void(const feature_space_search&)> on_cycle;
  const position_store& store() const { return store_; }
  feature_values features_of_cell(uint32_t cell) const { return cell_values_[cell]; }

  // Probes for tools that follow a known solution through the search's eyes
  // (search_probe.cpp). Each takes any position (its box cells in increasing order and the
  // player's cell), whether stored or not, and leaves the search as it found it, except that
  // the corral test keeps the verdicts it reached: probe a search object of its own.
  struct probed_move {
    int32_t from;  // the box's cell
    int32_t to;
    int32_t zone;  // the player's zone after the move
    int32_t regions;
    int32_t pushes;
    uint32_t advisors;  // ADVISOR_* bits of the advisors that propose it, 0 for none
  };
  struct position_probe {
    bool loaded = false;  // false when the store has no room left to load it
    int32_t zone = 0;
    int32_t regions = 0;
    feature_values values;  // as the search files the position
    std::vector<probed_move> moves;  // as the search generates them
  };
  // The tests a child passes, each asked whatever the others say.
  struct child_verdicts {
    bool live = false;         // the box's new cell is not dead for a lone box
    bool frozen = false;       // freezes a box off a goal
    bool matched = false;      // the goal matching holds
    bool corral_dead = false;  // a corral beside the moved box is dead
  };
  position_probe probe(const std::vector<uint16_t>& boxes, int32_t player);
  // The box on `from` moved to `to`, the player ending in `zone`.
  child_verdicts judge_child(const std::vector<uint16_t>& boxes, int32_t player, int32_t from, int32_t to,
                             int32_t zone);
  // The stored position of these boxes and zone, or NO_POSITION.
  uint32_t find_stored(const std::vector<uint16_t>& boxes, int32_t zone) const;

 private:
  struct move {
    int32_t box;      // index into the position's box list
    int32_t to;
    int32_t zone;     // the player's zone after the move
    int32_t regions;  // regions of floor after the move
    int32_t pushes;
  };
  // A position's moves beyond its advised ones, kept from the first time its rest is taken.
  struct stored_move {
    uint16_t box;
    uint16_t to;
    uint16_t zone;
    uint16_t regions;
  };
  struct rest_list {
    uint32_t offset;
    uint32_t count;
    uint32_t next;
  };
  struct entry {
    int32_t weight;
    uint32_t order;
    uint32_t position;
    uint32_t rest;  // 0: the advised moves, 1: all the others
  };
  struct entry_after {
    bool newest_first;
    bool operator()(const entry& a, const entry& b) const {
      if (a.weight != b.weight) return a.weight > b.weight;
      return newest_first ? a.order < b.order : a.order > b.order;
    }
  };

  void load(uint32_t p);
  void begin_moves(uint32_t p);
  int32_t regions_around(int32_t box_cell) const;
  bool pushable(int32_t box_cell) const;
  void walk_box(int32_t i);
  void unload();
  uint32_t load_aside(const std::vector<uint16_t>& boxes, int32_t player, int32_t* regions, int32_t* zone);
  void generate_moves(uint32_t p);
  // The moves of the boxes an advisor might choose; true when other boxes may have moves.
  bool generate_advised_candidates(uint32_t p);
  // The boxes that might be pushed onto the empty goal with the others standing, each with
  // the fewest pushes it would need so (the player taken to be anywhere).
  void boxes_reaching(int32_t goal, std::vector<std::pair<int32_t, int32_t>>& found);
  // With the partial order: the loaded position's empty goals whose predecessors are all
  // filled, in ready_goals_ and flagged in ready_cell_.
  void mark_ready_goals();
  void choose_advised();
  // Hotspots: the empty goals of the loaded position as bits; the boxes off the goals that
  // shut some of them off, by (minus that count, box), the most first; and the move among
  // moves_[first, last) (one box's) to the cell that shuts off the fewest, fewer than `cut`
  // (then the fewest pushes), or -1.
  void mark_empty_goals();
  void hot_boxes(std::vector<std::pair<int32_t, int32_t>>& order);
  int32_t hot_move(int32_t cut, uint32_t first, uint32_t last) const;
  // Opening: the floor the player cannot reach now that the move lets him onto; and a bound
  // on it for any move of box i (0 when the box touches no such floor).
  int32_t opened_cells(const move& m);
  int32_t open_bound(int32_t i) const;
  // Whether the corral test might find a corral once the loaded position's box on `from` is
  // pushed to `to`, the player's zone `zone` (false only when sure).
  bool may_fence_corral(int32_t from, int32_t to, int32_t zone);
  int32_t make_child(uint32_t parent, const move& m, int32_t weight);
  void push_entry(uint32_t cell, uint32_t position, int32_t weight, uint32_t rest);
  // Whether the cells' lists and the kept moves have outgrown their room, which is theirs
  // beside each stored position and also whatever the store has not filled yet.
  bool lists_full() const;
  uint32_t cell_for(const feature_values& v);
  feature_values evaluate(int32_t regions, const uint16_t* boxes);
  int32_t process(const entry& e);
  int32_t take_one_rest_move(const entry& e);
  int32_t run_loop(uint64_t pause_at);

  const level_facts& f_;
  const packing_plan& plan_;
  goal_precedence precedence_;  // with partial_plan only
  feature_maps maps_;
  std::vector<uint32_t> stamp_;
  uint32_t stamp_generation_ = 0;
  search_config config_;
  position_store store_;
  goal_matching matching_;
  corral_deadlock corral_;
  clear_way clear_way_;
  uint32_t way_found_for_ = NO_POSITION;  // the position clear_way_ last looked at
  bool way_found_ = false;
  search_counts counts_;
  bool memory_full_ = false;
  uint32_t solved_ = NO_POSITION;
  uint32_t order_ = 0;
  int32_t boxes_on_goals_ = 0;  // on the loaded position's board

  std::vector<int32_t> board_;  // the loaded position: CELL_WALL, CELL_BOX, CELL_FLOOR
  uint32_t loaded_ = NO_POSITION;
  std::vector<int32_t> mark_;
  floor_cut_map floor_map_;  // of the position whose moves are made
  uint32_t mapped_ = NO_POSITION;  // that position
  std::vector<int32_t> sides_;  // the walks' scratch, zero between them
  std::vector<int32_t> walk_cells_;
  std::vector<int32_t> walk_zones_;
  std::vector<int32_t> walk_sides_;
  std::vector<int32_t> walk_pushes_;
  std::vector<int32_t> walk_pieces_;
  std::vector<move> moves_;
  std::vector<move> sorted_moves_;
  std::vector<stored_move> sorted_rest_;
  std::vector<uint32_t> key_start_;
  std::vector<int32_t> advised_;  // indices into moves_
  std::vector<uint8_t> walked_;
  std::vector<std::pair<int32_t, int32_t>> candidates_;
  std::vector<std::pair<uint32_t, uint32_t>> box_moves_;  // per box: its walked moves
  std::vector<uint32_t> advised_by_;  // per entry of advised_: the advisors' bits
  std::vector<uint16_t> child_boxes_;
  std::vector<std::pair<int32_t, int32_t>> reaching_;
  int32_t min_on_goals_ = 0;
  // Where the loop stands between calls of run().
  bool started_ = false;
  int32_t ended_ = STATUS_OK;  // STATUS_OK while it may go on
  uint32_t next_cell_ = 0;
  bool pass_found_ = false;    // the pass has met a cell with work

  std::vector<int32_t> reach_dist_;
  std::vector<int32_t> reach_queue_;
  std::vector<int32_t> box_index_;  // per cell: the loaded position's box there, by index
  int32_t loaded_regions_ = 0;
  std::vector<uint64_t> empty_goals_;
  std::vector<uint64_t> filled_goals_;  // the partial order's scratch
  std::vector<int32_t> ready_goals_;
  std::vector<uint8_t> ready_cell_;
  uint32_t ready_for_ = NO_POSITION;  // the position ready_goals_ are of
  std::vector<uint64_t> feature_empty_;  // the hotspot feature's
  std::vector<std::pair<int32_t, int32_t>> hot_order_;

  std::vector<std::vector<entry>> cell_lists_;
  std::vector<feature_values> cell_values_;
  std::unordered_map<uint64_t, uint32_t> cell_index_;  // feature key -> cell
  // Kept moves, in address space reserved once, so that it grows without a copy.
  stored_move* rest_pool_ = nullptr;
  size_t rest_used_ = 0;
  size_t rest_room_ = 0;
  std::unordered_map<uint32_t, rest_list> rest_lists_;
  size_t queued_bytes_ = 0;
  size_t queue_budget_ = 0;
};

// The whole search on the level as read (the board model's globals): facts, plan and
// search; on success the moves are written into solution_text by the box path writer.
// Returns the search's status (STATUS_NO_SOLUTION also for a level it cannot take).
int32_t solve_level(const search_config& config, size_t memory_bytes, search_counts* counts = nullptr);

}  // namespace feature_search
