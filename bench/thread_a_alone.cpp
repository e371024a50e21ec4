// pushsolve with thread A alone, in configuration K: the whole program otherwise, so that
// the collection runner can measure a configuration by itself. -set changes one field of
// the chosen configuration (after -config, whatever the order), to measure a variant
// before it has a place in the table.
//   thread_a_alone [-config K] [-set FIELD=VALUE]... -in LEVEL -out SOLUTION [-time S] ...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run/runs/command_line.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/forward_config.h"

namespace {

bool set_field(thread_a::forward_config& c, const std::string& field, long value) {
  const auto v = static_cast<int32_t>(value);
  if (field == "side_turns") c.side_turns = v;
  else if (field == "target_node_limit") c.target_node_limit = v;
  else if (field == "target_restarts") c.target_restarts = v;
  else if (field == "eval_node_limit") c.eval_node_limit = v;
  else if (field == "eval_budget_plan") c.eval_budget_plan = v;
  else if (field == "eval_budget_single") c.eval_budget_single = v;
  else if (field == "order_seed") c.order_seed = static_cast<uint32_t>(value);
  else if (field == "order_whole") c.order_whole = v;
  else if (field == "phase_one_share") c.phase_one_share = v;
  else if (field == "plan_second_pass") c.plan_second_pass = v;
  else if (field == "step_backs") c.step_backs = v;
  else if (field == "step_back_depth") c.step_back_depth = v;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  std::vector<std::string> sets;
  int32_t config = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "-config") == 0 && i + 1 < argc) {
      config = std::atoi(argv[++i]);
      continue;
    }
    if (std::strcmp(argv[i], "-set") == 0 && i + 1 < argc) {
      sets.emplace_back(argv[++i]);
      continue;
    }
    rest.push_back(argv[i]);
  }
  thread_a::select_forward_config(config);
  thread_a::forward_config c = thread_a::forward_configuration;
  for (const std::string& s : sets) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || !set_field(c, s.substr(0, eq), std::atol(s.c_str() + eq + 1))) {
      std::fprintf(stderr, "-set %s: no such field (FIELD=VALUE)\n", s.c_str());
      return 3;
    }
  }
  thread_a::use_forward_config(c);
  return run_program_with(static_cast<int>(rest.size()), rest.data(), THREAD_A);
}
