// The global and user keywords with their defaults, in table order.
#include "server/config_store.h"

namespace ftpcore::server {

const Keyword kGlobalKeywords[kGlobalKeywordCount] = {
    {"MAX-USERS", 10},
    {"MAX-ANON-USERS", 3},
    {"TIMEOUT-SESSION", 120},
    {"MAX-FAILED-LOGINS", 5},
    {"REJECT-IF-FAILED-LOGIN", 0},
    {"WINDOW-MAXIMIZED", 0},
    {"WINDOW-LEFT", 2},
    {"WINDOW-TOP", 2},
    {"WINDOW-WIDTH", 600},
    {"WINDOW-HEIGHT", 400},
    {"LOCK-ON-MINIMIZE", 0},
    {"CURRENT-VIEW", 2},
    {"MAX-IDLE-TIME", 0},
    {"MAX-LOGIN-TIME", 0},
    {"TIME-SLICE", 50},
    {"RESOLVE-IP-ADDRESS", 0},
    {"UNIX-STYLE", 0},
    {"DISABLE-WELCOME-ALL", 0},
    {"DISABLE-WELCOME-USER", 0},
    {"DISABLE-WELCOME-ANON", 0},
    {"LOGGING-FILTER", 239},
    {"SHOW-HIDDEN-FILES", 0},
    {"FORCE-ENCRYPTION", 0},
    {"TIME-SLICE-BOOST", 200},
    {"ENFORCE-FILE-SHARE", 1},
    {"LOG-TO-DISK", 0},
    {"WAIT-4-NAME-ADDR", 30},
    {"EVENT-DRIVEN", 1},
    {"VALIDATE-LOG-NAME", 0},
    {"CHECK-4-STOPPED-SESSION", 1},
    {"WINDOWS-YIELD-TIME", 25},
    {"MAX-LOG-FILE-SIZE", 20},
    {"LOG-FILE-KEEP-PERCENT", 75},
    {"MAX-LOGGING-IN-TIME", 10},
    {"TCP-WINDOW-SIZE", 0},
};

const char* const kUserKeywords[kUserKeywordCount] = {
    "REQUEST-ACCOUNT",
    "ANONYMOUS",
    "OWNER",
    "RESOLVE-PASSWORD",
    "MAX-IDLE-TIME",
    "MAX-LOGIN-TIME",
    "TIME-SLICE",
    "RESOLVE-IP-ADDRESS",
    "UNIX-STYLE",
    "DISABLE-WELCOME-ALL",
    "DISABLE-WELCOME-USER",
    "DISABLE-WELCOME-ANON",
    "LOGGING-FILTER",
    "SHOW-HIDDEN-FILES",
    "FORCE-ENCRYPTION",
    "TIME-SLICE-BOOST",
    "ENFORCE-FILE-SHARE",
    "DISABLE-USER",
};

// The user keywords from MAX-IDLE-TIME to ENFORCE-FILE-SHARE inherit the
// global keywords of the same names, which stand in the same order.
static_assert(SERVERU_ENFORCE_FILE_SHARE - SERVERU_MAX_IDLE_TIME == SERVERG_ENFORCE_FILE_SHARE - SERVERG_MAX_IDLE_TIME,
              "the inherited keywords line up");

WORD userDefault(const SERVERGLOBAL& global, int index) {
  if (index >= SERVERU_MAX_IDLE_TIME && index <= SERVERU_ENFORCE_FILE_SHARE)
    return global.values[index - SERVERU_MAX_IDLE_TIME + SERVERG_MAX_IDLE_TIME];
  return 0;
}

}  // namespace ftpcore::server
