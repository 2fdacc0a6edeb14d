/*
 * Checks the advert clients behind a common interstitial interface: the form of ad unit ids, a
 * client that does nothing, and a fake with scripted outcomes. Loading, showing and closing only
 * request a change, and the events arrive later through RunCallbacks, which stands for one frame.
 * The tests therefore alternate requests with callback runs and compare the order of the events
 * received.
 */
#include <gtest/gtest.h>

#include "engine/services/FakeAdvertClient.h"
#include "engine/services/UnavailableAdvertClient.h"

namespace {

using engine::FakeAdvertClient;

// Keeps the subscriptions, because dropping one would end it. They are declared after the events
// and so are destroyed first, before the list their handlers write to. The handlers capture this,
// so the recorder must not be moved once attached.
struct Recorder {
  std::vector<std::string> events;
  std::vector<engine::Subscription> subs;
  void Attach(engine::InterstitialAd& ad) {
    subs.push_back(ad.adLoaded.Subscribe([this] { events.push_back("loaded"); }));
    subs.push_back(ad.adOpening.Subscribe([this] { events.push_back("opening"); }));
    subs.push_back(ad.adFailedToLoad.Subscribe(
        [this](const engine::AdError& e) { events.push_back("failed: " + e.message); }));
    subs.push_back(ad.adClosed.Subscribe([this] { events.push_back("closed"); }));
  }
};

TEST(AdvertClient, AdUnitIdForm) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The accepted form has 16 digits, a slash and 10 digits after the prefix. Each longer bad row
  // breaks one part: 15 digits, 9 digits, a dash for the slash, a letter among the digits, or
  // another prefix.
  const Case cases[] = {
      {"ca-app-pub-1234567890123456/1234567890", true},
      {"ca-app-pub-123456789012345/1234567890", false},
      {"ca-app-pub-1234567890123456/123456789", false},
      {"ca-app-pub-1234567890123456-1234567890", false},
      {"ca-app-pub-12345678901234x6/1234567890", false},
      {"xx-app-pub-1234567890123456/1234567890", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsAdUnitId(c.text), c.ok) << c.text;
}

TEST(AdvertClient, UnavailableNetworkNeverLoads) {
  engine::UnavailableAdvertClient client;
  auto ad = client.CreateInterstitial("unit");
  Recorder r;
  r.Attach(*ad);
  ad->LoadAd({});
  for (int i = 0; i < 5; ++i) client.RunCallbacks();
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  // Even a failed load is not reported, so callers cannot count on an answer from this client.
  EXPECT_TRUE(r.events.empty());
}

TEST(AdvertClient, FakeLoadsShowsAndClosesOverFrames) {
  FakeAdvertClient client;
  client.SetLoadFrames(2);
  client.SetCloseFrames(3);
  auto ad = client.CreateInterstitial("unit-a");
  Recorder r;
  r.Attach(*ad);
  ad->Show();  // nothing loaded: nothing happens
  ad->LoadAd({});
  client.RunCallbacks();
  EXPECT_FALSE(ad->IsLoaded());
  client.RunCallbacks();
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "an advert is shown once";
  // Four runs cover the opening event and the three frames until the advert closes by itself.
  for (int i = 0; i < 4; ++i) client.RunCallbacks();
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  // The early Show, made with nothing loaded, is not counted.
  EXPECT_EQ(client.ShowCount(), 1);
  EXPECT_EQ(client.LastAdUnitId(), "unit-a");
}

TEST(AdvertClient, FakeFailsOnDemandAndStaysOnScreenUntilClosed) {
  FakeAdvertClient client;
  // Only the first load fails with this error; the second one succeeds.
  client.FailLoads(1, {2, "Network error"});
  // Zero turns off closing by itself, so the advert is still showing after ten frames and waits
  // for CloseShown.
  client.SetCloseFrames(0);
  auto ad = client.CreateInterstitial("unit");
  Recorder r;
  r.Attach(*ad);
  ad->LoadAd({});
  client.RunCallbacks();
  ad->LoadAd({});
  client.RunCallbacks();
  ad->Show();
  for (int i = 0; i < 10; ++i) client.RunCallbacks();
  EXPECT_EQ(client.ShowingCount(), 1);
  client.CloseShown();
  client.RunCallbacks();
  EXPECT_EQ(client.ShowingCount(), 0);
  EXPECT_EQ(r.events, (std::vector<std::string>{"failed: Network error", "loaded", "opening", "closed"}));
}

TEST(AdvertClient, NothingIsDeliveredAfterAHandlerDestroysAndDropsTheAdvert) {
  FakeAdvertClient client;
  client.SetCloseFrames(0);
  auto ad = client.CreateInterstitial("unit");
  std::vector<std::string> events;
  auto s1 = ad->adOpening.Subscribe([&] {
    events.push_back("opening");
    // Runs inside the delivery of the advert's own event, so the client has to cope with the
    // advert going away in the middle of it and drop the closed event still due.
    ad->Destroy();
    ad.reset();
  });
  ad->LoadAd({});
  client.RunCallbacks();
  ad->Show();
  client.CloseShown();  // opening and closed are both due next frame
  client.RunCallbacks();
  client.RunCallbacks();
  EXPECT_EQ(events, std::vector<std::string>{"opening"});
  // Destroying explicitly and then dropping the pointer counts as one destroy.
  EXPECT_EQ(client.DestroyCount(), 1);
  EXPECT_EQ(client.LiveCount(), 0);
}

}  // namespace
