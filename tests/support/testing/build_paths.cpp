/*
 * Turns three build macros into string constants, exported through the header's extern
 * declarations.
 */
#include "testing/build_paths.h"

namespace orv::test::build {
const char* const sourceDir = ORV_TREE_SOURCE_DIR;
const char* const binaryDir = ORV_TREE_BINARY_DIR;
const char* const shareDir = ORV_TREE_SHARE_DIR;
} // namespace orv::test::build
