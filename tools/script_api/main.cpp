// kes-script-api [FILE]: writes the script reference of the application's registration to FILE
// (docs/SCRIPT_API.md in the repository), or to the standard output.
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/script_api/script_reference.h"

// Builds the whole text in memory before opening any file, so an exception during the build leaves
// FILE untouched. Exits with 0 after success or help, 1 on an exception and 2 on too many
// arguments.
int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fputs(
            "usage: kes-script-api [FILE]   (the reference goes to FILE, else to the standard output)\n",
            argc > 2 ? stderr : stdout);
        return argc > 2 ? 2 : 0;
    }
    try {
        const std::string text = Kestrune::Tools::ApplicationScriptReference();
        if (argc == 1) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            return 0;
        }
        const std::string path = argv[1];
        // Sits beside the target, so the rename stays within one directory: `docs/A.md` goes
        // through `docs/A.md.part`.
        const std::string partial = path + ".part";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out << text;
            // Flushing here surfaces errors on still-buffered bytes before the rename; the
            // enclosing block then closes the stream.
            if (!out.flush()) throw std::runtime_error("cannot write " + partial);
        }
        if (std::rename(partial.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot replace " + path);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kes-script-api: %s\n", e.what());
        return 1;
    }
}
