/*
 * Turns a numeric error code into its verbose text through a fixed table.
 */
#include "modemsim/CmeError.h"

#include <map>

namespace modemsim {

std::string cmeErrorText(int code)
{
    // Built once, on the first call, and only read afterwards, so later calls share it without a
    // lock. The numbering has gaps: 8, 9 and 19, for example, have no entry. The texts are
    // returned letter for letter, capitals included, so an edit here changes what callers get.
    static const std::map<int, const char*> texts = {
        {0, "phone failure"},
        {1, "no connection to phone"},
        {2, "phone-adaptor link reserved"},
        {3, "operation not allowed"},
        {4, "operation not supported"},
        {5, "PH-SIM PIN required"},
        {6, "PH-FSIM PIN required"},
        {7, "PH-FSIM PUK required"},
        {10, "SIM not inserted"},
        {11, "SIM PIN required"},
        {12, "SIM PUK required"},
        {13, "SIM failure"},
        {14, "SIM busy"},
        {15, "SIM wrong"},
        {16, "incorrect password"},
        {17, "SIM PIN2 required"},
        {18, "SIM PUK2 required"},
        {20, "memory full"},
        {21, "invalid index"},
        {22, "not found"},
        {23, "memory failure"},
        {24, "text string too long"},
        {25, "invalid characters in text string"},
        {26, "dial string too long"},
        {27, "invalid characters in dial string"},
        {30, "no network service"},
        {31, "network timeout"},
        {32, "network not allowed - emergency calls only"},
        {40, "network personalization PIN required"},
        {41, "network personalization PUK required"},
        {42, "network subset personalization PIN required"},
        {43, "network subset personalization PUK required"},
        {44, "service provider personalization PIN required"},
        {45, "service provider personalization PUK required"},
        {46, "corporate personalization PIN required"},
        {47, "corporate personalization PUK required"},
        {50, "Incorrect parameters"},
        {100, "unknown"},
        {103, "Illegal MS"},
        {106, "Illegal ME"},
        {107, "GPRS services not allowed"},
        {111, "PLMN not allowed"},
        {112, "Location area not allowed"},
        {113, "Roaming not allowed in this location area"},
        {132, "service option not supported"},
        {133, "requested service option not subscribed"},
        {134, "service option temporarily out of order"},
        {148, "unspecified GPRS error"},
        {149, "PDP authentication failure"},
        {150, "invalid mobile class"},
    };
    // A code without an entry gives an empty string, which differs from code 100, whose text is
    // "unknown". So 10 yields "SIM not inserted" and 8 yields nothing; a caller has to handle the
    // empty case itself. The result is a fresh string, so callers may change it without touching
    // the table.
    auto it = texts.find(code);
    return it == texts.end() ? std::string() : std::string(it->second);
}

} // namespace modemsim
