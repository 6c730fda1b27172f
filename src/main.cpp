// Program entry point: hands the command line to the application object.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fputs("Corvane: the program is being built; nothing to run yet.\n", stderr);
    return 2;
}
