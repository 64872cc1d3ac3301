/*
 * Binds outside ids to the account through one shared routine, BindIdentity, which is driven by an
 * IdentityBinding: the type, the record field to update, the waiting id and the retry count. An id
 * given before the record exists is parked in Waiting until BindWaitingIdentities sends it. A
 * refused bind schedules itself again on the task manager.
 */
#include "service/session/Quorex.h"

namespace QuorexCloud {

engine::Task<void> Quorex::SetAppsflyerId(std::string id) {
    co_await BindIdentity(setAppsflyer, std::move(id));
}

engine::Task<void> Quorex::SetOneSignalId(std::string id) {
    co_await BindIdentity(setOneSignal, std::move(id));
}

void Quorex::BindWaitingIdentities() {
    for (IdentityBinding* binding : {&setAppsflyer, &setOneSignal}) {
        if (binding->Waiting) {
            (void)BindIdentity(*binding, *binding->Waiting);
        }
    }
}

engine::Task<void> Quorex::BindIdentity(IdentityBinding& binding, std::string id) {
    if (!mQuorexData) {
        binding.Waiting = id;
        Logger().LogWarning("Please invoke Quorex.Application.Init first");
        co_return;
    }
    binding.Waiting.reset();
    // An id the record already holds needs no request.
    if ((*mQuorexData).*binding.Field == id) {
        co_return;
    }
    const auto reply = co_await ThirdPartyBind(binding.Type, mSettings.PackageIdentifier, id);
    if (reply.Code == 200 && reply.IsSuccessful) {
        TakeServiceClock(reply.Timestamp, reply.DeltaTimestamp());
        // Checked again, as the record may have changed while the request was out.
        if (mQuorexData) {
            (*mQuorexData).*binding.Field = id;
            SaveRecord();
        }
        co_return;
    }
    if (binding.RetryTimes > maxRetryTimes) {
        co_return;
    }
    ++binding.RetryTimes;
    Logger().LogWarning(std::string(binding.Method) + " method retry, times:${0}", binding.RetryTimes);
    // The first argument grows with the count: 10000 for the first retry, 20000 for the second.
    // The weak pointer lets a task that runs after mAlive is released finish without touching the
    // session.
    mTasks.AddTask(static_cast<std::int64_t>(binding.RetryTimes) * 10000, 0, 1,
                   [this, &binding, id, alive = std::weak_ptr<int>(mAlive)]() -> engine::Task<void> {
                       if (alive.expired()) {
                           return engine::Task<void>::FromResult();
                       }
                       return BindIdentity(binding, id);
                   });
}

}  // namespace QuorexCloud
