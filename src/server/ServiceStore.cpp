/*
 * Keeps accounts, identity bindings, A/B groups, served configurations and received events in one
 * SQLite connection. The public operations hold mMutex from start to end, while the private
 * helpers expect it to be held already, because a std::mutex must not be locked twice by one
 * thread. Bind is the path that creates accounts, and rows in tables that reference accounts can
 * be written only after that. Operations with several writes commit them together through a
 * Transaction; those with one write rely on the single statement being atomic.
 */
#include "server/ServiceStore.h"

#include <random>

namespace lumbra::server {
namespace {

// Runs on every start, so each statement must tolerate what already exists. IF NOT EXISTS also
// means that a column added here does not reach a table that an older database file already has.
// The events table has no foreign key on account_id, so an event may name no account or one that
// is not in accounts.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    account_id TEXT PRIMARY KEY,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bindings (
    type TEXT NOT NULL,
    user_id TEXT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(account_id),
    app_id TEXT, user_id2 TEXT, bound_device TEXT, device_id TEXT,
    user_name TEXT, user_header TEXT, user_email TEXT,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (type, user_id));
CREATE INDEX IF NOT EXISTS bindings_by_account ON bindings(account_id, type);
CREATE TABLE IF NOT EXISTS ab_groups (
    account_id TEXT NOT NULL REFERENCES accounts(account_id),
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    config_time INTEGER NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY (account_id, name));
CREATE TABLE IF NOT EXISTS configurations (
    app_id TEXT PRIMARY KEY,
    json TEXT NOT NULL,
    loaded_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS account_attribution (
    account_id TEXT PRIMARY KEY REFERENCES accounts(account_id),
    organic INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id TEXT PRIMARY KEY,
    app_id TEXT, account_id TEXT,
    event_name TEXT NOT NULL,
    parameters_json TEXT NOT NULL,
    event_time INTEGER NOT NULL,
    local_time INTEGER NOT NULL,
    received_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_info (
    account_id TEXT PRIMARY KEY REFERENCES accounts(account_id),
    app_id TEXT, is_organic INTEGER NOT NULL, level INTEGER NOT NULL, invitation_code TEXT,
    behaviours_json TEXT NOT NULL, ab_groups_json TEXT NOT NULL, periodic_assets_json TEXT NOT NULL,
    total_online_time INTEGER NOT NULL, login_days INTEGER NOT NULL, last_login_day INTEGER NOT NULL,
    reports INTEGER NOT NULL, reported_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_assets (
    account_id TEXT NOT NULL REFERENCES accounts(account_id),
    code TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (account_id, code));
)sql";

}  // namespace

ServiceStore::ServiceStore(const std::string& path, bool newAccountsOrganic)
    : mNewAccountsOrganic(newAccountsOrganic), mDatabase(path), mGenerator(std::random_device{}()) {
    // Write-ahead logging needs a database file, so it is not requested for the in-memory database
    // that an empty path stands for.
    if (!path.empty()) {
        mDatabase.Execute("PRAGMA journal_mode=WAL");
    }
    // SQLite keeps this setting per connection and ignores a change made inside a transaction, so
    // it is set here at each start. Without it the REFERENCES clauses may go unenforced.
    mDatabase.Execute("PRAGMA foreign_keys=ON");
    mDatabase.Execute(kSchema);
}

// Settles the account first, then writes the binding. A known account id in the request wins over
// whatever the identity was bound to; an unknown one is reported back and changes nothing; with no
// id, the identity's own account is used, or a new one is made.
BindResult ServiceStore::Bind(const BindRequest& request, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    Transaction transaction(mDatabase);
    std::string accountId;
    if (request.accountId && !request.accountId->empty()) {
        if (!AccountExistsLocked(*request.accountId)) {
            // Nothing has been written yet, so leaving without Commit loses no work.
            return BindResult{true, *request.accountId};
        }
        accountId = *request.accountId;
    } else {
        // The lookup and the creation of an account share one lock and one transaction. Two first
        // requests for the same identity therefore run one after the other, and the second finds
        // the account that the first one made.
        auto existing = mDatabase.Prepare("SELECT account_id FROM bindings WHERE type = ?1 AND user_id = ?2");
        existing.Bind(1, request.type).Bind(2, request.userId);
        accountId = existing.Step() ? existing.Text(0) : NewAccount(nowMs);
    }
    // The key is (type, user_id), so an identity has one row at most. If it points to account A
    // and the request names known account B, the conflict branch rewrites that row to B; account A
    // stays in accounts. The other columns are replaced as well, not merged with their earlier
    // values, and updated_at decides which binding IsBound and Profile regard as the latest.
    mDatabase
        .Prepare(
            "INSERT INTO bindings (type, user_id, account_id, app_id, user_id2, bound_device, device_id, "
            "user_name, user_header, user_email, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
            "?10, ?11) "
            "ON CONFLICT (type, user_id) DO UPDATE SET account_id = excluded.account_id, app_id = "
            "excluded.app_id, "
            "user_id2 = excluded.user_id2, bound_device = excluded.bound_device, device_id = "
            "excluded.device_id, "
            "user_name = excluded.user_name, user_header = excluded.user_header, "
            "user_email = excluded.user_email, updated_at = excluded.updated_at")
        .Bind(1, request.type)
        .Bind(2, request.userId)
        .Bind(3, accountId)
        .Bind(4, request.appId)
        .Bind(5, request.userId2)
        .Bind(6, request.boundDevice)
        .Bind(7, request.deviceId)
        .Bind(8, request.userName)
        .Bind(9, request.userHeader)
        .Bind(10, request.userEmail)
        .Bind(11, nowMs)
        .Run();
    // Read before Commit on the same connection, so it already sees the attribution row NewAccount
    // may just have inserted.
    const bool organic = OrganicLocked(accountId);
    transaction.Commit();
    return BindResult{false, accountId, organic};
}

// The two flags are independent: a known account without a binding of this type answers
// accountKnown true and bound false.
BoundState ServiceStore::IsBound(const std::string& accountId, const std::string& type) {
    std::lock_guard lock(mMutex);
    BoundState state;
    state.accountKnown = AccountExistsLocked(accountId);
    // Several user ids of one type may belong to the same account, since the key covers type and
    // user id only. The most recently updated one is chosen.
    auto query = mDatabase.Prepare(
        "SELECT user_name, user_header FROM bindings WHERE account_id = ?1 AND type = ?2 "
        "ORDER BY updated_at DESC LIMIT 1");
    query.Bind(1, accountId).Bind(2, type);
    if (query.Step()) {
        state.bound = true;
        state.name = query.OptionalText(0);
        state.headImageUrl = query.OptionalText(1);
    }
    return state;
}

bool ServiceStore::AccountExists(const std::string& accountId) {
    std::lock_guard lock(mMutex);
    return AccountExistsLocked(accountId);
}

// Here bound means that some binding carries a name, which is narrower than in IsBound: an account
// whose bindings are all nameless answers false.
BoundState ServiceStore::Profile(const std::string& accountId) {
    std::lock_guard lock(mMutex);
    BoundState state;
    state.accountKnown = AccountExistsLocked(accountId);
    // Name and picture come from the same row, so a newer binding that has a picture but no name
    // is passed over.
    auto query = mDatabase.Prepare(
        "SELECT user_name, user_header FROM bindings WHERE account_id = ?1 AND user_name IS NOT NULL "
        "AND user_name <> '' ORDER BY updated_at DESC LIMIT 1");
    query.Bind(1, accountId);
    if (query.Step()) {
        state.bound = true;
        state.name = query.OptionalText(0);
        state.headImageUrl = query.OptionalText(1);
    }
    return state;
}

std::vector<AssignedGroup> ServiceStore::GroupsOf(const std::string& accountId) {
    std::lock_guard lock(mMutex);
    // Ordering by rowid gives the groups in the order they were added. An unknown account yields
    // an empty list, just like one without groups.
    auto query = mDatabase.Prepare(
        "SELECT name, value, config_time, time FROM ab_groups WHERE account_id = ?1 ORDER BY rowid");
    query.Bind(1, accountId);
    std::vector<AssignedGroup> groups;
    while (query.Step()) {
        groups.push_back(AssignedGroup{query.Text(0), query.Text(1), query.Integer(2), query.Integer(3)});
    }
    return groups;
}

void ServiceStore::AddGroupIfAbsent(const std::string& accountId, const AssignedGroup& group) {
    std::lock_guard lock(mMutex);
    // OR IGNORE passes over a row whose (account_id, name) exists, but SQLite does not apply it to
    // foreign keys: a group for an unknown account is an error, not a silent skip.
    mDatabase
        .Prepare(
            "INSERT OR IGNORE INTO ab_groups (account_id, name, value, config_time, time) "
            "VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, accountId)
        .Bind(2, group.name)
        .Bind(3, group.value)
        .Bind(4, group.configTime)
        .Bind(5, group.time)
        .Run();
}

// Holds one row per application, so saving again replaces the text and its load time. The JSON is
// stored as given, without being parsed here.
void ServiceStore::SaveConfiguration(const std::string& appId, const std::string& json, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    mDatabase
        .Prepare(
            "INSERT INTO configurations (app_id, json, loaded_at) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (app_id) DO UPDATE SET json = excluded.json, loaded_at = excluded.loaded_at")
        .Bind(1, appId)
        .Bind(2, json)
        .Bind(3, nowMs)
        .Run();
}

// An empty optional means nothing was saved for this application, which differs from a saved text
// that is empty.
std::optional<std::string> ServiceStore::Configuration(const std::string& appId) {
    std::lock_guard lock(mMutex);
    auto query = mDatabase.Prepare("SELECT json FROM configurations WHERE app_id = ?1");
    query.Bind(1, appId);
    if (!query.Step()) {
        return std::nullopt;
    }
    return query.Text(0);
}

void ServiceStore::StoreEvents(const std::vector<StoredEvent>& events) {
    std::lock_guard lock(mMutex);
    Transaction transaction(mDatabase);
    auto insert = mDatabase.Prepare(
        "INSERT OR IGNORE INTO events (id, app_id, account_id, event_name, parameters_json, event_time, "
        "local_time, received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const StoredEvent& event : events) {
        // The statement is prepared once for the batch, and SQLite refuses new bindings on a
        // statement that has been stepped until it is reset. With ids a, b, a in one batch, the
        // third insert is ignored and the first a is kept.
        insert.Reset();
        insert.Bind(1, event.id)
            .Bind(2, event.appId)
            .Bind(3, event.accountId)
            .Bind(4, event.eventName)
            .Bind(5, event.parametersJson)
            .Bind(6, event.eventTime)
            .Bind(7, event.localTime)
            .Bind(8, event.receivedAt)
            .Run();
    }
    transaction.Commit();
}

std::vector<StoredEvent> ServiceStore::Events() {
    std::lock_guard lock(mMutex);
    // Events with the same received_at are told apart by rowid, so they come back in the order
    // they were inserted.
    auto query = mDatabase.Prepare(
        "SELECT id, app_id, account_id, event_name, parameters_json, event_time, local_time, received_at "
        "FROM events ORDER BY received_at, rowid");
    std::vector<StoredEvent> events;
    while (query.Step()) {
        events.push_back(StoredEvent{query.Text(0), query.OptionalText(1), query.OptionalText(2),
                                     query.Text(3), query.Text(4), query.Integer(5), query.Integer(6),
                                     query.Integer(7)});
    }
    return events;
}

// Called by Bind with the lock held and a transaction open, so the account and its attribution row
// are committed together or not at all.
std::string ServiceStore::NewAccount(int64_t nowMs) {
    // Decimal digits only, so the id travels in a query string exactly as it is.
    std::uniform_int_distribution<int64_t> digits(1'000'000'000'000'000LL, 9'999'999'999'999'999LL);
    // The range starts at 10^15 and ends just below 10^16, so an id always has 16 digits and no
    // leading zero. If the number drawn is taken, the insert is ignored, Changes() is not 1, and
    // the loop draws another.
    for (;;) {
        const std::string accountId = std::to_string(digits(mGenerator));
        auto insert =
            mDatabase.Prepare("INSERT OR IGNORE INTO accounts (account_id, created_at) VALUES (?1, ?2)");
        insert.Bind(1, accountId).Bind(2, nowMs).Run();
        if (mDatabase.Changes() == 1) {
            // Fixes the verdict at creation: a later start with another setting does not alter it
            // for this account.
            mDatabase.Prepare("INSERT INTO account_attribution (account_id, organic) VALUES (?1, ?2)")
                .Bind(1, accountId)
                .Bind(2, int64_t{mNewAccountsOrganic ? 1 : 0})
                .Run();
            return accountId;
        }
    }
}

// Needs mMutex held. The fallback is only answered, not saved, so an account without a row follows
// the setting of each run.
bool ServiceStore::OrganicLocked(const std::string& accountId) {
    auto query = mDatabase.Prepare("SELECT organic FROM account_attribution WHERE account_id = ?1");
    query.Bind(1, accountId);
    // Accounts made before the service kept a verdict take the current setting.
    return query.Step() ? query.Integer(0) != 0 : mNewAccountsOrganic;
}

// Needs mMutex held; Bind must use this one, since AccountExists would try to lock the mutex
// again.
bool ServiceStore::AccountExistsLocked(const std::string& accountId) {
    auto query = mDatabase.Prepare("SELECT 1 FROM accounts WHERE account_id = ?1");
    query.Bind(1, accountId);
    return query.Step();
}

}  // namespace lumbra::server
