#include "feature_search/search_config.h"

namespace feature_search {

namespace {

search_config table_entry(int32_t k) {
  search_config c;
  c.id = k;
  return c;
}

}  // namespace

search_config configuration(int32_t k) {
  if (k < 0) k = 0;
  return table_entry(k % SEARCH_CONFIG_COUNT);
}

}  // namespace feature_search
