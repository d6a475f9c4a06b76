// qnl save-species-trees and qnl import-blast: files made from a project or for one.
#include "AtomicFile.h"
#include "BlastImport.h"
#include "BlastImportStatus.h"
#include "CliSupport.h"
#include "Commands.h"
#include "ReconcileProject.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

int SaveSpeciesTrees(const std::string& path, const std::string& out) {
    StdStreamLogSink sink(std::cout);
    ScopedLogSink logTo(&sink);
    ReconcileProject project;
    if (!LoadProject(path, project)) return 1;
    const AtomicWrite result = WriteFileAtomically(
        out, [&project](std::ostream& os) { return project.SaveHostTrees(os); });
    if (result != AtomicWrite::kDone) {
        std::cerr << "qnl: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "wrote " << project.GetNumHostTrees() << " species trees to " << out << "\n";
    return 0;
}

int ImportBlast(const std::string& page, const std::string& out) {
    std::ifstream in(page, std::ios::binary);
    if (!in) {
        std::cerr << "qnl: cannot open " << page << "\n";
        return 1;
    }
    std::string text;
    const int status = ImportHTML(in, text);
    if (status != kBlastImportOK) {
        std::cerr << page << ": error " << status << ": " << BlastImportMessage(status) << "\n";
        return 1;
    }
    if (out.empty()) {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    const AtomicWrite result =
        WriteFileAtomically(out, [&text](std::ostream& os) { return bool(os << text); });
    if (result != AtomicWrite::kDone) {
        std::cerr << "qnl: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

} // namespace

void RegisterFileCommands(CLI::App& app) {
    {
        auto path = std::make_shared<std::string>();
        auto out = std::make_shared<std::string>();
        auto* cmd =
            app.add_subcommand("save-species-trees", "Save the species trees as a NEXUS tree file");
        cmd->add_option("project", *path, "Project file (.qnl)")->required();
        cmd->add_option("output", *out, "NEXUS tree file to write")->required();
        cmd->callback([path, out] { SetCommandStatus(SaveSpeciesTrees(*path, *out)); });
    }
    {
        auto page = std::make_shared<std::string>();
        auto out = std::make_shared<std::string>();
        auto* cmd = app.add_subcommand("import-blast",
                                       "Turn a saved BLAST2 result page (HTML) into project text");
        cmd->add_option("page", *page, "Saved BLAST2 result page")->required();
        cmd->add_option("-o,--output", *out, "Project file to write (standard output when absent)");
        cmd->callback([page, out] { SetCommandStatus(ImportBlast(*page, *out)); });
    }
}
