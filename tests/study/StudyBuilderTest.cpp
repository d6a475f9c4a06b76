// Making a project of gene trees: how each gene's species is found, family titles, weights,
// and the starting species tree made when none is given.
#include "study/StudyBuilder.h"
#include "PlainTreeTexts.h"
#include "analysis/ReconcileProject.h"
#include "study/PlainTree.h"
#include "study/StartingSpeciesTree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(GeneSpeciesRule, PatternsMatchInLinearTime) {
    std::string error;
    // Nested repetition: a backtracking matcher takes exponential time on a long name that
    // fails to match at its end; this one answers at once.
    const auto rule = GeneSpeciesRule::FromPattern("^((?:\\w+)+)_[A-Z0-9]+$", error);
    ASSERT_TRUE(rule) << error;
    EXPECT_EQ(rule->SpeciesOf("Homo_sapiens_HBB1"), std::optional<std::string>("Homo_sapiens"));
    EXPECT_EQ(rule->SpeciesOf(std::string(5000, 'a') + "_hbb"), std::nullopt);
    EXPECT_EQ(rule->SpeciesOf(std::string(40, 'a') + "!"), std::nullopt);

    EXPECT_FALSE(GeneSpeciesRule::FromPattern("^[A-Z][a-z]+_", error));
    EXPECT_NE(error.find("has no capture group"), std::string::npos) << error;
    EXPECT_FALSE(GeneSpeciesRule::FromPattern("(a)(b)", error));
    EXPECT_NE(error.find("exactly one capture group"), std::string::npos) << error;
    EXPECT_FALSE(GeneSpeciesRule::FromPattern("(a", error));
    EXPECT_NE(error.find("is no regular expression"), std::string::npos) << error;
}

TEST(GeneSpeciesRule, TablesReadEveryLineEndAndRefuseControlCharacters) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == std::string("\r") ? "CR" : end == std::string("\n") ? "LF" : "CRLF");
        const std::string text = std::string("# gene\tspecies") + end + "g1\tHomo_sapiens" + end +
                                 "g2\tPan_troglodytes" + end;
        std::string error;
        const auto rule = GeneSpeciesRule::FromTable(text, error);
        ASSERT_TRUE(rule) << error;
        EXPECT_EQ(rule->SpeciesOf("g1"), std::optional<std::string>("Homo_sapiens"));
        EXPECT_EQ(rule->SpeciesOf("g2"), std::optional<std::string>("Pan_troglodytes"));
    }
    std::string error;
    EXPECT_FALSE(GeneSpeciesRule::FromTable("g1\tHomo\n g2\tPan\x1b[31m\n", error));
    EXPECT_EQ(error, "line 2, column 8: a name holds the control character U+001B");
    EXPECT_FALSE(GeneSpeciesRule::FromTable("g1\tHomo\ng\xff\tPan\n", error));
    EXPECT_NE(error.find("line 2, column 2: byte 0xFF is not UTF-8"), std::string::npos) << error;
}

TEST(FamiliesFromFiles, TitlesAreTheWholeNames) {
    // Two files whose names share their first 128 characters are two families.
    const std::string stem(150, 'f');
    const auto families = FamiliesFromFiles({{"dir/" + stem + "_a.nwk", ReadTrees("(A,B);")},
                                             {"dir/" + stem + "_b.nwk", ReadTrees("(A,B);")},
                                             {"dir/7.nwk", ReadTrees("(A,B);")}});
    ASSERT_EQ(families.size(), 3u);
    EXPECT_EQ(families[0].title, stem + "_a");
    EXPECT_EQ(families[1].title, stem + "_b");
    EXPECT_EQ(families[2].title, "7");
}

const char* const kSpecies = "(((Homo_sapiens,Pan_troglodytes),Gorilla_gorilla),Pongo_abelii);";

StudyResult Build(const std::string& genes, const GeneSpeciesRule& rule,
                  const std::string& species = kSpecies, StudyOptions options = {}) {
    return BuildStudy("species.nwk",
                      species.empty() ? std::vector<PlainTree>() : ReadTrees(species),
                      FamiliesFromFiles({{"genes.nwk", ReadTrees(genes)}}), rule, options);
}

TEST(BuildStudy, LeavesNamedBySpeciesBecomeNumberedGenes) {
    const StudyResult study =
        Build("((Homo_sapiens,Pan_troglodytes),(Homo_sapiens,Gorilla_gorilla));",
              GeneSpeciesRule::LeavesAreSpecies());
    ASSERT_TRUE(study.problems.empty()) << study.problems.front();
    EXPECT_NE(study.text.find("\t\tHomo_sapiens_1: Homo_sapiens,\n\t\tPan_troglodytes_1: "
                              "Pan_troglodytes,\n\t\tHomo_sapiens_2: Homo_sapiens,"),
              std::string::npos)
        << study.text;
    EXPECT_NE(study.text.find("((Homo_sapiens_1,Pan_troglodytes_1),(Homo_sapiens_2,"
                              "Gorilla_gorilla_1))"),
              std::string::npos)
        << study.text;
}

// Genes and species named by numbers (as some pipelines number sequences) are written so
// that the project reads them as names, not as taxon numbers.
TEST(BuildStudy, NamesThatAreNumbersAreQuoted) {
    const StudyResult study = Build("((1[&&NHX:S=2],3[&&NHX:S=4]),5[&&NHX:S=2]);",
                                    GeneSpeciesRule::FromTreeFile(), "((2,4),6);");
    ASSERT_TRUE(study.problems.empty()) << study.problems.front();
    EXPECT_NE(study.text.find("\t\t'1': '2',\n"), std::string::npos) << study.text;
    EXPECT_NE(study.text.find("(('1','3'),'5')"), std::string::npos) << study.text;
    EXPECT_NE(study.text.find("TAXLABELS\n\t\t'2'\n"), std::string::npos) << study.text;
    ReconcileProject project;
    std::istringstream in(study.text);
    EXPECT_EQ(project.ReadStream(&in), 0) << study.text;
    EXPECT_EQ(project.GetNumBlocks(), 1);
}

TEST(BuildStudy, TheRuleIsRecognisedFromTheGeneTrees) {
    struct Case {
        const char* genes;
        bool recognised;
        bool fromFile;
    };
    const Case cases[] = {
        {"((Homo_sapiens,Pan_troglodytes),(Homo_sapiens,Gorilla_gorilla));", true, false},
        // Every leaf a species, none repeated: the names could as well be gene names.
        {"((Homo_sapiens,Pan_troglodytes),Gorilla_gorilla);", false, false},
        // A leaf that is no species.
        {"((Homo_sapiens,Pan_troglodytes),(Homo_sapiens,Mus_musculus));", false, false},
        {"(a[&&NHX:S=Homo sapiens],b[&&NHX:S=Pongo abelii]);", true, true},
        {"(a[&&NHX:S=Homo sapiens],b);", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genes);
        std::string said;
        const auto rule = RecognisedRule(
            ReadTrees(kSpecies), FamiliesFromFiles({{"genes.nwk", ReadTrees(c.genes)}}), said);
        ASSERT_EQ(rule.has_value(), c.recognised);
        if (!rule) continue;
        EXPECT_EQ(rule->ReadsTreeFile(), c.fromFile);
        EXPECT_NE(said.find(c.fromFile ? "--species-from-nhx" : "--leaves-are-species"),
                  std::string::npos);
    }
}

TEST(BuildStudy, WeightsAndSupportValuesAreKeptMarksAreObeyed) {
    std::string error;
    const StudyResult study =
        Build("[&WEIGHT=0.25]((h|Homo_sapiens,p|Pan_troglodytes)95,g|Gorilla_gorilla);\n"
              "((h|Homo_sapiens,p|Pan_troglodytes),g|Gorilla_gorilla);",
              *GeneSpeciesRule::FromTable("h|Homo_sapiens\tHomo_sapiens\n"
                                          "p|Pan_troglodytes\tPan_troglodytes\n"
                                          "g|Gorilla_gorilla\tGorilla_gorilla\n",
                                          error));
    ASSERT_TRUE(study.problems.empty()) << study.problems.front();
    EXPECT_EQ(study.weightedFamilies, 1);
    EXPECT_NE(study.text.find("\tTITLE = 'genes_1';\n\tWEIGHT = 0.25;\n\tNTAX = 3;"),
              std::string::npos)
        << study.text;
    EXPECT_NE(study.text.find("\tTITLE = 'genes_2';\n\tNTAX = 3;"), std::string::npos);
    EXPECT_NE(study.text.find("(h|Homo_sapiens,p|Pan_troglodytes)95,"), std::string::npos)
        << study.text;

    // A gene tree marked unrooted makes an unrooted family, stored rooted where it costs
    // least on the first species tree, unless asked to be rooted once; a species tree so
    // marked is refused.
    const GeneSpeciesRule byName = GeneSpeciesRule::LeavesAreSpecies();
    const StudyResult unrooted =
        Build("[&U]((Homo_sapiens,Pan_troglodytes),(Gorilla_gorilla,Pongo_abelii));", byName);
    ASSERT_TRUE(unrooted.problems.empty()) << unrooted.problems.front();
    EXPECT_EQ(unrooted.unrootedFamilies, 1);
    EXPECT_NE(unrooted.text.find("\tUNROOTED;\n\tNTAX = 4;"), std::string::npos) << unrooted.text;
    StudyOptions rooting;
    rooting.rootGeneTrees = true;
    const StudyResult rootedOnce =
        Build("[&U]((Homo_sapiens,Pan_troglodytes),(Gorilla_gorilla,Pongo_abelii));", byName,
              kSpecies, rooting);
    EXPECT_EQ(rootedOnce.rootedTrees, 1);
    EXPECT_EQ(rootedOnce.unrootedFamilies, 0);
    EXPECT_EQ(rootedOnce.text.find("UNROOTED"), std::string::npos);
    const StudyResult species =
        Build("(Homo_sapiens,Pan_troglodytes);", byName, std::string("[&U]") + kSpecies);
    ASSERT_EQ(species.problems.size(), 1u);
    EXPECT_NE(species.problems[0].find("must be rooted, but it is marked unrooted"),
              std::string::npos);
}

TEST(BuildStudy, WithoutSpeciesTreesARandomOneIsDrawnFromTheSeed) {
    StudyOptions options;
    options.seed = 5;
    const std::string genes =
        "[&&NHX]((a[&&NHX:S=Mus musculus],b[&&NHX:S=Rattus norvegicus]),c[&&NHX:S=Homo sapiens]);"
        "(d[&&NHX:S=Danio rerio],e[&&NHX:S=Homo sapiens]);";
    const StudyResult study = Build(genes, GeneSpeciesRule::FromTreeFile(), "", options);
    ASSERT_TRUE(study.problems.empty()) << study.problems.front();
    EXPECT_TRUE(study.madeSpeciesTree);
    EXPECT_EQ(study.species, 4);
    EXPECT_NE(study.text.find("\tTREE random_seed_5 = "), std::string::npos) << study.text;
    EXPECT_EQ(Build(genes, GeneSpeciesRule::FromTreeFile(), "", options).text, study.text);
}

TEST(RandomSpeciesTree, EveryRootedTreeIsEquallyLikely) {
    // Three species have three rooted trees, told apart by the pair that joins first.
    std::map<std::string, int> seen;
    constexpr int kDraws = 600;
    for (int seed = 1; seed <= kDraws; ++seed) {
        const PlainTree tree = RandomSpeciesTree({"A", "B", "C"}, seed);
        EXPECT_EQ(tree.FirstUnresolvedNode(), -1);
        const std::vector<int> leaves = tree.Leaves();
        ASSERT_EQ(leaves.size(), 3u);
        for (int leaf : leaves) {
            const PlainTree::Node& node = tree.nodes[static_cast<std::size_t>(leaf)];
            if (node.parent == tree.root) ++seen[node.name];
        }
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [outgroup, count] : seen)
        EXPECT_NEAR(count, kDraws / 3, 60) << outgroup;
    const PlainTree big = RandomSpeciesTree({"A", "B", "C", "D", "E", "F", "G"}, 42);
    EXPECT_EQ(NewickOf(big), NewickOf(RandomSpeciesTree({"A", "B", "C", "D", "E", "F", "G"}, 42)));
    std::set<std::string> names;
    for (int leaf : big.Leaves())
        names.insert(big.nodes[static_cast<std::size_t>(leaf)].name);
    EXPECT_EQ(names.size(), 7u);
}

} // namespace

// Weights come from a table by family title, replacing the tree file's, and are written as
// the millionths they were read as; --unrooted makes every family unrooted, each stored
// rooted where it costs least on the first species tree.
TEST(BuildStudy, WeightTablesAndUnrootedFamilies) {
    std::string error;
    const auto weights = ReadFamilyWeights("# family\tweight\n"
                                           "genes_1\t1/3\r\n"
                                           "\n"
                                           "genes_2 \t 0.5\n",
                                           error);
    ASSERT_TRUE(weights) << error;
    EXPECT_EQ(*weights,
              (std::map<std::string, std::int64_t>{{"genes_1", 333333}, {"genes_2", 500000}}));
    const struct {
        const char* table;
        const char* error;
    } bad[] = {
        {"genes_1 0.5\n", "line 1 has no tab"},
        {"genes_1\t0\n", "line 1: \"0\" is no weight"},
        {"genes_1\t1.5\n", "line 1: \"1.5\" is no weight"},
        {"genes_1\tx\n", "line 1: \"x\" is no weight"},
        {"a\t0.5\n\na\t0.25\n", "line 3 gives family a a second weight"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.table);
        EXPECT_FALSE(ReadFamilyWeights(b.table, error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }

    const GeneSpeciesRule byName = GeneSpeciesRule::LeavesAreSpecies();
    StudyOptions options;
    options.unrootedFamilies = true;
    options.weights = {{"genes_2", 250000}};
    // The second family is the species tree itself written rooted elsewhere: unrooted, it
    // is stored rooted where it costs nothing.
    const StudyResult study =
        Build("[&WEIGHT=0.5]((Homo_sapiens,Pan_troglodytes),(Gorilla_gorilla,Pongo_abelii));\n"
              "[&WEIGHT=0.75](Homo_sapiens,(Pan_troglodytes,(Gorilla_gorilla,Pongo_abelii)));",
              byName, kSpecies, options);
    ASSERT_TRUE(study.problems.empty()) << study.problems.front();
    EXPECT_EQ(study.unrootedFamilies, 2);
    EXPECT_EQ(study.weightedFamilies, 2);
    EXPECT_NE(study.text.find("\tTITLE = 'genes_1';\n\tWEIGHT = 0.5;\n\tUNROOTED;\n"),
              std::string::npos)
        << study.text;
    EXPECT_NE(study.text.find("\tTITLE = 'genes_2';\n\tWEIGHT = 0.25;\n\tUNROOTED;\n"),
              std::string::npos)
        << study.text;
    EXPECT_NE(study.text.find("(Pongo_abelii_1,(Gorilla_gorilla_1,(Homo_sapiens_1,"
                              "Pan_troglodytes_1)))"),
              std::string::npos)
        << study.text;

    options.weights = {{"genes_9", 250000}};
    const StudyResult unknown =
        Build("((Homo_sapiens,Pan_troglodytes),Gorilla_gorilla);", byName, kSpecies, options);
    ASSERT_EQ(unknown.problems.size(), 1u);
    EXPECT_NE(unknown.problems[0].find("names the family genes_9"), std::string::npos);
    const StudyResult heavy =
        Build("[&WEIGHT=2]((Homo_sapiens,Pan_troglodytes),Gorilla_gorilla);", byName);
    ASSERT_EQ(heavy.problems.size(), 1u);
    EXPECT_NE(heavy.problems[0].find("the weight 2 is no weight of a family"), std::string::npos);
}
