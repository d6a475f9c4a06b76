// Tree files read from text, and trees written back, for the study tests.
#ifndef QNL_TESTS_STUDY_PLAINTREETEXTS_H
#define QNL_TESTS_STUDY_PLAINTREETEXTS_H

#include "study/PlainTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Every tree of a tree file's text; a failure, with the reader's message, when it does not
/// read.
inline std::vector<PlainTree> ReadTrees(const std::string& text) {
    std::vector<PlainTree> trees;
    std::string error;
    EXPECT_TRUE(ReadTreeFile(text, trees, error)) << error;
    return trees;
}

/// Newick text of tree, its nodes named as read.
inline std::string NewickOf(const PlainTree& tree) {
    return tree.Newick([&tree](int n) { return tree.nodes[static_cast<std::size_t>(n)].name; });
}

#endif
