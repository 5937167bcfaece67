#include "tool_cli.h"

int main(int argc, char** argv) {
    return tool::runCommandLine(argc, argv);
}
