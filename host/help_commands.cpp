// The help menu: the version history, the command-line options, About.
#include "host/commands.h"
#include "host/info_windows.h"
#include "host/startup.h"

namespace {

void History(int) { OpenHistoryWindow(); }
void CommandLineOptions(int) { ShowUsageBox(); }
void About(int) { OpenAboutBox(); }

constexpr CommandRow Rows[] = {{32779, History}, {32913, CommandLineOptions}, {104, About}};
WG_COMMAND_TABLE("help menu", Rows);

}  // namespace
