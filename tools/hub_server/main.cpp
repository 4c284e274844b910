// kes-hub-server: the sample game server for the demo. Speaks the server side of the hub
// protocol on 127.0.0.1 and echoes every message.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/hub_server/hub_server.h"

int main(int argc, char** argv) {
    Kestrune::Tests::HubServerOptions options;
    // The default port, replaced when --port is given.
    options.port = 61770;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option without its value fails the "i + 1 < argc" test and drops through to the usage
        // text.
        if (arg == "--port" && i + 1 < argc) {
            options.port = static_cast<std::uint16_t>(std::atoi(argv[++i]));
        } else if (arg == "--fault" && i + 1 < argc) {
            auto fault = Kestrune::Tests::ParseHubFault(argv[++i]);
            if (!fault) {
                // The index has already moved on to the value, so this prints the mode and not
                // "--fault".
                std::cerr << "unknown fault mode: " << argv[i] << '\n';
                return 2;
            }
            options.fault = *fault;
        } else if (arg == "--bind" && i + 1 < argc) {
            options.address = argv[++i];
        } else {
            std::cerr << "usage: kes-hub-server [--port N] [--bind ADDRESS] [--fault "
                         "none|close-mid-frame|header-above-3|command-above-3|silent|slow-reader|reset|ping-backlog]\n";
            // Asking for help is a success; any other unknown argument gives 2.
            return arg == "--help" ? 0 : 2;
        }
    }
    try {
        Kestrune::Tests::HubServer server(options);
        // Prints the port the server reports, not the one requested. std::endl flushes, so a
        // program reading the output through a pipe gets the line before Wait blocks.
        std::cout << "kes-hub-server listening on " << options.address << ':' << server.Port() << std::endl;
        server.Wait();
    } catch (const std::exception& e) {
        std::cerr << "kes-hub-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
