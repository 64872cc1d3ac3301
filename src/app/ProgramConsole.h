#pragma once

#include <string>

#include "server/ReferenceService.h"

// Turns on the operator console of a reference service run by one of our programs: the page from
// the program's assets, the operator token in an owner-only file beside the service's database,
// the game's own table check for edits and the lumbra-sim beside the program for the economy view.
// Says where the token is, or why the console stays off, on standard error after the program's
// name. Call before the service starts.
void EnableProgramConsole(lumbra::server::ReferenceService& service, const std::string& databasePath,
                          const std::string& programName);
