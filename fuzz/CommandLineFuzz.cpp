// The command line: the input's NUL bytes separate the arguments.
#include "fuzz/FuzzSupport.h"

#include "app/CommandLine.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = Fuzz::Text(data, size);
    std::vector<std::string> args;
    // The bound is inclusive so that the text after the last NUL counts even when empty: "a\0"
    // gives "a" and "", and an empty input gives one empty argument.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string_view::npos)
            end = text.size();
        args.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    Tovarin::Quellbrand::App::ParseCommandLine(args);
    return 0;
}
