#include "CliSupport.h"

#include "Errors.h"
#include "ReconcileProject.h"
#include "StreamLocation.h"
#include "Uniform.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

void StdStreamLogSink::Append(std::string_view text) {
    os_ << text;
    os_.flush();
}

namespace {

std::string LineAt(std::string_view text, long offset) {
    if (offset > static_cast<long>(text.size())) offset = static_cast<long>(text.size());
    std::size_t begin = text.rfind('\n', offset > 0 ? offset - 1 : 0);
    begin = (begin == std::string_view::npos || offset == 0) ? 0 : begin + 1;
    std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(begin, end - begin));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

} // namespace

bool LoadProject(const std::string& path, ReconcileProject& project) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        std::cerr << "qnl: cannot open " << path << "\n";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(probe)),
                           std::istreambuf_iterator<char>());
    probe.close();

    const int code = project.Read(path.c_str());
    if (code == 0) return true;
    const std::string message = GetErrorMsg(code);
    const TextLocation at = LocateStreamPosition(text, project.GetLastStreamPos());
    std::cerr << path << ":" << at.line << ":" << at.column << ": error " << code << ": " << message
              << "\n";
    const std::string line = LineAt(text, at.offset);
    if (!line.empty()) {
        std::cerr << line << "\n";
        std::string caret;
        for (int i = 1; i < at.column && i <= static_cast<int>(line.size()); i++)
            caret += line[i - 1] == '\t' ? '\t' : ' ';
        std::cerr << caret << "^\n";
    }
    return false;
}

std::optional<Criterion> ParseCriterion(const std::string& text) {
    if (text == "dl" || text == "duplication" || text == "duplications-and-losses")
        return duplication;
    if (text == "dup" || text == "duplications" || text == "duplication-only")
        return duplication_only;
    if (text == "dc" || text == "deep-coalescence" || text == "deep-coalescences")
        return deep_coalescence;
    return std::nullopt;
}

const char* CriterionName(Criterion c) {
    switch (c) {
    case duplication:
        return "dl";
    case duplication_only:
        return "dup";
    case deep_coalescence:
        return "dc";
    }
    return "?";
}

const char* CriterionDescription(Criterion c) {
    switch (c) {
    case duplication:
        return "duplications and losses";
    case duplication_only:
        return "duplications only";
    case deep_coalescence:
        return "deep coalescences";
    }
    return "?";
}

void AddDCOnOption(CLI::App& cmd, DCOn& on) {
    const std::string full = DCOnName(DCOn::full);
    const std::string sampled = DCOnName(DCOn::sampled);
    cmd.add_option_function<std::string>(
           "--dc-on",
           [&on, sampled](const std::string& v) { on = v == sampled ? DCOn::sampled : DCOn::full; },
           "Count deep coalescences on the full species tree (every branch, sampled or not) "
           "or on the species tree restricted to each block's sampled species")
        ->check(CLI::IsMember({full, sampled}))
        ->default_str(full);
}

const char* DCOnName(DCOn on) {
    return on == DCOn::sampled ? "sampled" : "full";
}

bool CheckSeed(long seed) {
    if (seed == 0 || Uniform::IsSeed(seed)) return true;
    std::cerr << "qnl: the seed must lie between 1 and " << Uniform::kMaxSeed
              << " (or be 0 to continue the generator), not " << seed << "\n";
    return false;
}

int FindBlock(const ReconcileProject& project, const std::string& text) {
    const int blocks = project.GetNumBlocks();
    bool digits = !text.empty();
    for (char c : text)
        if (c < '0' || c > '9') digits = false;
    if (digits && text.size() < 9) {
        const int number = std::stoi(text);
        if (number >= 1 && number <= blocks) return number - 1;
    }
    const int byTitle = project.FindBlockFromTitle(text);
    if (byTitle >= 0) return byTitle;
    std::cerr << "qnl: no gene block \"" << text << "\" (give a number from 1 to " << blocks
              << " or a block title)\n";
    return -1;
}

int ExcludeBlocks(ReconcileProject& project, const std::vector<std::string>& blocks) {
    for (const std::string& name : blocks) {
        const int index = FindBlock(project, name);
        if (index < 0) return 1;
        if (!project.ExcludeBlock(index)) {
            std::cerr << "qnl: --exclude leaves no gene block to analyse (at least one must "
                         "stay included)\n";
            return 2;
        }
    }
    return 0;
}

int CheckSpeciesTree(const ReconcileProject& project, int number) {
    const int trees = project.GetNumHostTrees();
    if (number < 1 || number > trees) {
        std::cerr << "qnl: no species tree " << number << " (the project has " << trees << ")\n";
        return -1;
    }
    return number - 1;
}

bool ChooseGeneTree(ReconcileProject& project, int block, int number) {
    AssociateProfile* genes = project.GetIthBlock(block);
    const int trees = genes ? genes->GetNumTrees() : 0;
    if (number < 1 || number > trees) {
        std::cerr << "qnl: gene block " << block + 1 << " has no gene tree " << number
                  << " (it has " << trees << ")\n";
        return false;
    }
    genes->SetCurrentTreeNumber(number - 1);
    return true;
}
