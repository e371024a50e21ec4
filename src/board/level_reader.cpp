#include "board/board_model.h"
// STUB: to be replaced by the level reader.
int32_t read_level() { return 0; }
