#pragma once

#include "server/Database.h"
#include "server/ServiceRecords.h"

#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lumbra::server {

// Everything the service remembers: accounts and their bound identities, A/B assignments per
// account, the configuration it serves, and the events it received. Safe to use from the server's
// worker threads; each operation is one transaction.
class ServiceStore {
  public:
    // `newAccountsOrganic`: the attribution verdict given to accounts made from now on.
    explicit ServiceStore(const std::string& path, bool newAccountsOrganic = false);

    // The same identity (type and user id) always answers the same account unless a known account
    // claims it, in which case the identity moves to that account.
    BindResult Bind(const BindRequest& request, int64_t nowMs);
    BoundState IsBound(const std::string& accountId, const std::string& type);
    bool AccountExists(const std::string& accountId);
    // The name and picture of the account's latest binding that names the player, if any.
    BoundState Profile(const std::string& accountId);

    std::vector<AssignedGroup> GroupsOf(const std::string& accountId);
    // Keeps an existing assignment of the same name: the first one drawn wins for good.
    void AddGroupIfAbsent(const std::string& accountId, const AssignedGroup& group);

    void SaveConfiguration(const std::string& appId, const std::string& json, int64_t nowMs);
    std::optional<std::string> Configuration(const std::string& appId);

    // Stores the batch in one transaction; an id already stored is left as it was.
    void StoreEvents(const std::vector<StoredEvent>& events);
    std::vector<StoredEvent> Events();

    // Keeps the account's latest user-info report and its balances, adds its online time, and
    // counts the UTC days it reported on. Answers the stored state; `isNewLogin` when it was the
    // account's first report.
    StoredUserInfo StoreUserInfo(const StoredUserInfo& report, int64_t nowMs, bool& isNewLogin);
    std::optional<StoredUserInfo> UserInfo(const std::string& accountId);

    // Read-only views for the operator console: runs `reader` on the store's connection under its lock.
    template <typename Reader>
    auto Inspect(Reader&& reader) {
        std::lock_guard lock(mMutex);
        return reader(mDatabase);
    }

  private:
    std::string NewAccount(int64_t nowMs);
    bool AccountExistsLocked(const std::string& accountId);

    bool OrganicLocked(const std::string& accountId);

    bool mNewAccountsOrganic;
    std::mutex mMutex;
    Database mDatabase;
    std::mt19937_64 mGenerator;
};

}  // namespace lumbra::server
