#include "feature_search/feature_search.h"

#include <sys/mman.h>

#include <algorithm>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"

namespace feature_search {

namespace {

// A rest entry whose position turned out to have no other moves: the cell's turn goes to its
// next entry, as if the empty one had never been filed.
constexpr int32_t NOTHING_TAKEN = -1;

// Bytes kept for the cells' lists beside each stored position: a position is listed at
// most twice, once for its advised moves and once for the rest.
constexpr size_t LIST_BYTES_PER_POSITION = 40;

// Cells of floor the player cannot reach that a move must let him onto for the opening
// advisor: fewer are a pocket, not an area.
constexpr int32_t OPENED_ENOUGH = 4;

// Orders moves by their box, for the range of one box's moves.
struct by_box {
  template <class M>
  bool operator()(const M& a, int32_t b) const { return a.box < b; }
  template <class M>
  bool operator()(int32_t a, const M& b) const { return a < b.box; }
};

}  // namespace

feature_space_search::feature_space_search(const level_facts& facts, const packing_plan& plan,
                                           const search_config& config, size_t memory_bytes)
    : f_(facts),
      plan_(plan),
      config_(config),
      store_(facts.box_count(), memory_bytes, LIST_BYTES_PER_POSITION),
      matching_(facts),
      corral_(facts),
      clear_way_(facts),
      board_(facts.floor),
      mark_(static_cast<size_t>(facts.cells), 0),
      sides_(static_cast<size_t>(facts.cells), 0),
      walk_cells_(WALK_ENTRIES),
      walk_zones_(WALK_ENTRIES),
      walk_sides_(WALK_ENTRIES),
      walk_pushes_(WALK_ENTRIES),
      walk_pieces_(WALK_ENTRIES),
      child_boxes_(static_cast<size_t>(facts.box_count())),
      reach_dist_(static_cast<size_t>(facts.cells), -1),
      reach_queue_(static_cast<size_t>(facts.cells)),
      box_index_(static_cast<size_t>(facts.cells), -1) {
  queue_budget_ = static_cast<size_t>(store_.capacity()) * LIST_BYTES_PER_POSITION;
  const int32_t on_goals = facts.start_boxes_on_goals();
  if (on_goals * 100 > config_.clear_way_above * facts.box_count()) config_.advisors |= ADVISOR_CLEAR_WAY;
  min_on_goals_ = config_.extra_off_goals < 0 ? 0 : on_goals - config_.extra_off_goals;
  rest_pool_ = reinterpret_cast<stored_move*>(reserve_area(memory_bytes));
  if (rest_pool_ != nullptr) rest_room_ = memory_bytes / sizeof(stored_move);
  if (config_.features & (FEATURE_ROOMS | FEATURE_OUT_OF_PLAN) || config_.advisors & (ADVISOR_ROOMS | ADVISOR_OUT_OF_PLAN))
    build_feature_maps(facts, plan, config_.plan_lookahead, maps_);
  if (config_.advisors & ADVISOR_HOTSPOT || config_.features & FEATURE_HOTSPOTS) build_hot_cuts(facts, maps_);
  if (config_.partial_plan) {
    make_goal_precedence(facts, plan, config_.partial_plan, precedence_);
    ready_cell_.assign(static_cast<size_t>(facts.cells), 0);
  }
}

feature_space_search::~feature_space_search() {
  if (rest_pool_ != nullptr) munmap(rest_pool_, rest_room_ * sizeof(stored_move));
}

bool feature_space_search::lists_full() const {
  const size_t unfilled = static_cast<size_t>(store_.capacity() - store_.size()) * store_.record_bytes();
  return queued_bytes_ > queue_budget_ + unfilled;
}

uint32_t feature_space_search::cell_for(const feature_values& v) {
  const auto [it, added] = cell_index_.try_emplace(v.key(), static_cast<uint32_t>(cell_lists_.size()));
  if (added) {
    cell_lists_.emplace_back();
    cell_values_.push_back(v);
    counts_.cells = static_cast<uint32_t>(cell_lists_.size());
  }
  return it->second;
}

void feature_space_search::push_entry(uint32_t cell, uint32_t position, int32_t weight, uint32_t rest) {
  std::vector<entry>& list = cell_lists_[cell];
  const size_t before = list.capacity();
  list.push_back(entry{weight, order_++, position, rest});
  std::push_heap(list.begin(), list.end(), entry_after{config_.newest_first != 0});
  queued_bytes_ += (list.capacity() - before) * sizeof(entry);
}

feature_values feature_space_search::evaluate(int32_t regions, const uint16_t* boxes) {
  feature_values v;
  const int32_t n = f_.box_count();
  if (config_.features & FEATURE_PACKING) {
    if (config_.partial_plan) {
      v.packing = settled_goals(precedence_, f_, board_.data(), filled_goals_);
    } else if (config_.packing_in_order) {
      v.packing = packed_prefix(plan_, board_.data());
    } else {
      for (int32_t i = 0; i < n; ++i) v.packing += f_.goal_index[boxes[i]] >= 0 ? 1 : 0;
    }
  }
  if (config_.features & FEATURE_CONNECTIVITY) v.connectivity = regions;
  if (config_.features & FEATURE_ROOMS) v.rooms = blocked_passages(maps_, boxes, n, stamp_, stamp_generation_);
  if (config_.features & FEATURE_OUT_OF_PLAN)
    v.out_of_plan = boxes_out_of_plan(maps_, f_, packed_prefix(plan_, board_.data()), boxes, n);
  if (config_.features & FEATURE_HOTSPOTS) v.hotspots = hotspot_boxes(maps_, f_, board_.data(), boxes, n, feature_empty_);
  return v;
}

void feature_space_search::load(uint32_t p) {
  if (loaded_ == p) return;
  mapped_ = NO_POSITION;
  way_found_for_ = NO_POSITION;
  ready_for_ = NO_POSITION;
  if (loaded_ != NO_POSITION) {
    const uint16_t* old = store_.boxes(loaded_);
    for (int32_t i = 0; i < f_.box_count(); ++i) board_[old[i]] = CELL_FLOOR;
  }
  const uint16_t* boxes = store_.boxes(p);
  boxes_on_goals_ = 0;
  for (int32_t i = 0; i < f_.box_count(); ++i) {
    board_[boxes[i]] = CELL_BOX;
    box_index_[boxes[i]] = i;
    if (f_.goal_index[boxes[i]] >= 0) ++boxes_on_goals_;
  }
  loaded_ = p;
}

void feature_space_search::begin_moves(uint32_t p) {
  load(p);
  moves_.clear();
  // Regions of floor now, and the cut map that answers every walk: a move's count follows
  // from it, as the lifted box joins the regions around it into one, which the box's new
  // cell then cuts into pieces.
  loaded_regions_ = floor_map_.build(board_.data(), f_.cells);
  mapped_ = p;
}

bool feature_space_search::may_fence_corral(int32_t from, int32_t to, int32_t zone) {
  // The corral test looks for floor the player cannot reach next to the moved box or next to
  // a box it touches; the position's map tells without a fill when there is none. The board
  // is the child's.
  if (mapped_ != loaded_) return true;
  floor_map_.lift(from);
  auto fenced = [&](int32_t c) { return board_[c] == CELL_FLOOR && !floor_map_.together(to, c, zone); };
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t c = to + dir_offset[d];
    if (fenced(c)) return true;
    if (board_[c] != CELL_BOX) continue;
    for (int32_t e = 0; e < 4; ++e)
      if (fenced(c + dir_offset[e])) return true;
  }
  return false;
}

int32_t feature_space_search::regions_around(int32_t b) const {
  int32_t around[4];
  int32_t distinct = 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t l = floor_map_.label(b + dir_offset[d]);
    if (l == 0 || std::find(around, around + distinct, l) != around + distinct) continue;
    around[distinct++] = l;
  }
  return distinct;
}

bool feature_space_search::pushable(int32_t b) const {
  const int32_t own = floor_map_.label(store_.header(loaded_).player);
  for (int32_t d = 0; d < 4; ++d)
    if (floor_map_.label(b - dir_offset[d]) == own && board_[b + dir_offset[d]] == CELL_FLOOR) return true;
  return false;
}

void feature_space_search::walk_box(int32_t i) {
  const int32_t b = store_.boxes(loaded_)[i];
  // A box the player cannot push even once is passed over before its walk.
  if (!pushable(b)) return;
  const int32_t player = store_.header(loaded_).player;
  const int32_t k = push_zones_lifted(board_.data(), sides_.data(), b, player, floor_map_, walk_cells_.data(),
                                      walk_zones_.data(), walk_sides_.data(), walk_pushes_.data(),
                                      walk_pieces_.data(), f_.live.data());
  if (k <= 1) return;
  const int32_t lifted = loaded_regions_ - regions_around(b) + 1;
  for (int32_t j = 1; j < k; ++j) {
    const int32_t to = walk_cells_[static_cast<size_t>(j)];
    moves_.push_back(move{i, to, walk_zones_[static_cast<size_t>(j)], lifted - 1 + walk_pieces_[static_cast<size_t>(j)],
                          walk_pushes_[static_cast<size_t>(j)]});
  }
}

void feature_space_search::generate_moves(uint32_t p) {
  begin_moves(p);
  for (int32_t i = 0; i < f_.box_count(); ++i) walk_box(i);
}

void feature_space_search::boxes_reaching(int32_t goal, std::vector<std::pair<int32_t, int32_t>>& found) {
  // Pulls back from the goal over free cells, the player's cell needing only floor: a box
  // met where a pull would go could be pushed onto the goal in at least that many pushes.
  found.clear();
  int32_t* dist = reach_dist_.data();
  // Each cell is queued at most once.
  int32_t* queue = reach_queue_.data();
  size_t tail = 0;
  queue[tail++] = goal;
  dist[goal] = 0;
  for (size_t head = 0; head < tail; ++head) {
    const int32_t x = queue[head];
    // A box is listed once, when first met; nothing is pulled on through it.
    if (board_[x] == CELL_BOX) {
      queue[head] = -1 - x;
      continue;
    }
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t y = x + dir_offset[d];
      if (board_[y] == CELL_WALL || board_[y + dir_offset[d]] == CELL_WALL || dist[y] >= 0) continue;
      dist[y] = dist[x] + 1;
      queue[tail++] = y;
    }
  }
  for (size_t k = 0; k < tail; ++k) {
    const int32_t c = queue[k];
    const int32_t cell = c < 0 ? -1 - c : c;
    if (c < 0) found.emplace_back(dist[cell], box_index_[static_cast<size_t>(cell)]);
    dist[cell] = -1;
  }
}

void feature_space_search::mark_ready_goals() {
  if (ready_for_ == loaded_) return;
  ready_for_ = loaded_;
  for (const int32_t g : ready_goals_) ready_cell_[static_cast<size_t>(g)] = 0;
  ready_goals_.clear();
  filled_goals(precedence_, f_, board_.data(), filled_goals_);
  for (int32_t g = 0; g < precedence_.goals; ++g) {
    const int32_t cell = f_.goals[static_cast<size_t>(g)];
    if (board_[cell] != CELL_FLOOR || !predecessors_filled(precedence_, g, filled_goals_.data())) continue;
    ready_goals_.push_back(cell);
    ready_cell_[static_cast<size_t>(cell)] = 1;
  }
}

void feature_space_search::mark_empty_goals() {
  empty_goals_.assign(static_cast<size_t>(maps_.hot_words), 0);
  for (size_t g = 0; g < f_.goals.size(); ++g)
    if (board_[f_.goals[g]] == CELL_FLOOR) empty_goals_[g >> 6] |= uint64_t{1} << (g & 63);
}

void feature_space_search::hot_boxes(std::vector<std::pair<int32_t, int32_t>>& order) {
  order.clear();
  if (maps_.hot_words == 0) return;
  mark_empty_goals();
  const uint16_t* boxes = store_.boxes(loaded_);
  for (int32_t i = 0; i < f_.box_count(); ++i) {
    if (f_.goal_index[boxes[i]] >= 0) continue;
    const int32_t cut = goals_cut(maps_, boxes[i], empty_goals_.data());
    if (cut > 0) order.emplace_back(-cut, i);
  }
  std::sort(order.begin(), order.end());
}

int32_t feature_space_search::hot_move(int32_t cut, uint32_t first, uint32_t last) const {
  int32_t best = -1, best_cut = cut, best_pushes = INT32_MAX;
  for (uint32_t m = first; m < last; ++m) {
    const int32_t c = goals_cut(maps_, moves_[m].to, empty_goals_.data());
    if (c < best_cut || (c == best_cut && best >= 0 && moves_[m].pushes < best_pushes)) {
      best = static_cast<int32_t>(m);
      best_cut = c;
      best_pushes = moves_[m].pushes;
    }
  }
  return best;
}

int32_t feature_space_search::open_bound(int32_t i) const {
  const int32_t b = store_.boxes(loaded_)[i];
  const int32_t own = floor_map_.label(store_.header(loaded_).player);
  int32_t seen[4], count = 0, bound = 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t l = floor_map_.label(b + dir_offset[d]);
    if (l == 0 || l == own || std::find(seen, seen + count, l) != seen + count) continue;
    seen[count++] = l;
    bound += floor_map_.region_size(l);
  }
  return bound;
}

int32_t feature_space_search::opened_cells(const move& m) {
  const int32_t b = store_.boxes(loaded_)[m.box];
  const int32_t own = floor_map_.label(store_.header(loaded_).player);
  floor_map_.lift(b);
  int32_t seen[4], count = 0, opened = 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t l = floor_map_.label(b + dir_offset[d]);
    if (l == 0 || l == own || std::find(seen, seen + count, l) != seen + count) continue;
    seen[count++] = l;
    // A cell of that region next to the box's old one, other than its new one: the region
    // joins the player's when that cell does.
    int32_t r = -1;
    for (int32_t e = 0; e < 4 && r < 0; ++e) {
      const int32_t c = b + dir_offset[e];
      if (c != m.to && floor_map_.label(c) == l) r = c;
    }
    if (r >= 0 && floor_map_.together(m.to, r, m.zone))
      opened += floor_map_.region_size(l) - (floor_map_.label(m.to) == l ? 1 : 0);
  }
  return opened;
}

bool feature_space_search::generate_advised_candidates(uint32_t p) {
  begin_moves(p);
  const int32_t n = f_.box_count();
  const uint16_t* boxes = store_.boxes(p);
  std::vector<uint8_t>& walked = walked_;
  walked.assign(static_cast<size_t>(n), 0);
  std::vector<std::pair<uint32_t, uint32_t>>& range = box_moves_;
  range.assign(static_cast<size_t>(n), {0, 0});
  auto walk = [&](int32_t i) {
    if (walked[static_cast<size_t>(i)]) return;
    walked[static_cast<size_t>(i)] = 1;
    const auto first = static_cast<uint32_t>(moves_.size());
    walk_box(i);
    range[static_cast<size_t>(i)] = {first, static_cast<uint32_t>(moves_.size())};
  };
  // Walks the boxes of `order` (a lower bound on what each can reach, the box) from the
  // least bound while one can still beat `best` by value(move), less being better, and
  // returns the best reached. The advisors take the first of equal moves in the boxes'
  // order, so a box that could at best tie comes too late once the best's box is before it.
  auto walk_by_bound = [&](std::vector<std::pair<int32_t, int32_t>>& order, int32_t best, auto value) {
    std::sort(order.begin(), order.end());
    int32_t best_box = n;
    for (const auto& [lower, i] : order) {
      if (lower > best || (lower == best && i > best_box)) break;
      walk(i);
      for (uint32_t m = range[static_cast<size_t>(i)].first; m < range[static_cast<size_t>(i)].second; ++m) {
        const int32_t v = value(moves_[m]);
        if (v < best) {
          best = v;
          best_box = i;
        } else if (v == best && best_box < n) {
          best_box = std::min(best_box, i);
        }
      }
    }
    return best;
  };
  bool joins = false;  // the connectivity advisor has a move
  if (config_.advisors & ADVISOR_CONNECTIVITY) {
    // Only a box between two regions can join them, and one between d regions leaves at
    // least d - 1 fewer: boxes are walked by that bound while it can still beat the best.
    std::vector<std::pair<int32_t, int32_t>>& order = candidates_;
    order.clear();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t d = regions_around(boxes[i]);
      if (d >= 2) order.emplace_back(loaded_regions_ - d + 1, i);
    }
    joins = walk_by_bound(order, loaded_regions_, [](const move& m) { return m.regions; }) < loaded_regions_;
  }
  if ((config_.advisors & ADVISOR_ROOMS) && maps_.passages > 0)
    for (int32_t i = 0; i < n; ++i)
      if (maps_.passage[boxes[i]] >= 0) walk(i);
  if ((config_.advisors & ADVISOR_OUT_OF_PLAN) && !maps_.out_of_plan.empty()) {
    const uint8_t* row = maps_.out_of_plan_row(packed_prefix(plan_, board_.data()), f_.cells);
    for (int32_t i = 0; i < n; ++i)
      if (row[boxes[i]]) walk(i);
  }
  if (config_.advisors & ADVISOR_CLEAR_WAY) {
    way_found_ = clear_way_.find(board_.data());
    way_found_for_ = p;
    if (way_found_)
      for (const int32_t c : clear_way_.blockers())
        walk(static_cast<int32_t>(std::lower_bound(boxes, boxes + n, c) - boxes));
  }
  if (config_.advisors & ADVISOR_HOTSPOT) {
    // The hottest box that can go where it shuts off fewer goals: boxes walked from the
    // hottest until one can.
    hot_boxes(hot_order_);
    for (const auto& [minus_cut, i] : hot_order_) {
      walk(i);
      if (hot_move(-minus_cut, range[static_cast<size_t>(i)].first, range[static_cast<size_t>(i)].second) >= 0) break;
    }
  }
  if ((config_.advisors & ADVISOR_OPENER) && !joins) {
    // A move opens at most the floor of the regions its box touches besides the player's.
    std::vector<std::pair<int32_t, int32_t>>& order = candidates_;
    order.clear();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t bound = open_bound(i);
      if (bound >= OPENED_ENOUGH) order.emplace_back(-bound, i);
    }
    walk_by_bound(order, 1 - OPENED_ENOUGH, [this](const move& m) { return -opened_cells(m); });
  }
  if (config_.advisors & ADVISOR_PACKING) {
    // The empty goals in the plan's order (with the partial order, the ready ones first): the
    // first that a walked box reaches is the one the advisor takes. A box off the goals goes
    // before one on a goal, then the fewest pushes: boxes are walked by the pushes they would
    // need with the others standing (the player anywhere), and those that need more than the
    // best found cannot win.
    std::vector<std::pair<int32_t, int32_t>>& order = candidates_;
    std::vector<std::pair<int32_t, int32_t>>& reaching = reaching_;
    if (config_.partial_plan) mark_ready_goals();
    bool reached = false;
    for (int32_t pass = 0; pass < (config_.partial_plan ? 2 : 1) && !reached; ++pass)
      for (const int32_t g : plan_.fill_order) {
        if (board_[g] != CELL_FLOOR) continue;
        if (config_.partial_plan && (ready_cell_[static_cast<size_t>(g)] != 0) != (pass == 0)) continue;
        boxes_reaching(g, reaching);
        for (int32_t on_goal = 0; on_goal < 2 && !reached; ++on_goal) {
          order.clear();
          for (const auto& [lower, i] : reaching)
            if ((f_.goal_index[boxes[i]] >= 0) == (on_goal != 0)) order.emplace_back(lower, i);
          reached = walk_by_bound(order, INT32_MAX, [g](const move& m) { return m.to == g ? m.pushes : INT32_MAX; }) !=
                    INT32_MAX;
        }
        if (reached) break;
      }
  }
  // The walked boxes' moves in the order a whole generation gives them, so that the
  // advisors choose as they would among all moves.
  // Each walked box's moves lie together, in walk order: laying the ranges out by box is the
  // stable sort by box, without its buffer.
  sorted_moves_.clear();
  for (int32_t i = 0; i < n; ++i)
    sorted_moves_.insert(sorted_moves_.end(), moves_.begin() + range[static_cast<size_t>(i)].first,
                         moves_.begin() + range[static_cast<size_t>(i)].second);
  moves_.swap(sorted_moves_);
  for (int32_t i = 0; i < n; ++i)
    if (!walked[static_cast<size_t>(i)] && pushable(boxes[i])) return true;
  return false;
}

void feature_space_search::choose_advised() {
  advised_.clear();
  advised_by_.clear();
  if (moves_.empty()) return;
  const uint16_t* boxes = store_.boxes(loaded_);
  // Each move once, with the advisors that propose it.
  auto advise = [&](int32_t m, uint32_t advisor) {
    if (m < 0) return;
    const auto at = std::find(advised_.begin(), advised_.end(), m);
    if (at != advised_.end()) {
      advised_by_[static_cast<size_t>(at - advised_.begin())] |= advisor;
      return;
    }
    advised_.push_back(m);
    advised_by_.push_back(advisor);
  };
  if (config_.advisors & ADVISOR_PACKING) {
    // A box onto the empty goal that comes first in the plan's order (the plan's next one
    // when it can be reached; with the partial order, a ready goal before any other): one off
    // the goals before one that leaves a goal, then the one of fewest pushes.
    int32_t best = -1;
    int32_t best_rank = INT32_MAX;
    bool best_from_goal = true;
    int32_t best_pushes = INT32_MAX;
    if (config_.partial_plan) mark_ready_goals();
    for (size_t m = 0; m < moves_.size(); ++m) {
      int32_t rank = plan_.rank[static_cast<size_t>(moves_[m].to)];
      if (rank >= 0 && config_.partial_plan && !ready_cell_[static_cast<size_t>(moves_[m].to)])
        rank += precedence_.goals;
      // A box walked round back onto its own goal fills nothing.
      if (rank < 0 || rank > best_rank || moves_[m].to == boxes[moves_[m].box]) continue;
      const bool from_goal = f_.goal_index[boxes[moves_[m].box]] >= 0;
      if (rank == best_rank &&
          (from_goal > best_from_goal || (from_goal == best_from_goal && moves_[m].pushes >= best_pushes)))
        continue;
      best = static_cast<int32_t>(m);
      best_rank = rank;
      best_from_goal = from_goal;
      best_pushes = moves_[m].pushes;
    }
    advise(best, ADVISOR_PACKING);
  }
  bool joins = false;
  if (config_.advisors & ADVISOR_CONNECTIVITY) {
    // The move that leaves the fewest regions of floor, when fewer than now.
    int32_t best = -1;
    int32_t best_regions = loaded_regions_;
    for (size_t m = 0; m < moves_.size(); ++m)
      if (moves_[m].regions < best_regions) {
        best_regions = moves_[m].regions;
        best = static_cast<int32_t>(m);
      }
    advise(best, ADVISOR_CONNECTIVITY);
    joins = best >= 0;
  }
  if ((config_.advisors & ADVISOR_ROOMS) && maps_.passages > 0) {
    // A box out of a passage it blocks alone, onto floor of a room.
    for (size_t m = 0; m < moves_.size(); ++m) {
      const int32_t from = boxes[moves_[m].box];
      const int32_t p = maps_.passage[static_cast<size_t>(from)];
      if (p < 0 || maps_.passage[static_cast<size_t>(moves_[m].to)] >= 0) continue;
      bool alone = true;
      for (int32_t i = 0; i < f_.box_count() && alone; ++i)
        alone = boxes[i] == from || maps_.passage[boxes[i]] != p;
      if (alone) {
        advise(static_cast<int32_t>(m), ADVISOR_ROOMS);
        break;
      }
    }
  }
  if ((config_.advisors & ADVISOR_OUT_OF_PLAN) && !maps_.out_of_plan.empty()) {
    // A box the plan is about to shut in, out to where it can still reach a goal left.
    const uint8_t* row = maps_.out_of_plan_row(packed_prefix(plan_, board_.data()), f_.cells);
    for (size_t m = 0; m < moves_.size(); ++m)
      if (row[boxes[moves_[m].box]] && !row[moves_[m].to]) {
        advise(static_cast<int32_t>(m), ADVISOR_OUT_OF_PLAN);
        break;
      }
  }
  if (config_.advisors & ADVISOR_CLEAR_WAY) {
    // The box on a goal nearest the travelling box along its way, off the way by the
    // fewest pushes; when it cannot leave the way, the next.
    if (way_found_for_ != loaded_) {
      way_found_ = clear_way_.find(board_.data());
      way_found_for_ = loaded_;
    }
    if (way_found_)
      for (const int32_t c : clear_way_.blockers()) {
        int32_t best = -1;
        for (size_t m = 0; m < moves_.size(); ++m)
          if (boxes[moves_[m].box] == c && !clear_way_.on_way(moves_[m].to) &&
              (best < 0 || moves_[m].pushes < moves_[static_cast<size_t>(best)].pushes))
            best = static_cast<int32_t>(m);
        if (best >= 0) {
          advise(best, ADVISOR_CLEAR_WAY);
          break;
        }
      }
  }
  if (config_.advisors & ADVISOR_HOTSPOT) {
    // The box that shuts off the most empty goals (the first of equals) that can go where
    // it shuts off fewer, to where it shuts off the fewest, by the fewest pushes.
    hot_boxes(hot_order_);
    for (const auto& [minus_cut, i] : hot_order_) {
      const auto [first, last] = std::equal_range(moves_.begin(), moves_.end(), i, by_box{});
      const int32_t m = hot_move(-minus_cut, static_cast<uint32_t>(first - moves_.begin()),
                                 static_cast<uint32_t>(last - moves_.begin()));
      if (m >= 0) {
        advise(m, ADVISOR_HOTSPOT);
        break;
      }
    }
  }
  if ((config_.advisors & ADVISOR_OPENER) && !joins) {
    // When no move joins regions: the move that lets the player onto the most floor he
    // cannot reach now (trading it for less elsewhere), when that is more than a pocket.
    int32_t best = -1;
    int32_t best_opened = OPENED_ENOUGH - 1;
    for (size_t m = 0; m < moves_.size(); ++m) {
      if (open_bound(moves_[m].box) <= best_opened) continue;
      const int32_t opened = opened_cells(moves_[m]);
      if (opened > best_opened) {
        best_opened = opened;
        best = static_cast<int32_t>(m);
      }
    }
    advise(best, ADVISOR_OPENER);
  }
  counts_.advised += advised_.size();
}

int32_t feature_space_search::make_child(uint32_t parent, const move& m, int32_t weight) {
  ++counts_.children;
  const position_header& ph = store_.header(parent);
  const uint16_t* boxes = store_.boxes(parent);
  const int32_t from = boxes[m.box];
  const int32_t to = m.to;
  int32_t result = STATUS_OK;
  board_[from] = CELL_FLOOR;
  board_[to] = CELL_BOX;
  const int32_t on_goals = boxes_on_goals_ - (f_.goal_index[from] >= 0 ? 1 : 0) + (f_.goal_index[to] >= 0 ? 1 : 0);
  if (on_goals < min_on_goals_) {
    ++counts_.capped;
  } else if (freezes_off_goal(board_.data(), to)) {
    ++counts_.frozen;
  } else {
    // The child's boxes, still in increasing order.
    const int32_t n = f_.box_count();
    int32_t j = 0;
    for (int32_t i = 0; i < n; ++i)
      if (i != m.box) child_boxes_[static_cast<size_t>(j++)] = boxes[i];
    int32_t at = n - 1;
    while (at > 0 && child_boxes_[static_cast<size_t>(at - 1)] > to) {
      child_boxes_[static_cast<size_t>(at)] = child_boxes_[static_cast<size_t>(at - 1)];
      --at;
    }
    child_boxes_[static_cast<size_t>(at)] = static_cast<uint16_t>(to);
    const uint64_t hash = ph.box_hash ^ position_store::cell_key(from) ^ position_store::cell_key(to);
    const int32_t zone = m.zone;
    const int32_t regions = m.regions;
    if (store_.find(child_boxes_.data(), hash, zone) != NO_POSITION) {
      ++counts_.duplicates;
    } else if (!matching_.matches_moved(m.box, to)) {
      ++counts_.unmatched;
    } else if (!corral_.fences_nothing(board_.data(), to) && may_fence_corral(from, to, zone) &&
               corral_.dead(board_.data(), to, zone)) {
      ++counts_.corrals;
    } else {
      const feature_values v = evaluate(regions, child_boxes_.data());
      position_header h{hash, parent, weight, 0, static_cast<uint16_t>(from), static_cast<uint16_t>(to),
                        static_cast<uint16_t>(zone), static_cast<uint16_t>(zone)};
      h.cell = cell_for(v);
      if (lists_full()) {
        memory_full_ = true;
        result = STATUS_NO_SOLUTION;
      } else {
        const uint32_t p = store_.add(h, child_boxes_.data());
        if (p == NO_POSITION) {
          memory_full_ = true;
          result = STATUS_NO_SOLUTION;
        } else {
          ++counts_.positions;
          counts_.best_packing = std::max(counts_.best_packing, v.packing);
          if (on_goals == n) {
            solved_ = p;
            result = STATUS_SOLVED;
          } else {
            push_entry(h.cell, p, weight, 0);
          }
        }
      }
    }
  }
  board_[to] = CELL_FLOOR;
  board_[from] = CELL_BOX;
  return result;
}

int32_t feature_space_search::take_one_rest_move(const entry& e) {
  const uint32_t p = e.position;
  auto it = rest_lists_.find(p);
  if (it == rest_lists_.end()) {
    generate_moves(p);
    choose_advised();
    std::vector<uint8_t> advised(moves_.size(), 0);
    for (const int32_t a : advised_) advised[static_cast<size_t>(a)] = 1;
    if (rest_used_ + moves_.size() > rest_room_) {
      memory_full_ = true;
      return STATUS_NO_SOLUTION;
    }
    rest_list list{static_cast<uint32_t>(rest_used_), 0, 0};
    for (size_t m = 0; m < moves_.size(); ++m) {
      if (advised[m]) continue;
      const move& x = moves_[m];
      rest_pool_[rest_used_++] = stored_move{static_cast<uint16_t>(x.box), static_cast<uint16_t>(x.to),
                                             static_cast<uint16_t>(x.zone), static_cast<uint16_t>(x.regions)};
      ++list.count;
    }
    if (list.count == 0) return NOTHING_TAKEN;
    // Onto a goal first, then the moves that leave fewer regions of floor; equals keep their
    // order. A counting sort over the few keys a list holds, with no buffer of its own.
    stored_move* const first = rest_pool_ + list.offset;
    int32_t low = INT32_MAX, high = 0;
    for (uint32_t j = 0; j < list.count; ++j) {
      low = std::min(low, static_cast<int32_t>(first[j].regions));
      high = std::max(high, static_cast<int32_t>(first[j].regions));
    }
    const int32_t span = high - low + 1;
    auto key = [&](const stored_move& a) {
      return static_cast<size_t>((f_.goal_index[a.to] >= 0 ? 0 : span) + a.regions - low);
    };
    std::vector<uint32_t>& start = key_start_;
    start.assign(static_cast<size_t>(2 * span) + 1, 0);
    for (uint32_t j = 0; j < list.count; ++j) ++start[key(first[j]) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    sorted_rest_.resize(list.count);
    for (uint32_t j = 0; j < list.count; ++j) sorted_rest_[start[key(first[j])]++] = first[j];
    std::copy(sorted_rest_.begin(), sorted_rest_.end(), first);
    queued_bytes_ += sizeof(stored_move) * list.count;
    it = rest_lists_.emplace(p, list).first;
  } else {
    load(p);
  }
  matching_.set_base(store_.boxes(p));
  rest_list& list = it->second;
  // The next move that makes a position not yet stored.
  while (list.next < list.count) {
    const stored_move& s = rest_pool_[list.offset + list.next++];
    const uint64_t before = counts_.positions;
    const int32_t r = make_child(p, move{s.box, s.to, s.zone, s.regions, 0}, e.weight);
    if (r != STATUS_OK) return r;
    if (counts_.positions != before) break;
  }
  if (list.next < list.count) {
    push_entry(store_.header(p).cell, p, e.weight, 1);
  } else {
    rest_lists_.erase(it);
  }
  return STATUS_OK;
}

int32_t feature_space_search::process(const entry& e) {
  const uint32_t p = e.position;
  if (e.rest != 0 && config_.one_move_per_pick) {
    const int32_t r = take_one_rest_move(e);
    if (r != NOTHING_TAKEN) ++counts_.picks;
    return r;
  }
  ++counts_.picks;
  if (e.rest == 0) {
    // When the other moves are taken one at a time later, only the boxes an advisor might
    // move are walked now.
    bool unwalked = false;
    if (config_.one_move_per_pick) {
      unwalked = generate_advised_candidates(p);
    } else {
      generate_moves(p);
    }
    // The children differ from it by one box: each is matched from its matching.
    matching_.set_base(store_.boxes(p));
    choose_advised();
    for (const int32_t a : advised_) {
      const int32_t r = make_child(p, moves_[static_cast<size_t>(a)], e.weight);
      if (r != STATUS_OK) return r;
    }
    if (unwalked || moves_.size() > advised_.size()) push_entry(store_.header(p).cell, p, e.weight + 1, 1);
    return STATUS_OK;
  }
  generate_moves(p);
  matching_.set_base(store_.boxes(p));
  for (const move& m : moves_) {
    if (search_must_stop()) return STATUS_STOPPED;
    const int32_t r = make_child(p, m, e.weight);
    if (r != STATUS_OK) return r;
  }
  return STATUS_OK;
}

int32_t feature_space_search::run(uint64_t pause_at) {
  const int32_t status = run_loop(pause_at);
  counts_.corral_searches = corral_.searches();
  return status;
}

int32_t feature_space_search::run_loop(uint64_t pause_at) {
  if (!started_) {
    started_ = true;
    if (!store_.ready()) return STATUS_NO_SOLUTION;
    bool solved = true;
    for (const int32_t c : f_.start_boxes) solved = solved && f_.goal_index[static_cast<size_t>(c)] >= 0;
    if (solved) return STATUS_SOLVED;
    // The start position.
    std::vector<uint16_t> start(f_.start_boxes.begin(), f_.start_boxes.end());
    uint64_t hash = 0;
    for (const int32_t c : f_.start_boxes) hash ^= position_store::cell_key(c);
    for (const int32_t c : f_.start_boxes) board_[c] = CELL_BOX;
    int32_t zone;
    const int32_t regions = floor_regions(f_, board_.data(), f_.player, mark_, &zone);
    const feature_values v = evaluate(regions, start.data());
    for (const int32_t c : f_.start_boxes) board_[c] = CELL_FLOOR;
    position_header h{hash, NO_POSITION, 0, 0, 0, 0, static_cast<uint16_t>(f_.player), static_cast<uint16_t>(zone)};
    h.cell = cell_for(v);
    const uint32_t root = store_.add(h, start.data());
    ++counts_.positions;
    counts_.best_packing = v.packing;
    push_entry(h.cell, root, 0, 0);
    ++counts_.cycles;
  }
  if (ended_ != STATUS_OK) return ended_;

  const int64_t limit = config_.node_limit > 0 ? config_.node_limit : INT64_MAX;
  for (;;) {
    // A pass over the cells, from where a pause left it.
    for (uint32_t c = next_cell_; c < cell_lists_.size(); ++c) {
      std::vector<entry>& list = cell_lists_[c];
      if (list.empty()) continue;
      pass_found_ = true;
      if (search_must_stop()) {
        next_cell_ = c;
        return STATUS_STOPPED;
      }
      int32_t r = NOTHING_TAKEN;
      while (r == NOTHING_TAKEN && !cell_lists_[c].empty()) {
        // The cell's list may move as the children are filed.
        std::vector<entry>& taken = cell_lists_[c];
        std::pop_heap(taken.begin(), taken.end(), entry_after{config_.newest_first != 0});
        const entry e = taken.back();
        taken.pop_back();
        r = process(e);
      }
      if (r != STATUS_OK && r != NOTHING_TAKEN) return ended_ = r;
      if (static_cast<int64_t>(counts_.positions) >= limit) return ended_ = STATUS_NO_SOLUTION;
      if (counts_.positions >= pause_at) {
        next_cell_ = c + 1;
        return SEARCH_PAUSED;
      }
    }
    counts_.corral_searches = corral_.searches();
    if (on_cycle) on_cycle(*this);
    if (!pass_found_) return ended_ = STATUS_NO_SOLUTION;
    next_cell_ = 0;
    pass_found_ = false;
    ++counts_.cycles;
  }
}

std::vector<box_move> feature_space_search::solution() const {
  std::vector<box_move> path;
  for (uint32_t p = solved_; p != NO_POSITION; p = store_.header(p).parent) {
    const position_header& h = store_.header(p);
    if (h.parent == NO_POSITION) break;
    path.push_back(box_move{h.from, h.to, h.player});
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace feature_search
