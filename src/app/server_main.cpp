/*
 * Runs the reference service as a program of its own, or prints an event report from its database
 * and ends. When serving, it blocks the stop signals, reads the app key, sets up the console,
 * starts the service and sleeps until SIGINT or SIGTERM arrives. Wrong arguments end with 2, the
 * failures caught here with 1.
 */
#include "app/ProgramConsole.h"
#include "engine/core/ProcessContext.h"
#include "engine/storage/StorageError.h"
#include "server/Database.h"
#include "server/EventReport.h"
#include "server/ReferenceService.h"
#include "server/ServerCommandLine.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

int Fail(const std::string& message) {
    std::cerr << "lumbra-server: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumbra::server;
    // Declared ahead of the service, so it is destroyed after it.
    engine::ProcessContext context;
    const auto parsed = ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "lumbra-server: " << error->message << "\n" << ServerUsage();
        return 2;
    }
    // A copy, because the app key is filled in later.
    ServerCommandLine line = std::get<ServerCommandLine>(parsed);
    if (line.help) {
        std::cout << ServerUsage();
        return 0;
    }
    if (line.report) {
        try {
            std::cout << FormatEventReport(ReadEventReport(line.settings.databasePath));
        } catch (const DatabaseError& error) {
            return Fail(error.what());
        }
        return 0;
    }

    // Blocked before any thread starts, so every thread inherits the mask and the signals wait for
    // sigwait below instead of killing the process mid-write.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        line.settings.appKey = ReadAppKeyFile(line.appKeyFile);
        ReferenceService service(line.settings);
        EnableProgramConsole(service, line.settings.databasePath, "lumbra-server");
        service.Start();
        // std::endl flushes, so a parent reading through a pipe gets the port before the program
        // goes to sleep.
        std::cout << service.Port() << std::endl;
        int signal = 0;
        // Takes the blocked signal without a handler, so Stop runs as ordinary code on the main
        // thread.
        sigwait(&stopSignals, &signal);
        service.Stop();
    } catch (const ServiceError& error) {
        return Fail(error.what());
    } catch (const engine::StorageError& error) {
        return Fail(error.what());
    }
    return 0;
}
