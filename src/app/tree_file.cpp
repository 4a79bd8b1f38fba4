/*
 * Turns indented text into a flat node list whose levels encode the tree: loadTreeFile reads the
 * whole file and parseTreeFile checks each line's depth against the node before it.
 */
#include "app/tree_file.h"

#include "paradox/cp1252.h"

#include <fstream>
#include <iterator>

namespace orv::app {

namespace {

std::string invalidLevel(int level, const std::string& caption)
{
    return "Invalid level (" + std::to_string(level) + ") for item \"" + caption + "\"";
}

} // namespace

TreeFile parseTreeFile(std::string_view bytes)
{
    TreeFile result;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        const bool lastLine = end == std::string_view::npos;
        std::string_view line = bytes.substr(pos, lastLine ? std::string_view::npos : end - pos);
        // A final newline adds no node, since pos then equals the size and the loop ends; an empty
        // line in between becomes a node with an empty caption at depth 0.
        pos = lastLine ? bytes.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // One tab or one blank counts as one level.
        int depth = 0;
        while (static_cast<size_t>(depth) < line.size() && (line[depth] == '\t' || line[depth] == ' '))
            ++depth;
        TreeNode node{0, paradox::cp1252ToUtf8(line.substr(depth))};

        if (result.nodes.empty()) {
            node.level = 0;
        } else {
            const int previous = result.nodes.back().level;
            // After a node at level 1, depths 0 to 2 pass and depth 3 stops the load.
            if (depth > previous + 1) {
                result.error = invalidLevel(depth, node.caption);
                return result;
            }
            node.level = depth;
        }
        result.nodes.push_back(std::move(node));
    }
    return result;
}

TreeFile loadTreeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        TreeFile failed;
        failed.error = "Não foi possível abrir o arquivo " + path + ".";
        return failed;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseTreeFile(bytes);
}

std::string treeFileName(std::string_view formType) { return "menublocos" + std::string(formType) + ".txt"; }

} // namespace orv::app
