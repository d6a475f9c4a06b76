// qnl tree DESCRIPTION: reads a plain tree description and shows its text forms.
#include "Commands.h"
#include "Errors.h"
#include "Tree.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

namespace {

int ShowTree(const std::string& description) {
    Tree tree;
    if (tree.Parse(description.c_str()) != 0) {
        std::cerr << "qnl: " << GetErrorMsg(tree.GetError()) << " near \"" << GetOffendingToken()
                  << "\"\n";
        return 1;
    }
    tree.SetName("example");
    std::cout << "NEXUS:\n";
    tree.WriteNEXUS(std::cout);
    std::cout << "PHYLIP:\n";
    tree.WritePHYLIP(std::cout);
    std::cout << ";\n\nDrawing:\n";
    tree.Draw(std::cout, 0);
    std::cout << "\nCompact drawing (leaves by number):\n";
    tree.Draw(std::cout, 1);
    // The Hennig86 writer ladderises the tree first, so it comes last.
    std::cout << "\nHennig86:\n";
    tree.WriteHennig86(std::cout);
    std::cout << "\n";
    return 0;
}

} // namespace

void RegisterTreeCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("tree", "Read a plain tree description such as "
                                           "\"((human,chimp),gorilla);\" and show its text forms");
    auto description = std::make_shared<std::string>();
    cmd->add_option("description", *description, "Tree description")->required();
    cmd->callback([description] { SetCommandStatus(ShowTree(*description)); });
}
