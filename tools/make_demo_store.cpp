// make_demo_store <folder>: builds a demo store in <folder> (see
// demo_store.h), deleting whatever the folder held.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "demo_store.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: make_demo_store <folder>\n");
        return 2;
    }
    try {
        rivo::demo::MakeDemoStore(std::filesystem::absolute(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_store: %s\n", e.what());
        return 1;
    }
    return 0;
}
