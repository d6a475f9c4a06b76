// Saving never changes what was read: a written project, or a written species-tree file,
// reads back to the same trees, names and costs.
#include "Errors.h"
#include "ProjectTestSupport.h"
#include "ReconcileProject.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

/// The trees of a profile as a user sees them: "name = description with taxon names".
std::vector<std::string> NamedTrees(Profile& profile) {
    std::vector<std::string> trees;
    for (int i = 0; i < profile.GetNumTrees(); ++i) {
        Tree t;
        EXPECT_EQ(profile.GetIthTree(i, t), 0);
        std::ostringstream os;
        os << profile.GetIthTreeName(i) << " = ";
        t.WritePHYLIP(os);
        trees.push_back(os.str());
    }
    return trees;
}

/// The cost of every stored species tree under the project's criterion.
std::vector<int> CostsOf(ReconcileProject& project) {
    return project.CostStoredSpeciesTrees().costs;
}

/// A project read back from the text that project writes.
void ReadBack(ReconcileProject& project, ReconcileProject& back) {
    const int code = readText(back, written(project));
    ASSERT_EQ(code, 0) << GetErrorMsg(code) << "\n" << written(project);
}

} // namespace

TEST(ProjectRoundTrip, TreesReadThroughAnyTranslateTableAreSavedAsRead) {
    // Tokens in another order than the labels, and words in place of numbers.
    for (const char* file : {"translate_permuted.qnl", "translate_words.qnl"}) {
        SCOPED_TRACE(file);
        ReconcileProject first;
        ASSERT_EQ(first.Read(AnalysisData(file).c_str()), 0);
        const std::vector<std::string> trees = NamedTrees(*first.GetHostProfile());
        ASSERT_EQ(trees.size(), 2u);
        EXPECT_EQ(trees[0], "fits = ((A,B),(C,D))");
        EXPECT_EQ(CostsOf(first)[0], 0);

        ReconcileProject second;
        ReadBack(first, second);
        EXPECT_EQ(NamedTrees(*second.GetHostProfile()), trees);
        EXPECT_EQ(CostsOf(second), CostsOf(first));
        // Saving again changes nothing either.
        EXPECT_EQ(withoutDateLine(written(second)), withoutDateLine(written(first)));
    }
}

TEST(ProjectRoundTrip, SavedSpeciesTreeFilesReadBackAsTheTreesSaved) {
    for (const char* file : {"translate_permuted.qnl", "translate_words.qnl", "good.qnl"}) {
        SCOPED_TRACE(file);
        ReconcileProject project;
        ASSERT_EQ(project.Read(AnalysisData(file).c_str()), 0);
        std::ostringstream saved;
        ASSERT_TRUE(project.SaveHostTrees(saved));

        Profile back;
        std::istringstream in(saved.str());
        const int code = back.Import(&in, "saved.tre", Profile::kImportNEXUS);
        ASSERT_EQ(code, 0) << GetErrorMsg(code) << "\n" << saved.str();
        EXPECT_EQ(NamedTrees(back), NamedTrees(*project.GetHostProfile()));
    }
}

TEST(ProjectRoundTrip, TreeNamesAreSavedWhole) {
    const std::string text = "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX = 3; TAXLABELS A B C; END;\n"
                             "BEGIN DISTRIBUTION; NTAX = 3; RANGE a: A, b: B, c: C;\n"
                             "\tTREE 'gene tree, first guess' = ((a,b),c); END;\n"
                             "BEGIN TREES;\n"
                             "\tTREE 'best tree from the long analysis run 1' = ((A,B),C);\n"
                             "\tTREE 'best tree from the long analysis run 2' = ((A,C),B);\n"
                             "\tTREE 'Bob''s [tree]' = ((B,C),A);\n"
                             "\tTREE under_scores = ((A,B),C);\n"
                             "END;\n";
    ReconcileProject first;
    ASSERT_EQ(readText(first, text), 0);
    ReconcileProject second;
    ReadBack(first, second);
    const std::vector<std::string> trees = NamedTrees(*second.GetHostProfile());
    EXPECT_EQ(trees, NamedTrees(*first.GetHostProfile()));
    ASSERT_EQ(trees.size(), 4u);
    EXPECT_EQ(trees[1], "best tree from the long analysis run 2 = (B,(A,C))");
    EXPECT_EQ(trees[2], "Bob's [tree] = (A,(B,C))");
    EXPECT_EQ(trees[3], "under_scores = (C,(A,B))");
    EXPECT_EQ(second.GetIthBlock(0)->GetIthTreeName(0), "gene tree, first guess");
}
