#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/async/TaskCompletionSource.h"
#include "engine/web/WebSource.h"

namespace engine {

// One reply of a recorded session: which request it answered (the client's sequence number,
// method and address) and the frame it arrived at.
struct RecordedReply {
    std::uint64_t sequence = 0;
    std::int64_t frame = 0;
    WebMethod method = WebMethod::Get;
    std::string url;
    WebResponse response;
};

// Answers a web client's requests from a recording instead of the network: request N gets the
// reply recorded for request N, at the frame it arrived then (or the first pump after it, if
// the request comes later). A request the recording never answered (it was still in flight when
// the session ended) waits for good. One whose method or address differs from the recorded one
// means the session has gone another way: it fails, is logged and counted.
class ReplayWebSource : public WebSource {
  public:
    ReplayWebSource(std::vector<RecordedReply> replies, std::function<std::int64_t()> frameNow);
    ~ReplayWebSource() override;

    void Send(std::uint64_t sequence, const WebRequest& request,
              TaskCompletionSource<WebResponse> reply) override;
    void Pump() override;
    std::size_t InFlight() const override { return mDue.size() + mUnanswered.size(); }

    std::size_t Mismatches() const { return mMismatches; }

  private:
    struct Due {
        std::int64_t frame;
        std::size_t order;  // the reply's place in the recording: same-frame replies keep it
        TaskCompletionSource<WebResponse> source;
        WebResponse response;
    };

    std::map<std::uint64_t, std::pair<std::size_t, RecordedReply>> mReplies;
    std::function<std::int64_t()> mFrameNow;
    std::vector<Due> mDue;
    std::vector<TaskCompletionSource<WebResponse>> mUnanswered;
    std::size_t mMismatches = 0;
    bool mPumping = false;
};

}  // namespace engine
