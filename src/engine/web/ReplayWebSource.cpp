/*
 * Plays recorded replies back to a web client. Send pairs a request with its reply by sequence
 * number and parks it in `mDue`, or in `mUnanswered` when there is none; nothing is completed
 * there. Pump completes what the frame counter has reached, in the recording's order. The
 * destructor abandons whatever is still waiting.
 */
#include "engine/web/ReplayWebSource.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/web/WebTransfer.h"

namespace engine {
namespace {

// Queries may carry time stamps and nonces that differ from run to run; the path says which call.
std::string_view WithoutQuery(std::string_view url) {
    return url.substr(0, url.find('?'));
}

}  // namespace

ReplayWebSource::ReplayWebSource(std::vector<RecordedReply> replies, std::function<std::int64_t()> frameNow)
    : mFrameNow(std::move(frameNow)) {
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const std::uint64_t sequence = replies[i].sequence;
        // emplace keeps the first entry when a sequence number occurs twice.
        mReplies.emplace(sequence, std::make_pair(i, std::move(replies[i])));
    }
}

ReplayWebSource::~ReplayWebSource() {
    // As a client going away: nobody is resumed, the waiting tasks are cancelled.
    for (Due& due : mDue) {
        due.source.Abandon();
    }
    for (auto& source : mUnanswered) {
        source.Abandon();
    }
}

void ReplayWebSource::Send(std::uint64_t sequence, const WebRequest& request,
                           TaskCompletionSource<WebResponse> source) {
    auto found = mReplies.find(sequence);
    if (found == mReplies.end()) {
        mUnanswered.push_back(std::move(source));
        return;
    }
    auto& [order, reply] = found->second;
    if (reply.method != request.method || WithoutQuery(reply.url) != WithoutQuery(request.url)) {
        ++mMismatches;
        const std::string problem = "replay: request " + std::to_string(sequence) + " is " +
                                    std::string(WebMethodName(request.method)) + " " +
                                    std::string(WithoutQuery(request.url)) + ", the recording has " +
                                    std::string(WebMethodName(reply.method)) + " " +
                                    std::string(WithoutQuery(reply.url));
        Log::Error(problem);
        // Due at the current frame, so the failure comes from a pump like a normal reply, not from
        // inside Send.
        mDue.push_back({mFrameNow(), order, std::move(source), WebFailure(WebError::Other, problem)});
    } else {
        mDue.push_back({reply.frame, order, std::move(source), std::move(reply.response)});
    }
    // Each recorded reply is used once. `order` and `reply` refer into this entry, so it is erased
    // last.
    mReplies.erase(found);
}

void ReplayWebSource::Pump() {
    // A pump called from a resumed awaiter does nothing; replies queued meanwhile wait for a later
    // one.
    if (mPumping || mDue.empty()) {
        return;
    }
    mPumping = true;
    const std::int64_t now = mFrameNow();
    // Taken out before any awaiter runs: a continuation may send again and grow the list.
    std::vector<Due> ready;
    for (auto it = mDue.begin(); it != mDue.end();) {
        // Also covers late requests: a reply recorded at frame 40 but requested at 55 goes out at
        // the next pump.
        if (it->frame <= now) {
            ready.push_back(std::move(*it));
            it = mDue.erase(it);
        } else {
            ++it;
        }
    }
    // `mDue` is in request order. If request 2's reply comes before request 1's in the recording,
    // the sort puts 2 first again.
    std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) { return a.order < b.order; });
    for (Due& due : ready) {
        due.source.SetResult(std::move(due.response));
    }
    mPumping = false;
}

}  // namespace engine
