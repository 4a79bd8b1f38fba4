// Where this build's source tree, build tree and support folder lie, for the
// tests. The paths are compiled into one small library of the build, so that
// the tests' own objects do not depend on where the tree was checked out and
// a compiler cache can share them between checkouts.
#pragma once

namespace orv::test::build {
extern const char* const sourceDir;
extern const char* const binaryDir;
extern const char* const shareDir;
} // namespace orv::test::build

#define ORV_SOURCE_DIR (::orv::test::build::sourceDir)
#define ORV_BINARY_DIR (::orv::test::build::binaryDir)
#define ORV_SHARE_DIR (::orv::test::build::shareDir)
