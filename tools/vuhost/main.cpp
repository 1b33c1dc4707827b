// vuhost: a command-line host for testing plug-ins (VST 2.4, CLAP and, on Linux, LV2).
#include "ChildProcess.h"
#include "Cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vuhost::Cli(std::cout, std::cerr, vuhost::currentExecutable()).run(args);
}
