/*
 * Drives the push client through its public calls, with a notifier that records ids in place of a
 * desktop. Handlers and observers append to one list of events, so the tests compare order as well
 * as content. Time and registration advance only through Pump, which lets each test choose the
 * clock. Tests about stored state give two clients the same folder in turn and compare what the
 * later one reads; the others pass an empty path.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/ScopedUmask.h"
#include "engine/storage/TempFolder.h"
#include "sdk/push/PushClient.h"

namespace sdk::push {
namespace {

using engine::testing::TempFolder;

// Keeps a reference to the caller's list, because the client owns the notifier and the test could
// not reach a list inside it. The list must therefore outlive the client.
class RecordingNotifier : public DesktopNotifier {
  public:
    explicit RecordingNotifier(std::vector<std::string>& shown) : mShown(shown) {}
    bool Show(const Notification& notification) override {
        mShown.push_back(notification.id);
        return true;
    }

  private:
    std::vector<std::string>& mShown;
};

// What the application heard, in order.
struct Heard {
    std::vector<std::string> events;
    std::vector<SubscriptionStateChanges> subscriptions;
};

PushClientOptions OptionsFor(const std::filesystem::path& dataDir, std::vector<std::string>& shown) {
    PushClientOptions options;
    options.dataDir = dataDir;
    options.notifier = std::make_unique<RecordingNotifier>(shown);
    return options;
}

// The application's start, as the push adapter makes it.
void Start(PushClient& client, Heard& heard, DisplayType inFocus = DisplayType::Notification) {
    // The lambdas below capture the caller's record by reference, and the client keeps them after
    // this function returns. Callers declare the record before the client so that it is destroyed
    // later.
    client.SetRequiresUserPrivacyConsent(false);
    client.SetLogLevel(PushLogLevel::None);
    client.AddSubscriptionObserver([&](const SubscriptionStateChanges& changes) {
        // The change is stored whole for tests that look at its fields, and as a plain word so
        // that its place among the other events can be checked.
        heard.subscriptions.push_back(changes);
        heard.events.push_back("subscription");
    });
    client.AddPermissionObserver([&](const PermissionStateChanges& changes) {
        heard.events.push_back("permission " + std::string(PermissionStatusName(changes.from)) + ">" +
                               std::string(PermissionStatusName(changes.to)));
    });
    client.AddEmailSubscriptionObserver([&](const EmailSubscriptionStateChanges& changes) {
        heard.events.push_back("email " + changes.to.emailAddress);
    });
    client.StartInit("push-app-1")
        .HandleNotificationReceived([&](const Notification& notification) {
            heard.events.push_back(
                "received " + notification.id + " " + std::string(DisplayTypeName(notification.displayType)) +
                " " + (notification.additionalData.is_null() ? "null" : notification.additionalData.dump()));
        })
        .HandleNotificationOpened([&](const NotificationOpenedResult& result) {
            heard.events.push_back("opened " + result.notification.id + " " + result.actionId);
        })
        .HandleInAppMessageClicked(
            [&](const InAppMessageAction& action) { heard.events.push_back("clicked " + action.clickName); })
        .EndInit();
    client.SetInFocusDisplaying(inFocus);
    // Registration happens in this pump and not in EndInit. Without it the callers would find no
    // subscription event and no user id.
    client.Pump(0);
}

// Notifications arrive, are shown, opened and recorded; the record and the user id outlive the run.
TEST(PushClient, ArrivingNotificationsAreShownOpenedAndRecordedAcrossRuns) {
    // With an empty umask, a new file gets exactly the mode its creator asks for. The owner-only
    // check further down then depends on the client and not on the settings of the machine.
    engine::testing::ScopedUmask permissive(0);
    TempFolder folder;
    std::vector<std::string> shown;
    Heard heard;
    std::string userId;
    {
        // The block ends the first client's life before a second one is made on the same folder,
        // as between two runs of the application.
        PushClient client(OptionsFor(folder.Path(), shown));
        Start(client, heard);
        ASSERT_EQ(heard.subscriptions.size(), 1u);
        userId = heard.subscriptions[0].to.userId;
        EXPECT_EQ(userId.size(), 36u);
        EXPECT_TRUE(heard.subscriptions[0].to.subscribed);
        EXPECT_TRUE(heard.subscriptions[0].from.userId.empty());

        EXPECT_EQ(client.Arrive({"n1", "Spins", "Your spins are full", {{"screen", "slots"}}}), "n1");
        // An empty id is replaced by a generated one, which Arrive returns; the caller needs it to
        // open the notification later.
        EXPECT_EQ(client.Arrive({"", "Lotto", "Draw tonight", nullptr}), "local-1");
        EXPECT_EQ(shown, (std::vector<std::string>{"n1", "local-1"}));
        EXPECT_TRUE(client.Open("n1", "play"));
        EXPECT_FALSE(client.Open("n1")) << "an opened notification is gone";
        EXPECT_FALSE(client.Open("never-arrived"));
        client.ClickInAppMessage({"claim", "lumbra://claim"});
        // The subscription comes first because Start already pumped. The second notification has
        // no extra data and prints as "null", while the first prints its object as compact JSON.
        EXPECT_EQ(heard.events, (std::vector<std::string>{
                                    "subscription",
                                    "received n1 Notification {\"screen\":\"slots\"}",
                                    "received local-1 Notification null",
                                    "opened n1 play",
                                    "clicked claim",
                                }));
        // Extra data may be an object or null, as above, but an array is refused. An id with a
        // space in it is refused too. Both are reported by an exception and not by an empty return
        // value.
        EXPECT_THROW(client.Arrive({"n2", "t", "b", nlohmann::json::array({1})}), std::invalid_argument);
        EXPECT_THROW(client.Arrive({"has space", "t", "b", nullptr}), std::invalid_argument);
    }
    EXPECT_EQ(engine::testing::ModeOf(folder / "push/state.json"), engine::testing::kOwnerOnlyFile);

    Heard again;
    // A fresh record is used, so that the single subscription counted below belongs to this run. A
    // client that finds a stored user still announces it once.
    PushClient client(OptionsFor(folder.Path(), shown));
    Start(client, again);
    ASSERT_EQ(again.subscriptions.size(), 1u);
    EXPECT_EQ(again.subscriptions[0].to.userId, userId) << "the same user on the next run";
    // Only the opened notification is in the record, with its title and the chosen action. The
    // other one arrived and was shown, but nobody opened it.
    EXPECT_EQ(client.Opened(), (std::vector<OpenedRecord>{{"n1", "Spins", "play"}}));
}

// How a notification shows while the application is in front follows SetInFocusDisplaying; one that
// did not show cannot be opened.
TEST(PushClient, InFocusDisplayingDecidesWhatShowsAndCanBeOpened) {
    // The two flags are separate because an in-app alert never reaches the desktop notifier and
    // can still be opened.
    struct Case {
        DisplayType inFocus;
        bool onDesktop;
        bool openable;
    };
    for (const Case& row :
         {Case{DisplayType::Notification, true, true}, Case{DisplayType::InAppAlert, false, true},
          Case{DisplayType::None, false, false}}) {
        SCOPED_TRACE(std::string(DisplayTypeName(row.inFocus)));
        std::vector<std::string> shown;
        Heard heard;
        PushClient client(OptionsFor({}, shown));
        Start(client, heard, row.inFocus);
        client.Arrive({"n1", "t", "b", nullptr});
        EXPECT_EQ(shown.size(), row.onDesktop ? 1u : 0u);
        // The received handler is called even when nothing is shown, and the notification it gets
        // carries the display type in force.
        EXPECT_EQ(heard.events.back(), "received n1 " + std::string(DisplayTypeName(row.inFocus)) + " null");
        // The record must follow the result of Open: a refused open leaves no entry behind.
        EXPECT_EQ(client.Open("n1"), row.openable);
        EXPECT_EQ(client.Opened().size(), row.openable ? 1u : 0u);
    }
}

// Scheduled notifications arrive when the clock reaches them, in time order, and not before.
TEST(PushClient, ScheduledNotificationsArriveWhenTheClockReachesThem) {
    std::vector<std::string> shown;
    Heard heard;
    PushClient client(OptionsFor({}, shown));
    Start(client, heard);
    // Delays count from the last pumped time. With the clock at 100, the three notifications below
    // fall due at 130, 110 and 110.
    client.Pump(100);
    client.ScheduleIn({"late", "t", "b", nullptr}, 30);
    client.ScheduleIn({"early", "t", "b", nullptr}, 10);
    // Due at the same moment as the one before it; notifications with equal times must keep the
    // order in which they were scheduled.
    client.ScheduleIn({"early-too", "t", "b", nullptr}, 10);
    EXPECT_THROW(client.ScheduleIn({"x", "t", "b", nullptr}, -1), std::invalid_argument);
    // Just short of 110 nothing may arrive, while the next pump at exactly 110 delivers both, so
    // the due time itself counts as reached.
    client.Pump(109.99);
    EXPECT_TRUE(shown.empty());
    client.Pump(110);
    EXPECT_EQ(shown, (std::vector<std::string>{"early", "early-too"}));
    client.Pump(50);  // a clock that runs back delivers nothing new
    EXPECT_EQ(shown.size(), 2u);
    // The clock jumps well past 130, and the last notification still arrives once.
    client.Pump(200);
    EXPECT_EQ(shown, (std::vector<std::string>{"early", "early-too", "late"}));
    // A scheduled notification can be opened like one that arrived directly.
    EXPECT_TRUE(client.Open("late"));
}

// The application opened from a notification: what happened before EndInit (and before consent,
// when consent is required) reaches the handlers once they are in place, in order.
TEST(PushClient, EventsBeforeTheStartAreDeliveredOnceItIsReady) {
    std::vector<std::string> shown;
    Heard heard;
    PushClient client(OptionsFor({}, shown));
    client.SetRequiresUserPrivacyConsent(true);
    client.Arrive({"cold", "t", "b", nullptr});
    EXPECT_EQ(shown, std::vector<std::string>{"cold"})
        << "the system shows it while the application is not ready";
    // Opening works at once, though no handler exists yet; the client has to hold the event until
    // it can deliver it.
    EXPECT_TRUE(client.Open("cold"));
    // Set before registration, so that the first subscription already has to reflect it.
    client.SetPermission(PermissionStatus::Denied);

    client.AddSubscriptionObserver([&](const SubscriptionStateChanges& changes) {
        heard.subscriptions.push_back(changes);
        heard.events.push_back("subscription");
    });
    client.StartInit("push-app-1")
        .HandleNotificationReceived(
            [&](const Notification& n) { heard.events.push_back("received " + n.id); })
        .HandleNotificationOpened(
            [&](const NotificationOpenedResult& r) { heard.events.push_back("opened " + r.notification.id); })
        .EndInit();
    EXPECT_TRUE(heard.events.empty()) << "consent is required and not given";
    // No user id exists before consent, so the application cannot pick one up early.
    EXPECT_TRUE(client.UserId().empty());
    client.Pump(0);
    EXPECT_TRUE(heard.events.empty()) << "consent is required and not given";
    client.ProvideUserConsent(true);
    EXPECT_TRUE(heard.events.empty()) << "registering happens on a later call";
    client.Pump(0);
    // The subscription goes ahead of the held events, and the arrival stays ahead of the opening,
    // as it happened.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"subscription", "received cold", "opened cold"}));
    ASSERT_EQ(heard.subscriptions.size(), 1u);
    EXPECT_FALSE(heard.subscriptions[0].to.subscribed) << "permission was denied";
    // The opening was noted when it happened and reported later; it must still count once.
    EXPECT_EQ(client.Opened().size(), 1u);
}

// Permission and e-mail changes reach their observers, with the subscription following permission;
// tags merge and an empty value deletes one.
TEST(PushClient, ObserversFollowPermissionAndEmailAndTagsMerge) {
    TempFolder folder;
    std::vector<std::string> shown;
    Heard heard;
    PushClient client(OptionsFor(folder.Path(), shown));
    engine::ScopedLogCapture log;
    Start(client, heard);
    client.SetLogLevel(PushLogLevel::Debug);
    client.SetPermission(PermissionStatus::Denied);
    // Setting the same permission again must stay silent. The expected list below holds one change
    // to Denied, not two.
    client.SetPermission(PermissionStatus::Denied);
    client.SetPermission(PermissionStatus::Authorized);
    client.SetEmail("player@example.com");
    // Both bad addresses throw, and neither leaves an "email" event in the list below.
    EXPECT_THROW(client.SetEmail("not an address"), std::invalid_argument);
    EXPECT_THROW(client.SetEmail("a@b@c"), std::invalid_argument);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"subscription", "permission Authorized>Denied",
                                                      "subscription", "permission Denied>Authorized",
                                                      "subscription", "email player@example.com"}));
    // The three subscriptions are the registration, the loss through the denial, and the return
    // once permission is given again. The user id stays the same throughout.
    ASSERT_EQ(heard.subscriptions.size(), 3u);
    EXPECT_FALSE(heard.subscriptions[1].to.subscribed);
    EXPECT_TRUE(heard.subscriptions[2].to.subscribed);
    EXPECT_EQ(heard.subscriptions[2].to.userId, heard.subscriptions[0].to.userId);
    EXPECT_TRUE(log.Contains("e-mail set to p***@example.com"));
    EXPECT_FALSE(log.Contains("player@example.com")) << "no address in the log";

    // A second client is needed because Start registers with logging off. This one logs from the
    // beginning, so its registration line can be checked. It never mentions consent and still
    // registers, which shows that consent is not required by default.
    PushClient logged(OptionsFor({}, shown));
    logged.SetLogLevel(PushLogLevel::Debug);
    logged.StartInit("push-app-1").EndInit();
    logged.Pump(0);
    ASSERT_EQ(logged.UserId().size(), 36u);
    EXPECT_TRUE(log.Contains("[Push] subscribed as " + logged.UserId().substr(0, 4) + "***"));
    EXPECT_FALSE(log.Contains(logged.UserId())) << "no push user id in the log";

    client.SendTags({{"level", "3"}, {"vip", "yes"}});
    // Starting from level=3 and vip=yes, the empty value removes vip, coins is added, and the
    // entry with an empty name is ignored. What remains is coins=120 and level=3.
    client.SendTags({{"vip", ""}, {"coins", "120"}, {"", "skipped"}});
    const std::map<std::string, std::string> expected{{"coins", "120"}, {"level", "3"}};
    EXPECT_EQ(client.Tags(), expected);
    // Made while the first client is still alive, and never started. Tags must therefore be on
    // disk as soon as SendTags returns, and be read by the constructor.
    PushClient next(OptionsFor(folder.Path(), shown));
    EXPECT_EQ(next.Tags(), expected);
}

// A stored state that does not read back is named, kept aside, and replaced by a fresh one.
TEST(PushClient, ADamagedStateFileIsKeptAsideAndAFreshStateUsed) {
    // Each row pairs a file's text with a piece of the message expected for it. The rows go from
    // text that does not parse, through a wrong top-level type, to one wrong or absent member,
    // which must be named by its path.
    const std::pair<const char*, const char*> damaged[] = {
        {"{not json", "parse"},
        {"[1, 2]", "not a JSON object"},
        {R"({"userId": 5, "tags": {}, "opened": []})", "\"userId\" is not a string"},
        {R"({"userId": "u", "tags": {"a": 1}, "opened": []})", "the tag \"a\" is not a string"},
        {R"({"userId": "u", "tags": {}, "opened": [{"id": "x", "title": "t"}]})", "opened[0].\"action\""},
    };
    for (const auto& [text, reason] : damaged) {
        SCOPED_TRACE(text);
        TempFolder folder;
        engine::WriteFileAtomic(folder / "push/state.json", text);
        // The capture has to exist before the client, because the stored state is read in the
        // constructor.
        engine::ScopedLogCapture log;
        std::vector<std::string> shown;
        Heard heard;
        PushClient client(OptionsFor(folder.Path(), shown));
        EXPECT_TRUE(log.Contains("state.json is not the push client's state")) << "the file is named";
        EXPECT_TRUE(log.Contains(reason));
        // The copy must match the damaged text byte for byte, so that nothing is lost when the
        // client later writes its own state.
        EXPECT_EQ(engine::ReadFile(folder / "push/state.json.damaged"), text);
        Start(client, heard);
        // A full-length id shows that the state was replaced as a whole: even where the file held
        // a readable "u" as its user id, that value is not taken over.
        EXPECT_EQ(client.UserId().size(), 36u);
    }
}

}  // namespace
}  // namespace sdk::push
