#ifndef QNL_BLASTIMPORT_BLASTPAGE_H
#define QNL_BLASTIMPORT_BLASTPAGE_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// What a BLAST2 result page tells about one gene family: the gene sequences with the
/// species each was found in, and the server's gene tree and species tree as text.
struct BlastPage {
    static constexpr std::size_t kMaxGenes = 100;
    static constexpr std::size_t kMaxSpecies = 50;

    std::vector<std::string> genes;       // in order of appearance
    std::vector<std::string> species;     // each once, in order of first appearance
    std::vector<std::size_t> geneSpecies; // for each gene, its index into species
    std::optional<std::string> speciesTree;
    std::optional<std::string> geneTree;
};

#endif
