// qnl new: projects made from Newick files, with each way of finding a gene's species.
#include "QnlRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kSpecies = "(((Homo_sapiens,Pan_paniscus),Gorilla_gorilla),Pongo_abelii);\n";

// A folder of Newick files: the species tree and two gene families, gene names
// "GENE|Species" (the species after the last "|").
struct Study {
    ScratchFolder folder{"qnl_new"};
    Study() {
        WriteFile(folder / "species.nwk", kSpecies);
        WriteFile(folder / "hb.nwk", "(((hba|Homo_sapiens,hba|Pan_paniscus),hba|Gorilla_gorilla),"
                                     "hba|Pongo_abelii);\n");
        // One file, two families: the opsins of two duplicated genes.
        WriteFile(folder / "opsins.nwk",
                  "((lws|Homo_sapiens,lws|Gorilla_gorilla),(mws|Homo_sapiens,mws|Pongo_abelii));\n"
                  "(sws|Homo_sapiens:0.1,(sws|Pan_paniscus:0.2,sws|Pongo_abelii:0.3):0.05);\n");
    }
    std::string Files() const {
        return "--species-tree " + Quoted(folder / "species.nwk") + " --gene-trees " +
               Quoted(folder / "hb.nwk") + " " + Quoted(folder / "opsins.nwk");
    }
    std::string Out(const std::string& name) const { return folder / name; }
};

nlohmann::json CostsOf(const std::string& project) {
    const QnlRun run = Qnl("costs " + Quoted(project) + " --json");
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out, nullptr, false);
}

TEST(QnlNew, EachWayOfFindingTheSpeciesMakesTheSameProject) {
    Study study;
    // The table names the genes as the files do; "|" is no separator of a pattern.
    WriteFile(study.Out("map.tsv"),
              "# gene\tspecies\n"
              "hba|Homo_sapiens\tHomo_sapiens\nhba|Pan_paniscus\tPan_paniscus\n"
              "hba|Gorilla_gorilla\tGorilla_gorilla\n"
              "hba|Pongo_abelii\tPongo_abelii\nlws|Homo_sapiens\tHomo_sapiens\n"
              "lws|Gorilla_gorilla\tGorilla_gorilla\nmws|Homo_sapiens\tHomo_sapiens\n"
              "mws|Pongo_abelii\tPongo_abelii\nsws|Homo_sapiens\tHomo_sapiens\n"
              "sws|Pan_paniscus\tPan_paniscus\nsws|Pongo_abelii\tPongo_abelii\n");
    const std::string rules[] = {"--separator '|' --species-field last",
                                 "--species-from '\\|(.+)$'",
                                 "--map " + Quoted(study.Out("map.tsv"))};
    std::string first;
    for (const std::string& rule : rules) {
        SCOPED_TRACE(rule);
        const std::string out = study.Out("study.qnl");
        fs::remove(out);
        const QnlRun run = Qnl("new " + study.Files() + " " + rule + " -o " + Quoted(out));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("4 species, 3 gene families"), std::string::npos) << run.err;
        const std::string text = ReadFile(out);
        if (first.empty()) first = text;
        EXPECT_EQ(text, first);
    }
    const QnlRun check = Qnl("check " + Quoted(study.Out("study.qnl")));
    ASSERT_EQ(check.status, 0) << check.err;
    // Titles from the file names; a file of several trees gives one family per tree.
    EXPECT_NE(check.out.find("1 \"hb\": 4 genes"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("2 \"opsins_1\": 4 genes"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("3 \"opsins_2\": 3 genes"), std::string::npos) << check.out;
    const nlohmann::json costs = CostsOf(study.Out("study.qnl"));
    EXPECT_EQ(costs["blocks"][0]["duplications"], 0);
    EXPECT_EQ(costs["blocks"][1]["duplications"], 1); // the lws/mws duplication
    // The edge lengths of the third family are kept.
    EXPECT_NE(first.find("sws|Pongo_abelii:0.3"), std::string::npos);
}

TEST(QnlNew, EachProblemIsNamedWithFileTreeAndGeneAndNothingIsWritten) {
    struct Case {
        const char* genes; // the content of fam.nwk
        const char* message;
    };
    const Case cases[] = {
        {"(hba|Homo_sapiens,hba_Pan_paniscus);",
         "fam.nwk: tree 1: gene hba_Pan_paniscus: the last field of the name at \"|\" gives no "
         "species"},
        {"(hba|Homo_sapiens,hba|Mus_musculus);",
         "fam.nwk: tree 1: gene hba|Mus_musculus: species Mus_musculus is not in the species "
         "tree"},
        {"(a|Homo_sapiens,(b|Pongo_abelii,a|Homo_sapiens));",
         "fam.nwk: tree 1: gene a|Homo_sapiens appears twice"},
        {"(x|Homo_sapiens,(a|Pan_paniscus,b|Pongo_abelii,c|Gorilla_gorilla));",
         "fam.nwk: tree 1: the gene tree is not fully resolved: 3 branches meet above genes "
         "a|Pan_paniscus, b|Pongo_abelii, c|Gorilla_gorilla"},
        {"(a|Homo_sapiens,b|Pan_paniscus,(c|Gorilla_gorilla,d|Pongo_abelii));",
         "fam.nwk: tree 1: the gene tree is unrooted (three branches meet at its root); "
         "--root-gene-trees"},
        {"(a|Homo_sapiens,b|Pan_paniscus);\n(a|Homo_sapiens,(b|Pan_paniscus",
         "fam.nwk: tree 2, line 2, column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genes);
        Study study;
        WriteFile(study.Out("fam.nwk"), c.genes);
        const std::string out = study.Out("study.qnl");
        const QnlRun run =
            Qnl("new --species-tree " + Quoted(study.Out("species.nwk")) + " --gene-trees " +
                Quoted(study.Out("hb.nwk")) + " " + Quoted(study.Out("fam.nwk")) +
                " --separator '|' --species-field last -o " + Quoted(out));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
    }
    Study study;
    const QnlRun noRule = Qnl("new " + study.Files());
    EXPECT_EQ(noRule.status, 2);
    const QnlRun twoGroups = Qnl("new " + study.Files() + " --species-from '(a)(b)'");
    EXPECT_EQ(twoGroups.status, 2);
    EXPECT_NE(twoGroups.err.find("exactly one capture group"), std::string::npos);
    EXPECT_EQ(Qnl("new " + study.Files() + " --separator '|' --map " + Quoted(study.Out("hb.nwk")))
                  .status,
              2);
    EXPECT_EQ(Qnl("new " + study.Files() + " --separator '|' --species-field middle").status, 2);
    const QnlRun noMap = Qnl("new " + study.Files() + " --map " + Quoted(study.Out("none.tsv")));
    EXPECT_EQ(noMap.status, 1);
    EXPECT_NE(noMap.err.find("cannot open"), std::string::npos) << noMap.err;
}

// The species tree ((((Homo,Pan),Gorilla),Pongo): the unrooted gene tree below costs
// nothing rooted between Pongo and the rest, and something on every other edge.
TEST(QnlNew, UnrootedGeneTreesAreRootedOnTheEdgeOfFewestDuplicationsAndLosses) {
    Study study;
    WriteFile(study.Out("unrooted.nwk"),
              "((h|Homo_sapiens:1,p|Pan_paniscus:1):2,g|Gorilla_gorilla:3,o|Pongo_abelii:4);\n");
    const std::string out = study.Out("rooted.qnl");
    const QnlRun run =
        Qnl("new --species-tree " + Quoted(study.Out("species.nwk")) + " --gene-trees " +
            Quoted(study.Out("unrooted.nwk")) + " " + Quoted(study.Out("hb.nwk")) +
            " --separator '|' --species-field last --root-gene-trees -o " + Quoted(out));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("rooted 1 of 2 gene trees"), std::string::npos) << run.err;
    const std::string text = ReadFile(out);
    // The root splits Pongo's edge in halves.
    EXPECT_NE(text.find("TREE gene_tree = (o|Pongo_abelii:2,((h|Homo_sapiens:1,p|Pan_paniscus:1):2,"
                        "g|Gorilla_gorilla:3):2);"),
              std::string::npos)
        << text;
    const nlohmann::json costs = CostsOf(out);
    EXPECT_EQ(costs["blocks"][0]["duplications"], 0);
    EXPECT_EQ(costs["blocks"][0]["losses"], 0);
}

// Species trees from a NEXUS file (a TAXA block first, names translated), gene and species
// names with blanks (written with "_", as NEXUS reads them) and names needing quotes.
TEST(QnlNew, NexusSpeciesTreesAndNamesThatNeedCare) {
    ScratchFolder folder("qnl_new_nexus");
    WriteFile(folder / "species.nex", "#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX = 3;\n"
                                      "\tTAXLABELS 'Homo sapiens' Pan 'Pongo-abelii';\nEND;\n"
                                      "BEGIN TREES;\n\tTRANSLATE 1 'Homo sapiens', 2 Pan, "
                                      "3 'Pongo-abelii';\n\tTREE best = ((1,2),3);\n"
                                      "\tTREE other = ((1,3),2);\nEND;\n");
    WriteFile(folder / "genes.nwk", "(('Homo sapiens x',Pan x),'Pongo-abelii x');\n");
    const std::string out = folder / "study.qnl";
    const QnlRun run =
        Qnl("new --species-tree " + Quoted(folder / "species.nex") + " --gene-trees " +
            Quoted(folder / "genes.nwk") + " --species-from '^(.*)_x$' -o " + Quoted(out));
    ASSERT_EQ(run.status, 0) << run.err;
    const QnlRun check = Qnl("check " + Quoted(out));
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find(" Homo_sapiens\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find(" Pongo-abelii\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("  2 other\n"), std::string::npos) << check.out;
    // What qnl write gives back reads as the same project.
    const QnlRun written = Qnl("write " + Quoted(out) + " -o " + Quoted(folder / "again.qnl"));
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(CostsOf(folder / "again.qnl"), CostsOf(out));
}

} // namespace
