// pradelo-engine <operation>: input JSON on stdin, output JSON on stdout.
// Exit status 1 when the answer is an error object, 2 on wrong usage.
#include <iostream>
#include <iterator>
#include <string>

#include "operations.hpp"

namespace api = pradelo::engine::api;

namespace {

void printList() {
    for (const auto& operation : api::operations()) {
        std::cout << operation.name;
        for (const auto& key : operation.inputKeys) std::cout << ' ' << key;
        std::cout << '\n';
    }
}

void printUsage() {
    std::cerr << "uso: pradelo-engine <operação>   (entrada JSON pela entrada padrão)\n"
                 "     pradelo-engine --list       (lista as operações e suas chaves)\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        printUsage();
        return 2;
    }
    const std::string argument = argv[1];
    if (argument == "--list") {
        printList();
        return 0;
    }
    if (argument == "--help" || argument == "-h") {
        printUsage();
        return 0;
    }
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const auto output = api::callText(argument, input);
    std::cout << output.json << '\n';
    return output.failed ? 1 : 0;
}
