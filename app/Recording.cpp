#include "app/Recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace Tovarin::Quellbrand::App {

const std::string& GameVersion() {
    static const std::string version = QB_GAME_VERSION;
    return version;
}

std::string HeaderLine(const RecordingHeader& header) {
    nlohmann::ordered_json j;
    j["recording"] = "Quellbrand";
    j["version"] = header.Version;
    j["seed"] = header.Seed;
    j["autoReady"] = header.AutoReady;
    j["save"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : header.Save)
        j["save"][key] = value;
    if (header.RemoteSettings)
        j["remoteSettings"] = nlohmann::ordered_json::parse(*header.RemoteSettings, nullptr, false);
    if (header.From)
        j["from"] = *header.From;
    // Text that is not UTF-8 (a save can hold anything) must not make the line unwritable.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

size_t FormatExact(float value, char* out, size_t size) {
    if (!std::isfinite(value))
        value = 0;
    // A JSON reader takes "-0" for the integer 0: the sign would be lost.
    if (value == 0) {
        const int n = std::snprintf(out, size, "%s", std::signbit(value) ? "-0.0" : "0");
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    // The replay reads the text as a double and narrows it to a float. Most values come back from
    // 9 significant digits or fewer; a rare one lands on a float's rounding boundary when read as
    // a double and needs more, at most the 17 that name the double (the float itself) exactly.
    for (int digits = 6; digits <= 17; ++digits) {
        const int n = std::snprintf(out, size, "%.*g", digits, static_cast<double>(value));
        if (n > 0 && static_cast<size_t>(n) < size && static_cast<float>(std::strtod(out, nullptr)) == value)
            return static_cast<size_t>(n);
    }
    const int n = std::snprintf(out, size, "%.17g", static_cast<double>(value));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

} // namespace Tovarin::Quellbrand::App
