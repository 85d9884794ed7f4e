/*
 * Declares a component that takes requests to load, show or hide ads and receives the ad library's
 * events through its Handle methods. The first network's banner, interstitial and rewarded video
 * are static, so every instance works on the same three references. The second network's view and
 * interstitial, with their flags, belong to one instance. OrvandoAds looks this component up on
 * its own game object and forwards scene calls to it.
 */
#pragma once
// The ad manager: owns the ad objects of both networks and the video-ad
// service, and decides the order in which they are tried.
#include <string>

#include "adlib/first.hpp"
#include "adlib/second.hpp"
#include "adlib/video.hpp"
#include "engine/engine.hpp"

class AdsManager : public engine::Component {
public:
    AdsManager();

    void awake() override;
    void start() override;
    // There is no update override in this class, so it tells the engine that it needs no call per
    // frame.
    bool wants_update() const override { return false; }

    // Interstitials and first-network banners.
    void Load_Interstitial();
    void Show_Admob_Interstatial();
    void Banner_Default();
    void Banner_Top_Smart();
    void Banner_Bottom_Smart();
    void Banner_Top_Left();
    void Banner_Top_Right();
    void Banner_Top_Center();
    void Banner_Bottom_Left();
    void Banner_Bottom_Center();
    void Banner_Bottom_Right();
    void Hide_Banner();
    void Hide_FB_Banner();
    void FB_LoadInterstitial();

    // The argument type depends on the event: a failure brings AdFailedToLoadEventArgs, the other
    // four bring plain EventArgs. A handler must keep the signature of the event it is attached
    // to.
    void HandleOnAdLoaded(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleOnAdFailedToLoad(const adlib::AdObject& sender, const adlib::first::AdFailedToLoadEventArgs& args);
    void HandleOnAdOpened(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleOnAdClosed(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleOnAdLeavingApplication(const adlib::AdObject& sender, const adlib::EventArgs& args);

    // Rewarded video, second-network banners and the waterfall.
    void Load_RewardBasedVideo();
    void Show_Rewarded_Video();
    bool is_reward_loaded();
    void FB_Banner_Top();
    void FB_Banner_Bottom();
    void ShowMediationBanner_Top();
    void ShowMediationBanner_Bottom();
    void FB_ShowInterstitial();
    void ShowMediationInterstatial();
    void Show_Vidora_Video_Ad();

    void HandleRewardBasedVideoLoaded(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const adlib::AdObject& sender,
                                            const adlib::first::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoStarted(const adlib::AdObject& sender, const adlib::EventArgs& args);
    // The one handler that receives a Reward instead of EventArgs.
    void HandleRewardBasedVideoRewarded(const adlib::AdObject& sender, const adlib::first::Reward& args);
    void HandleRewardBasedVideoClosed(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoLeftApplication(const adlib::AdObject& sender, const adlib::EventArgs& args);

    static void describe(engine::ScriptClass<AdsManager>& c);

private:
    // Static, so these references do not go away with the component; a second instance sees what
    // the first one stored.
    static engine::Ref<adlib::first::BannerView> bannerView;
    static engine::Ref<adlib::first::InterstitialAd> interstitial;

public:
    static engine::Ref<adlib::first::RewardBasedVideoAd> rewardBasedVideo;

private:
    engine::Ref<adlib::second::AdView> adView;
    adlib::second::AdPosition currentAdViewPosition = adlib::second::AdPosition::Custom;
    engine::DeviceOrientation currentDeviceOrientation = engine::DeviceOrientation::Unknown;
    engine::Ref<adlib::second::InterstitialAd> interstitialAd;
    // Flags of the second network's interstitial. They are kept per instance, like interstitialAd
    // itself, and both start false.
    bool isLoaded = false;
    bool didClose = false;

public:
    static engine::Ref<AdsManager> instance;
    std::string placementId;

    // For tests: the ad objects it holds now.
    static const engine::Ref<adlib::first::BannerView>& current_banner() { return bannerView; }
    // Returns a reference to the static member, so a result held by reference follows later
    // replacements. Copy the Ref to keep hold of the present ad.
    static const engine::Ref<adlib::first::InterstitialAd>& current_interstitial() { return interstitial; }
    // Refers to a member of this instance, so the result must not be used after the component is
    // destroyed.
    const engine::Ref<adlib::second::AdView>& current_fb_banner() const { return adView; }
    const engine::Ref<adlib::second::InterstitialAd>& current_fb_interstitial() const { return interstitialAd; }
    bool fb_interstitial_loaded() const { return isLoaded; }
    bool fb_interstitial_closed() const { return didClose; }

private:
    // A first-network banner is placed by size and position together, while fb_banner takes a
    // position alone.
    void place_banner(adlib::first::AdSize size, adlib::first::AdPosition position);
    void fb_banner(adlib::second::AdPosition position);
    void ShowAdWhenReady();
    bool reachable() const;
};
