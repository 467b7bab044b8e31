// The global and user keywords with their defaults, in table order.
#include "server/config_store.h"

namespace ftpcore::server {

const Keyword kGlobalKeywords[35] = {
    {"MAX-USERS", 10},          {"MAX-ANON-USERS", 3},         {"TIMEOUT-SESSION", 120},
    {"MAX-FAILED-LOGINS", 5},   {"REJECT-IF-FAILED-LOGIN", 0}, {"WINDOW-MAXIMIZED", 0},
    {"WINDOW-LEFT", 2},         {"WINDOW-TOP", 2},             {"WINDOW-WIDTH", 600},
    {"WINDOW-HEIGHT", 400},     {"LOCK-ON-MINIMIZE", 0},       {"CURRENT-VIEW", 2},
    {"MAX-IDLE-TIME", 0},       {"MAX-LOGIN-TIME", 0},         {"TIME-SLICE", 50},
    {"RESOLVE-IP-ADDRESS", 0},  {"UNIX-STYLE", 0},             {"DISABLE-WELCOME-ALL", 0},
    {"DISABLE-WELCOME-USER", 0}, {"DISABLE-WELCOME-ANON", 0},  {"LOGGING-FILTER", 239},
    {"SHOW-HIDDEN-FILES", 0},   {"FORCE-ENCRYPTION", 0},       {"TIME-SLICE-BOOST", 200},
    {"ENFORCE-FILE-SHARE", 1},  {"LOG-TO-DISK", 0},            {"WAIT-4-NAME-ADDR", 30},
    {"EVENT-DRIVEN", 1},        {"VALIDATE-LOG-NAME", 0},      {"CHECK-4-STOPPED-SESSION", 1},
    {"WINDOWS-YIELD-TIME", 25}, {"MAX-LOG-FILE-SIZE", 20},     {"LOG-FILE-KEEP-PERCENT", 75},
    {"MAX-LOGGING-IN-TIME", 10}, {"TCP-WINDOW-SIZE", 0},
};

const char* const kUserKeywords[18] = {
    "REQUEST-ACCOUNT",     "ANONYMOUS",          "OWNER",           "RESOLVE-PASSWORD",
    "MAX-IDLE-TIME",       "MAX-LOGIN-TIME",     "TIME-SLICE",      "RESOLVE-IP-ADDRESS",
    "UNIX-STYLE",          "DISABLE-WELCOME-ALL", "DISABLE-WELCOME-USER", "DISABLE-WELCOME-ANON",
    "LOGGING-FILTER",      "SHOW-HIDDEN-FILES",  "FORCE-ENCRYPTION", "TIME-SLICE-BOOST",
    "ENFORCE-FILE-SHARE",  "DISABLE-USER",
};

// User keywords 4-16 inherit the global keywords 12-24.
WORD userDefault(const SERVERGLOBAL& global, int index) {
  if (index >= 4 && index <= 16) return global.values[index + 8];
  return 0;
}

}  // namespace ftpcore::server
