/*
 * Defines the one macro_walk object that the header's users share.
 */
#include "plan/macro_walk.h"

macro_walk_scratch macro_walk;
