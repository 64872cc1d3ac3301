/*
 * Merges each user-info report into the account's single user_info row and replaces its balances
 * in user_assets, then reads both back on request. StoreUserInfo carries the running totals
 * forward from the previous row, so it reads, computes and writes under one lock and one
 * transaction. UserInfo takes the same lock across its two queries, so the row and the balances it
 * returns belong to the same report.
 */
#include "server/ServiceStore.h"

namespace lumbra::server {
namespace {

constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;

}  // namespace

// The totals in the returned state are computed here, and whatever the report carried in those
// fields is overwritten. The account must already exist, because user_info references accounts.
StoredUserInfo ServiceStore::StoreUserInfo(const StoredUserInfo& report, int64_t nowMs, bool& isNewLogin) {
    std::lock_guard lock(mMutex);
    Transaction transaction(mDatabase);
    StoredUserInfo stored = report;
    // Whole days since the epoch, so days change at midnight UTC: 172,799,999 ms gives day 1 and
    // 172,800,000 ms gives day 2.
    const int64_t today = nowMs / kDayMs;
    auto previous = mDatabase.Prepare(
        "SELECT total_online_time, login_days, last_login_day, reports FROM user_info WHERE account_id = ?1");
    previous.Bind(1, report.accountId);
    // Columns may be read only when Step found a row, so each value below falls back to a default
    // on a first report.
    isNewLogin = !previous.Step();
    const int64_t total = isNewLogin ? 0 : previous.Integer(0);
    const int64_t days = isNewLogin ? 0 : previous.Integer(1);
    // No day at or after the epoch is numbered -1, so a first report always counts as a new day.
    const int64_t lastDay = isNewLogin ? -1 : previous.Integer(2);
    const int64_t reports = isNewLogin ? 0 : previous.Integer(3);
    stored.totalOnlineTime = total + report.onlineTimeIncreased;
    // With 3 login days and last day 100, another report on day 100 leaves 3, while one on day 103
    // gives 4: skipped days are not counted.
    stored.loginDays = days + (lastDay == today ? 0 : 1);
    stored.reports = reports + 1;
    stored.reportedAt = nowMs;
    mDatabase
        .Prepare(
            "INSERT INTO user_info (account_id, app_id, is_organic, level, invitation_code, behaviours_json, "
            "ab_groups_json, periodic_assets_json, total_online_time, login_days, last_login_day, reports, "
            "reported_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
            "ON CONFLICT (account_id) DO UPDATE SET app_id = excluded.app_id, is_organic = "
            "excluded.is_organic, "
            "level = excluded.level, invitation_code = excluded.invitation_code, behaviours_json = "
            "excluded.behaviours_json, ab_groups_json = excluded.ab_groups_json, periodic_assets_json = "
            "excluded.periodic_assets_json, total_online_time = excluded.total_online_time, login_days = "
            "excluded.login_days, last_login_day = excluded.last_login_day, reports = excluded.reports, "
            "reported_at = excluded.reported_at")
        .Bind(1, stored.accountId)
        .Bind(2, stored.appId)
        .Bind(3, int64_t{stored.isOrganic ? 1 : 0})
        .Bind(4, stored.level)
        .Bind(5, stored.invitationCode)
        .Bind(6, stored.behavioursJson)
        .Bind(7, stored.abGroupsJson)
        .Bind(8, stored.periodicAssetsJson)
        .Bind(9, stored.totalOnlineTime)
        .Bind(10, stored.loginDays)
        .Bind(11, today)
        .Bind(12, stored.reports)
        .Bind(13, stored.reportedAt)
        .Run();
    // The report lists every balance the device holds: one it no longer lists is gone.
    mDatabase.Prepare("DELETE FROM user_assets WHERE account_id = ?1").Bind(1, stored.accountId).Run();
    // The account's old rows are already deleted, so a conflict can arise only when one report
    // lists a code twice. The last value then wins: 5 followed by 8 stores 8, although the
    // returned state still holds both entries.
    auto insert = mDatabase.Prepare(
        "INSERT INTO user_assets (account_id, code, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (account_id, code) DO UPDATE SET value = excluded.value");
    for (const StoredAsset& asset : stored.assets) {
        insert.Reset();
        insert.Bind(1, stored.accountId).Bind(2, asset.code).Bind(3, asset.value).Run();
    }
    transaction.Commit();
    return stored;
}

// Empty until the account's first report, even if the account exists. The last login day is stored
// but not returned.
std::optional<StoredUserInfo> ServiceStore::UserInfo(const std::string& accountId) {
    std::lock_guard lock(mMutex);
    auto query = mDatabase.Prepare(
        "SELECT app_id, is_organic, level, invitation_code, behaviours_json, ab_groups_json, "
        "periodic_assets_json, total_online_time, login_days, reports, reported_at FROM user_info "
        "WHERE account_id = ?1");
    query.Bind(1, accountId);
    if (!query.Step()) {
        return std::nullopt;
    }
    StoredUserInfo info;
    info.accountId = accountId;
    info.appId = query.OptionalText(0);
    info.isOrganic = query.Integer(1) != 0;
    info.level = query.Integer(2);
    info.invitationCode = query.OptionalText(3);
    info.behavioursJson = query.Text(4);
    info.abGroupsJson = query.Text(5);
    info.periodicAssetsJson = query.Text(6);
    info.totalOnlineTime = query.Integer(7);
    info.loginDays = query.Integer(8);
    info.reports = query.Integer(9);
    info.reportedAt = query.Integer(10);
    // The rows are rewritten with each report, so rowid order follows the order in which the
    // latest report listed the codes.
    auto assets =
        mDatabase.Prepare("SELECT code, value FROM user_assets WHERE account_id = ?1 ORDER BY rowid");
    assets.Bind(1, accountId);
    while (assets.Step()) {
        info.assets.push_back(StoredAsset{assets.Text(0), assets.Integer(1)});
    }
    return info;
}

}  // namespace lumbra::server
