// The simulation's settings and its delivery: results come in a later ad
// phase, never inside the call, and work queued during a phase waits.
#include "adlib_test_support.hpp"

using namespace adlibtest;
using adlib::first::AdRequest;

TEST_F(SimTest, SourcesAndFillSettings) {
    EXPECT_EQ(sim().sources(), (std::vector<std::string>{"first", "second", "video"}));
    EXPECT_TRUE(sim().set_fill("second", false));
    // Turning off one source leaves the others as they were.
    EXPECT_TRUE(sim().fill(adlib::Source::First));
    EXPECT_FALSE(sim().fill(adlib::Source::Second));
    // An unknown source is reported through the return value.
    EXPECT_FALSE(sim().set_fill("third", false));
    EXPECT_FALSE(sim().set_fill("First", false));  // names are exact
    EXPECT_TRUE(sim().set_fill("", false));
    for (auto s : {adlib::Source::First, adlib::Source::Second, adlib::Source::Video}) EXPECT_FALSE(sim().fill(s));
    EXPECT_TRUE(sim().set_fill("", true));
    EXPECT_TRUE(sim().fill(adlib::Source::Video));
}

TEST_F(SimTest, LoadResultArrivesAfterTheLatencyNeverInTheCall) {
    auto l = listener();
    auto ad = adlib::first::InterstitialAd::create(e(), "unit");
    note(ad->on_loaded, l, "loaded");
    ad->load(AdRequest{});
    EXPECT_TRUE(l->heard.empty());
    EXPECT_FALSE(ad->is_loaded());
    // 0.45 s is just short of the 0.5 s latency, and the next 0.1 s brings the total to 0.55 s.
    // The two checks hold the result between those times.
    advance(0.45);
    EXPECT_TRUE(l->heard.empty());
    advance(0.1);
    EXPECT_EQ(l->heard, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->is_loaded());
}

// The network is looked at before the fill: with both against it, as in the last row, the load
// reports the network. Each row starts a new ad with a new listener, so the list holds one
// outcome.
TEST_F(SimTest, WhyALoadFails) {
    struct Row {
        bool reachable, fill;
        const char* heard;
    } rows[] = {
        {true, true, "loaded"},
        {true, false, "failed:no fill"},
        {false, true, "failed:network not reachable"},
        {false, false, "failed:network not reachable"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.heard);
        e().set_reachability(r.reachable ? engine::Reachability::ViaCarrierData : engine::Reachability::NotReachable);
        sim().set_fill("first", r.fill);
        auto l = listener();
        auto ad = adlib::first::InterstitialAd::create(e(), "unit");
        note(ad->on_loaded, l, "loaded");
        note(ad->on_failed_to_load, l, "failed");
        ad->load(AdRequest{});
        // The outcome is fixed when the load starts.
        e().set_reachability(engine::Reachability::ViaLocalAreaNetwork);
        // Both settings are favourable again before the result is due, so a load that looked at
        // them on delivery would succeed in every row and the three failing rows would break.
        sim().set_fill("", true);
        advance(0.6);
        EXPECT_EQ(l->heard, std::vector<std::string>{r.heard});
    }
}

TEST_F(SimTest, AskingAgainInsideAHandlerWaitsForALaterPhase) {
    // With no latency a result is due at once, which is the hardest case for the rule that nothing
    // is delivered inside the call.
    sim().set_latency(0);
    // Makes every load fail, so the handler below keeps asking.
    offline();
    auto l = listener();
    auto video = adlib::first::RewardBasedVideoAd::instance(e());
    int failures = 0;
    video->on_failed_to_load.add(l, "again", [&](const adlib::AdObject&, const adlib::first::AdFailedToLoadEventArgs&) {
        ++failures;
        video->load(AdRequest{}, "unit");
    });
    video->load(AdRequest{}, "unit");
    EXPECT_EQ(failures, 0);
    frames(5);
    EXPECT_EQ(failures, 5);  // one per frame, no loop within a frame
    // The first load plus one from each of the five failures. The sixth is still waiting for its
    // frame.
    EXPECT_EQ(video->load_count(), 6);
}

TEST_F(SimTest, HandlersOfAGoneComponentAreSkipped) {
    auto keep = listener("keep");
    auto gone = listener("gone");
    auto ad = adlib::first::InterstitialAd::create(e(), "unit");
    // The listener that will go is added first, so skipping its handler must not keep the next one
    // from running.
    note(ad->on_loaded, gone, "gone");
    note(ad->on_loaded, keep, "keep");
    ad->load(AdRequest{});
    // Destroyed after the load has started and before its result is delivered.
    e().destroy(gone->game_object());
    advance(0.6);
    EXPECT_EQ(keep->heard, std::vector<std::string>{"keep"});
    // The handler of the gone component has left the event altogether, not merely been passed
    // over.
    EXPECT_EQ(ad->on_loaded.size(), 1u);
    EXPECT_EQ(e().log().count("error"), 0u);
}

TEST_F(SimTest, AFailingHandlerEndsOnlyItself) {
    auto l = listener();
    auto ad = adlib::first::InterstitialAd::create(e(), "unit");
    // Using a missing Ref throws with the text it was made with. The event catches that, logs it
    // under the component, handler and object names, and goes on to the next handler.
    ad->on_loaded.add(l, "broken", [](const adlib::AdObject&, const adlib::EventArgs&) {
        engine::Ref<engine::SceneObject>::missing("object \"nowhere\" not found")->set_active(false);
    });
    // Added after the broken handler on the same component, so it runs just when the failure stays
    // confined to the first.
    note(ad->on_loaded, l, "after");
    ad->load(AdRequest{});
    advance(0.6);
    EXPECT_EQ(l->heard, std::vector<std::string>{"after"});
    ASSERT_EQ(e().log().count("error"), 1u);
    EXPECT_TRUE(e().log().contains("error", "Listener.broken on \"listener\": object \"nowhere\" not found"));
}

TEST_F(SimTest, AHandlerIsAddedOncePerComponentAndName) {
    auto a = listener("a");
    auto b = listener("b");
    auto ad = adlib::first::InterstitialAd::create(e(), "unit");
    // Component and name together are the key. The same name on another component, or another name
    // on the same one, is a new entry, which makes three. The handlers can be empty because the ad
    // is never loaded here and raises nothing.
    EXPECT_TRUE(ad->on_loaded.add(a, "h", {}));
    EXPECT_FALSE(ad->on_loaded.add(a, "h", {}));
    EXPECT_TRUE(ad->on_loaded.add(a, "other", {}));
    EXPECT_TRUE(ad->on_loaded.add(b, "h", {}));
    EXPECT_EQ(ad->on_loaded.size(), 3u);
}

TEST_F(SimTest, ObjectsOutliveTheirHoldersButNotTheEngine) {
    engine::Ref<adlib::first::InterstitialAd> ad = adlib::first::InterstitialAd::create(e(), "unit");
    EXPECT_TRUE(ad);
    // The Ref is still held at this point. It does not keep the ad alive past the engine: it tests
    // empty, and using it throws.
    engine_.reset();
    EXPECT_FALSE(ad);
    EXPECT_THROW(ad->load(AdRequest{}), engine::Missing);
}

// An ad object lives while a Ref holds it, while it shows, or while its own result or event is still to come;
// then it is freed. What it had to say is still said.
TEST_F(SimTest, AdObjectsNothingHoldsAreFreed) {
    using adlib::first::BannerView;
    using adlib::first::InterstitialAd;
    // One way of letting go of an ad, with the time it may live on and the events that must still
    // be heard. A positive time is checked from both sides, 0 means freed within the next 0.2 s,
    // and -1 means it must still be there at the end.
    struct Case {
        const char* what;
        bool keep_ref;
        std::function<engine::Ref<adlib::AdObject>(const engine::Ref<Listener>&)> make;
        double alive_until;  // seconds after it is let go: alive before, freed after (-1: for good)
        std::vector<std::string> heard;
    };
    // The handlers capture the listener and a label but not the ad, as a Ref inside its own
    // handler would keep the ad alive and spoil the cases.
    auto interstitial = [this](const engine::Ref<Listener>& l) {
        auto ad = InterstitialAd::create(e(), "unit");
        note(ad->on_loaded, l, "loaded");
        note(ad->on_closed, l, "closed");
        return ad;
    };
    const Case cases[] = {
        {"made and let go", false, interstitial, 0, {}},
        {"held", true, interstitial, -1, {}},
        {"let go while it loads", false,
         [&](const engine::Ref<Listener>& l) {
             auto ad = interstitial(l);
             ad->load(AdRequest{});
             return engine::Ref<adlib::AdObject>(ad);
         },
         0.5, {"loaded"}},
        {"let go while it shows", false,
         [&](const engine::Ref<Listener>& l) {
             auto ad = interstitial(l);
             ad->load(AdRequest{});
             advance(1);
             ad->show();
             // The ad is let go one frame into its 3 s show, so it closes a frame less than 3 s
             // later. The checks at 2.9 s and 3.2 s leave room for that.
             frames(1);
             return engine::Ref<adlib::AdObject>(ad);
         },
         3, {"loaded", "closed"}},
        {"a banner let go on the screen", false,
         [this](const engine::Ref<Listener>&) {
             auto b = BannerView::create(e(), "banner", adlib::first::AdSize::standard(), adlib::first::AdPosition::Top);
             b->load(AdRequest{});
             advance(1);
             return engine::Ref<adlib::AdObject>(b);
         },
         -1, {}},
        {"a banner hidden and let go", false,
         [this](const engine::Ref<Listener>&) {
             auto b = BannerView::create(e(), "banner", adlib::first::AdSize::standard(), adlib::first::AdPosition::Top);
             b->load(AdRequest{});
             advance(1);
             // A hidden banner has nothing on the screen and no result to come, so unlike the one
             // above it goes as soon as its Ref does.
             b->hide();
             return engine::Ref<adlib::AdObject>(b);
         },
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so that the object count covers this case's ad alone.
        SetUp();
        auto l = listener();
        engine::Ref<adlib::AdObject> ad = c.make(l);
        // Watches the ad without holding it, which a Ref would do.
        std::weak_ptr<adlib::AdObject> seen = ad.weak();
        // Drops the last Ref. The ones inside the make function are gone by the time it returns.
        if (!c.keep_ref) ad = {};
        const double let_go = e().time();
        if (c.alive_until > 0) {
            advance(c.alive_until - 0.1);
            EXPECT_FALSE(seen.expired()) << "freed too soon";
            EXPECT_EQ(sim().object_count(), 1u);
        }
        // Goes on to 0.2 s past the expected end, less the time already spent. For 0.5 the check
        // above used 0.4 s, so 0.3 s remain and the total is 0.7 s. For 0 and -1 the limit counts
        // as 0 and this runs 0.2 s.
        advance(std::max(c.alive_until, 0.0) + 0.2 - (e().time() - let_go));
        EXPECT_EQ(seen.expired(), c.alive_until >= 0) << "at " << e().time() - let_go << " s";
        // The simulation's own count has to agree with the weak pointer, so an ad is neither freed
        // yet still listed nor the reverse.
        EXPECT_EQ(sim().object_count(), c.alive_until >= 0 ? 0u : 1u);
        EXPECT_EQ(l->heard, c.heard);
    }
    // A Ref that outlives its simulation tests empty.
    SetUp();
    auto kept = InterstitialAd::create(e(), "unit");
    engine_.reset();
    EXPECT_FALSE(kept);
    EXPECT_THROW(kept->load(AdRequest{}), engine::Missing);
}

// An event seldom raised does not gather the handlers of components that are gone.
TEST_F(SimTest, HandlersOfComponentsThatAreGoneDoNotPileUp) {
    auto ad = adlib::first::InterstitialAd::create(e(), "unit");
    for (int i = 0; i < 5; ++i) {
        auto l = listener("listener" + std::to_string(i));
        // The ad is never shown, so this event is never raised. Clearing out dead handlers only
        // when it is raised would leave all five behind.
        note(ad->on_closed, l, "closed");
        e().destroy(e().find("listener" + std::to_string(i)));
        frames(1);
    }
    auto kept = listener("kept");
    note(ad->on_closed, kept, "closed");
    // Five were added and lost their components; just the last one may remain.
    EXPECT_EQ(ad->on_closed.size(), 1u);
}
