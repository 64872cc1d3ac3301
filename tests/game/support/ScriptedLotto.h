#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/lotto/LottoPorts.h"

namespace lumbra::testing {

// A lotto service the test scripts: what each call answers, how long (in game seconds) the answer
// takes, and a log of the calls made.
class ScriptedLottoClient : public ILottoClient {
  public:
    engine::Task<std::vector<LottoActivity>> GetUserLotteryActivities() override {
        Calls.push_back("activities");
        co_await Wait();
        co_return Activities;
    }
    engine::Task<LottoNumbers> GetUserLotteryNumbers() override {
        Calls.push_back("numbers");
        co_await Wait();
        co_return Numbers;
    }
    engine::Task<std::string> GetLotteryNumber(std::string name, std::string obtainingMethod) override {
        Calls.push_back("number " + name + " " + obtainingMethod);
        co_await Wait();
        std::string issued;
        if (!IssuedNumbers.empty()) {
            issued = IssuedNumbers.front();
            IssuedNumbers.erase(IssuedNumbers.begin());
        }
        if (!issued.empty()) {
            (name == "daily" ? Numbers.Daily : Numbers.Week).push_back(issued);
        }
        co_return issued;
    }
    engine::Task<std::vector<LottoWin>> GetUserLotteryWinList() override {
        Calls.push_back("wins");
        co_await Wait();
        co_return Wins;
    }
    std::string AccountId() const override { return Account; }
    std::string DeviceId() const override { return Device; }
    engine::Task<bool> IsBound(std::string thirdPartyType) override {
        Calls.push_back("bound " + thirdPartyType);
        co_await Wait();
        co_return Bound;
    }

    std::vector<LottoActivity> Activities;
    LottoNumbers Numbers;
    // Handed out in order by GetLotteryNumber; an empty text (or none left) is the service giving
    // no number. An issued number joins Numbers.
    std::vector<std::string> IssuedNumbers;
    std::vector<LottoWin> Wins;
    bool Bound = false;
    std::string Account;
    std::string Device;
    // With a world, every answer arrives this many game seconds after the call.
    engine::World* World = nullptr;
    double ReplySeconds = 0;
    std::vector<std::string> Calls;

  private:
    engine::Task<void> Wait() {
        if (World != nullptr && ReplySeconds > 0) {
            co_await World->Delay(ReplySeconds);
        }
    }
};

// The social login: each request is counted; with BindOnLogin the client becomes bound, and either
// way the binding counts as answered, as with the real login once the service has replied.
class ScriptedLottoLogin : public ILottoLogin {
  public:
    explicit ScriptedLottoLogin(ScriptedLottoClient& client) : mClient(client) {}
    void FBLogin(std::function<void()> bindingSent) override {
        ++Logins;
        if (BindOnLogin) {
            mClient.Bound = true;
        }
        bindingSent();
    }

    bool BindOnLogin = true;
    int Logins = 0;

  private:
    ScriptedLottoClient& mClient;
};

}  // namespace lumbra::testing
