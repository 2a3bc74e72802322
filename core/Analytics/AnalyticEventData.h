// One analytics event as the game hands it to the senders: a name, a token that a sender may map
// to its own event identifier, and named parameters. Events are built in code, never read from
// data. Games derive their own event records from it to give senders a type to tell them apart.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace Tovarin::Core {

// A parameter's value. Write 1.5f, not 1.5: a double matches no alternative and does not compile.
using AnalyticParamValue = std::variant<bool, int, float, std::string>;

class AnalyticEventData {
public:
    virtual ~AnalyticEventData() = default;

    std::string EventName;
    std::string EventToken;
    std::map<std::string, AnalyticParamValue> EventParams;
};

} // namespace Tovarin::Core
