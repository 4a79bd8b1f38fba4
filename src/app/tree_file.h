// The block tree files (menublocosH.txt, menublocosD.txt, menublocosS.txt):
// one node per line, Windows-1252, the leading tabs or blanks giving the
// level. Reading them is kept apart from the tree widget so that the level
// rules can be tested on their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

struct TreeNode {
    int level = 0;       // 0 = top level
    std::string caption; // UTF-8, trailing blanks kept
};

struct TreeFile {
    std::vector<TreeNode> nodes;      // in file order (= the tree's index order)
    std::optional<std::string> error; // set when loading stopped; nodes read so far stay
};

// Parses the bytes of a tree file. The first line is a top-level node
// whatever its indent; each later line is a sibling of the node before it
// (same indent), its child (one deeper), or a sibling of that node's
// ancestor at the line's indent (shallower). A line more than one level
// deeper stops the loading with "Invalid level (%d) for item "%s"".
TreeFile parseTreeFile(std::string_view bytes);

// Reads and parses a file; a file that cannot be read gives an error and no nodes.
TreeFile loadTreeFile(const std::string& path);

// "menublocos" + form type + ".txt".
std::string treeFileName(std::string_view formType);

} // namespace orv::app
