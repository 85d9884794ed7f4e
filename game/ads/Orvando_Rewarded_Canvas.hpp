/*
 * Declares the button's state and its three kinds of entry points: start and update for the
 * engine, the show methods for clicks, and the Handle methods for ad events. They communicate
 * through flags: isLoaded carries the second network's readiness to update and to the click,
 * admob_reward carries a reward to the next update, and is_initialzed holds update back until the
 * setup is done.
 */
#pragma once
// The rewarded-video button: pressable while any of the three sources has a
// video ready; a click shows the video of the first ready source. Watching
// grants nothing.
#include <string>

#include "adlib/first.hpp"
#include "adlib/second.hpp"
#include "adlib/video.hpp"
#include "engine/engine.hpp"

class Orvando_Rewarded_Canvas : public engine::Component {
public:
    Orvando_Rewarded_Canvas();

    void start() override;
    void update() override;

    void Show_Mediation_Rewarded_Ad();
    void Load_FB_RewardedVideo();
    void Show_FB_RewardedVideo();
    // Call only after Initialize_Things has run, since it dereferences rewardBasedVideo without a
    // check.
    bool is_Video_Loaded();

    void HandleRewardBasedVideoLoaded(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const adlib::AdObject& sender,
                                            const adlib::first::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoStarted(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoRewarded(const adlib::AdObject& sender, const adlib::first::Reward& args);
    void HandleRewardBasedVideoClosed(const adlib::AdObject& sender, const adlib::EventArgs& args);
    void HandleRewardBasedVideoLeftApplication(const adlib::AdObject& sender, const adlib::EventArgs& args);

    static void describe(engine::ScriptClass<Orvando_Rewarded_Canvas>& c);

    // For tests.
    bool initialized() const { return is_initialzed; }
    bool fb_video_loaded() const { return isLoaded; }
    const engine::Ref<adlib::second::RewardedVideoAd>& current_fb_video() const { return rewardedVideoAd; }

private:
    void Initialize_Things();
    void RequestRewardBasedVideo();
    engine::Routine WaitForAd();
    void AdFinished(adlib::video::ShowResult result);
    bool reachable() const;

    // Empty until Initialize_Things; then it refers to the library's shared object.
    engine::Ref<adlib::first::RewardBasedVideoAd> rewardBasedVideo;
    bool has_requested = false;
    bool admob_reward = false;
    std::string placementId;
    // Replaced on every Load_FB_RewardedVideo, so it may already be a newer ad than the one on
    // screen.
    engine::Ref<adlib::second::RewardedVideoAd> rewardedVideoAd;
    // True from a successful load until the video is shown.
    bool isLoaded = false;
    bool didClose = false;
    bool is_initialzed = false;
};
