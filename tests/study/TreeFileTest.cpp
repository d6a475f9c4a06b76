// Tree files as biologists have them: Newick with comments, NHX tags, labels and several
// trees; NEXUS with several TREES blocks; PhyloXML. Every tree is read, or the file is
// refused with the place of the fault.
#include "PlainTreeTexts.h"
#include "study/PlainTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QNL_TEST_DATA) + "/study/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const PlainTree::Node* Leaf(const PlainTree& tree, const std::string& name) {
    for (const PlainTree::Node& node : tree.nodes)
        if (node.IsLeaf() && node.name == name) return &node;
    return nullptr;
}

TEST(TreeFile, CommentsAreNeverNamesAndMarkRootingAndWeight) {
    const std::vector<PlainTree> trees = ReadTrees(Fixture("commented.nwk"));
    ASSERT_EQ(trees.size(), 2u);
    // "A_1[&support=90]" is gene A_1; a comment between name and length is passed over.
    EXPECT_EQ(NewickOf(trees[0]), "((Homo_sapiens_HBB:0.1,Pan_troglodytes_HBB:0.1)95:0.05,"
                                  "Gorilla_gorilla_HBB:0.2)");
    EXPECT_EQ(trees[0].rooted, std::optional<bool>(true));
    EXPECT_EQ(trees[0].weight, std::optional<double>(0.25));
    EXPECT_EQ(trees[0].line, 2);
    EXPECT_EQ(trees[1].rooted, std::optional<bool>(false));
    EXPECT_EQ(trees[1].weight, std::optional<double>(0.5)); // PAUP's [&W 1/2]
    EXPECT_EQ(trees[1].line, 3);
}

TEST(TreeFile, LabelsAfterParenthesesAreReadWhateverTheyHold) {
    struct Case {
        const char* text;
        const char* written; // as the project gets it back
    };
    const Case cases[] = {
        {"((A,B)95,C);", "((A,B)95,C)"},
        {"((A,B)-1,C);", "((A,B)'-1',C)"}, // a negative number is a label
        {"((A,B)0.87:0.1,C:0.2);", "((A,B)0.87:0.1,C:0.2)"},
        {"((A,B)'Homo plus',C)root;", "((A,B)Homo_plus,C)root"},
        {"((A,B)[&&NHX:B=77],C);", "((A,B)77,C)"}, // an NHX support value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<PlainTree> trees = ReadTrees(c.text);
        ASSERT_EQ(trees.size(), 1u);
        EXPECT_EQ(NewickOf(trees[0]), c.written);
    }
}

TEST(TreeFile, NhxSpeciesTagsGiveEachGeneItsSpecies) {
    const std::vector<PlainTree> trees = ReadTrees(Fixture("ensembl_hbb.nhx"));
    ASSERT_EQ(trees.size(), 1u);
    ASSERT_NE(Leaf(trees[0], "HBB_HUMAN"), nullptr);
    EXPECT_EQ(Leaf(trees[0], "HBB_HUMAN")->species, "Homo sapiens");
    EXPECT_EQ(Leaf(trees[0], "HBD_MACMU")->species, "Macaca mulatta");
    EXPECT_FLOAT_EQ(Leaf(trees[0], "HBD_MACMU")->length, 0.05f);
    EXPECT_EQ(trees[0].Leaves().size(), 7u);
}

TEST(TreeFile, EveryTreeOfAFileIsReadWithItsName) {
    const std::vector<PlainTree> trees = ReadTrees(Fixture("named_trees.nwk"));
    ASSERT_EQ(trees.size(), 3u);
    EXPECT_EQ(trees[0].name, "HBA");
    EXPECT_EQ(trees[1].name, "HBB family");
    EXPECT_EQ(trees[2].name, "");
    EXPECT_EQ(trees[2].line, 4);
}

// Each text here made qnl new keep the first tree and say nothing of the rest; now the file
// is refused, and the message names the tree, line and column.
TEST(TreeFile, AnythingButTreesBetweenTreesRefusesTheFile) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"(A,B);;", "tree 2, line 1, column 7: an empty tree"},
        {"(A,B);\n;\n(C,D);", "tree 2, line 2, column 1: an empty tree"},
        {"(A,B);\n#\n(C,D);", "tree 2, line 2, column 1: \"#\""},
        {"(A,B);:(C,D);", "tree 2, line 1, column 7: unexpected \":\""},
        {"(A,B);,(C,D);", "tree 2, line 1, column 7: unexpected \",\""},
        {"(A,B);\n(C,D)", "tree 2, line 2, column 6: the text ends inside a tree"},
        {"(A,(B,C);", "tree 1, line 1, column 9: 1 \"(\" not closed"},
        {"(A,B));", "tree 1, line 1, column 6: \")\" without"},
        {"(A,,B);", "tree 1, line 1, column 4: a leaf without a name"},
        {"(A:1:2,B);", "tree 1, line 1, column 5: a second edge length"},
        {"(A:x,B);", "tree 1, line 1, column 4: \"x\" is no edge length"},
        {"(A[open,B);", "tree 1, line 1, column 3: a comment \"[\" is not closed"},
        {"[&WEIGHT=-2](A,B);", "tree 1, line 1, column 1: the tree weight \"-2\""},
        {"('A,B);", "tree 1, line 1, column 2: a quoted name is not closed"},
        {"(A\x01x,B);", "tree 1, line 1, column 3: a name holds the control character U+0001"},
        {"(A,\n B\xC3\x28);", "line 2, column 3: byte 0xC3 is not UTF-8"},
        {"(A,'B\tC');", "tree 1, line 1, column 6: a name holds the control character U+0009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PlainTree> trees;
        std::string error;
        EXPECT_FALSE(ReadTreeFile(c.text, trees, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(trees.empty());
    }
}

TEST(TreeFile, EveryTreesBlockOfANexusFileIsRead) {
    const std::vector<PlainTree> trees = ReadTrees(Fixture("two_blocks.nex"));
    ASSERT_EQ(trees.size(), 3u);
    EXPECT_EQ(trees[0].name, "opsin_lw");
    EXPECT_EQ(NewickOf(trees[0]), "(((Homo_sapiens_OPN1LW:0.1,Pan_troglodytes_OPN1LW:0.1)100:0.02,"
                                  "Gorilla_gorilla_OPN1LW:0.15)98:0.01,Pongo_abelii_OPN1LW:0.2)");
    EXPECT_EQ(trees[0].rooted, std::optional<bool>(true));
    // The second block's own table names its leaves; UTREE marks a tree unrooted.
    EXPECT_EQ(NewickOf(trees[1]),
              "(Homo_sapiens_OPN1MW,Macaca_mulatta_OPN1MW,Callithrix_jacchus_OPN1MW)");
    EXPECT_EQ(trees[1].rooted, std::optional<bool>(false));
    EXPECT_EQ(trees[2].weight, std::optional<double>(0.5));
    EXPECT_EQ(trees[2].line, 21);

    std::vector<PlainTree> none;
    std::string error;
    EXPECT_FALSE(ReadTreeFile("#NEXUS\nBEGIN TREES;\nTREE t = (A,B);\n", none, error));
    EXPECT_NE(error.find("the TREES block is not ended"), std::string::npos) << error;
    EXPECT_FALSE(
        ReadTreeFile("#NEXUS\nBEGIN TREES;\nTREE t = (A,B);\nTREE u = ;\nEND;", none, error));
    EXPECT_NE(error.find("line 4, column 10: an empty tree"), std::string::npos) << error;
    EXPECT_FALSE(ReadTreeFile("#NEXUS\nBEGIN TREES;\nTRANSLATE 1 a\x7F;\nTREE t = (1,2);\nEND;",
                              none, error));
    EXPECT_NE(error.find("line 3, column 14: a name holds the control character U+007F"),
              std::string::npos)
        << error;
}

TEST(TreeFile, PhyloXmlCladesGiveNamesLengthsSupportAndSpecies) {
    const std::vector<PlainTree> trees = ReadTrees(Fixture("hbb.xml"));
    ASSERT_EQ(trees.size(), 2u);
    const PlainTree& hbb = trees[0];
    EXPECT_EQ(hbb.name, "HBB");
    EXPECT_EQ(hbb.rooted, std::optional<bool>(true));
    // The support value is the label of its clade; a clade name labels a clade without one.
    EXPECT_EQ(NewickOf(hbb), "((HBB_HUMAN:0.01,HBB_PANTR:0.012)98:0.02,"
                             "(HBB_GORGO:0.01,HBB_PONAB:0.03)Ponginae:0.05)");
    ASSERT_NE(Leaf(hbb, "HBB_HUMAN"), nullptr);
    EXPECT_EQ(Leaf(hbb, "HBB_HUMAN")->species, "Homo sapiens");
    EXPECT_EQ(Leaf(hbb, "HBB_HUMAN")->speciesCode, "HUMAN");
    EXPECT_EQ(trees[1].rooted, std::optional<bool>(false));
    EXPECT_EQ(trees[1].Leaves().size(), 3u);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case refused[] = {
        {"<phyloxml><phylogeny><clade><clade><name>A</name></clade></phylogeny></phyloxml>",
         "line 1"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"aaaa\">]>\n<phyloxml/>",
         "line 2, column 1: a PhyloXML file has no DOCTYPE"},
        {"<html><body/></html>", "its first element is <html>"},
        {"<phyloxml><phylogeny><clade><clade/><clade><name>B</name></clade></clade>"
         "</phylogeny></phyloxml>",
         "a leaf clade without a name"},
        {"<phyloxml><phylogeny><clade branch_length=\"x\"/></phylogeny></phyloxml>",
         "branch_length \"x\" is no number"},
        {"<phyloxml><phylogeny><clade><clade><name>A&#x1;</name></clade></clade></phylogeny>"
         "</phyloxml>",
         "line 1"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        std::vector<PlainTree> none;
        std::string error;
        EXPECT_FALSE(ReadTreeFile(c.text, none, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Trees are read without recursion: a caterpillar deeper than any stack reads whole, as
// Newick and as PhyloXML.
TEST(TreeFile, DeepTreesReadWithoutRecursion) {
    constexpr int kDepth = 100000;
    std::string newick;
    for (int i = 0; i < kDepth; ++i)
        newick += "(g" + std::to_string(i) + ",";
    newick += "last" + std::string(kDepth, ')') + ";";
    std::vector<PlainTree> trees = ReadTrees(newick);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].Leaves().size(), static_cast<std::size_t>(kDepth) + 1);

    std::string xml = "<phyloxml><phylogeny>";
    constexpr int kXmlDepth = 5000;
    for (int i = 0; i < kXmlDepth; ++i)
        xml += "<clade><clade><name>g" + std::to_string(i) + "</name></clade>";
    xml += "<clade><name>last</name></clade>";
    for (int i = 0; i < kXmlDepth; ++i)
        xml += "</clade>";
    xml += "</phylogeny></phyloxml>";
    trees = ReadTrees(xml);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].Leaves().size(), static_cast<std::size_t>(kXmlDepth) + 1);
}

TEST(TreeFile, UnrootingAndRerootingCarrySupportWithItsEdge) {
    // Rooted ((A,B)90,(C,D)80): unrooted, the edge between the pairs keeps one support;
    // rooted again above A, that edge is still the one between {A,B} and {C,D}.
    const PlainTree rooted = ReadTrees("((A:1,B:1)90:1,(C:1,D:1)80:2);")[0];
    const PlainTree unrooted = rooted.Unrooted();
    EXPECT_EQ(NewickOf(unrooted), "(A:1,B:1,(C:1,D:1)80:3)");
    int a = -1;
    for (int n : unrooted.Preorder())
        if (unrooted.nodes[static_cast<std::size_t>(n)].name == "A") a = n;
    EXPECT_EQ(NewickOf(unrooted.RootedAbove(a)), "(A:0.5,(B:1,(C:1,D:1)80:3):0.5)");
}

// Edges of support below a threshold become polytomies, whichever way the file gives the
// support: a Newick label, an NHX B= tag, a PhyloXML confidence. Names are no support;
// the root has no edge; deepest edges go first, so a chain of weak edges collapses whole.
TEST(TreeFile, WeakEdgesAreContractedIntoPolytomies) {
    struct Case {
        const char* text;
        double below;
        int contracted;
        const char* after;
    };
    const Case cases[] = {
        {"((a,b)40,(c,d)95)10;", 50, 1, "(a,b,(c,d)95)10"},
        {"((a,b)0.4,(c,d)0.95);", 0.5, 1, "(a,b,(c,d)0.95)"},
        {"(((a,b)20,c)30,d);", 50, 2, "(a,b,c,d)"},
        {"((a,b)Hominini,(c,d)95);", 100, 1, "((a,b)Hominini,c,d)"},
        {"((a,b)[&&NHX:B=12],(c,d)[&&NHX:B=90]);", 50, 1, "(a,b,(c,d)90)"},
        {"((a,b)40,(c,d)95);", 40, 0, "((a,b)40,(c,d)95)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PlainTree> trees = ReadTrees(c.text);
        ASSERT_EQ(trees.size(), 1u);
        EXPECT_EQ(trees[0].ContractBelow(c.below), c.contracted);
        EXPECT_EQ(NewickOf(trees[0]), c.after);
        EXPECT_EQ(trees[0].Leaves().size(), 4u);
    }
    std::vector<PlainTree> xml = ReadTrees(Fixture("hbb.xml"));
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml[0].ContractBelow(99), 1); // confidence 98; "Ponginae" is a name
    EXPECT_EQ(NewickOf(xml[0]), "(HBB_HUMAN:0.01,HBB_PANTR:0.012,"
                                "(HBB_GORGO:0.01,HBB_PONAB:0.03)Ponginae:0.05)");
}

} // namespace
