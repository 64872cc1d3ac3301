/*
 * Keeps a history of saved configurations per application, each row tagged with the digest of the
 * configuration file it was made over. Construction must come after the service has loaded its
 * file and before RestoreLatest, because the digest is taken from what the store holds at that
 * moment. Record then tags each save with that same digest, which stays fixed for the object's
 * life.
 */
#include "server/console/ConsoleVersions.h"

#include "server/ServiceCrypto.h"
#include "server/ServiceStore.h"

namespace lumbra::server {

ConsoleVersions::ConsoleVersions(ServiceStore& store, std::string appId)
    : mStore(store), mAppId(std::move(appId)) {
    mFileDigest = LowerHex(Sha256(mStore.Configuration(mAppId).value_or("")));
    mStore.Inspect([](Database& database) {
        database.Execute(
            "CREATE TABLE IF NOT EXISTS console_config_versions ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, app_id TEXT NOT NULL, version TEXT NOT NULL, "
            "json TEXT NOT NULL, file_digest TEXT NOT NULL, saved_at INTEGER NOT NULL)");
        return 0;
    });
}

std::optional<std::string> ConsoleVersions::RestoreLatest(int64_t nowMs) {
    struct Latest {
        std::string version;
        std::string json;
        std::string fileDigest;
    };
    const std::optional<Latest> latest = mStore.Inspect([this](Database& database) -> std::optional<Latest> {
        // Rows are ranked by id, not saved_at, so a clock set back cannot make an older save look
        // like the latest.
        Statement query = database.Prepare(
            "SELECT version, json, file_digest FROM console_config_versions WHERE app_id = ? "
            "ORDER BY id DESC LIMIT 1");
        query.Bind(1, mAppId);
        if (!query.Step()) {
            return std::nullopt;
        }
        return Latest{query.Text(0), query.Text(1), query.Text(2)};
    });
    // Only the newest row is compared. If v1 was saved over file A and v2 over file B, a start on
    // A again finds v2, sees B's digest and restores nothing, not even v1.
    if (!latest || latest->fileDigest != mFileDigest) {
        return std::nullopt;
    }
    mStore.SaveConfiguration(mAppId, latest->json, nowMs);
    return latest->version;
}

void ConsoleVersions::Record(const std::string& configJson, const std::string& version, int64_t nowMs) {
    mStore.Inspect([&](Database& database) {
        database
            .Prepare(
                "INSERT INTO console_config_versions (app_id, version, json, file_digest, saved_at) "
                "VALUES (?, ?, ?, ?, ?)")
            .Bind(1, mAppId)
            .Bind(2, version)
            .Bind(3, configJson)
            .Bind(4, mFileDigest)
            .Bind(5, nowMs)
            .Run();
        return 0;
    });
}

}  // namespace lumbra::server
