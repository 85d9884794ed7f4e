/*
 * Publishes the Android identifiers when the component wakes and afterwards passes ad calls on to
 * the AdsManager of the same game object. The identifiers are static so that other code can read
 * them without a facade at hand, as the rewarded button does for its two requests. The first
 * facade to wake stays the instance, and a later one removes its own object. Both banner calls
 * hide the other network's banner before they ask for a new one.
 */
#include "game/ads/OrvandoAds.hpp"

#include "game/ads/AdsManager.hpp"

// Empty until the first awake, so code that builds an ad request from them has to run after it.
std::string OrvandoAds::app_id;
std::string OrvandoAds::banner_id;
std::string OrvandoAds::interstatial_id;
std::string OrvandoAds::rewarded_id;
std::string OrvandoAds::fb_banner_id;
std::string OrvandoAds::fb_interstatial_id;
std::string OrvandoAds::fb_rewarded_id;
std::string OrvandoAds::vidora_ad_id;
engine::Ref<OrvandoAds> OrvandoAds::instance;

void OrvandoAds::awake() {
    // Every facade publishes its identifiers, also a copy that is about to go.
    app_id = AndroidAppID;
    banner_id = AndroidBannerID;
    interstatial_id = AndroidInterstatialID;
    rewarded_id = AndroidRewardedID;
    fb_banner_id = FBAndroidBannerID;
    fb_interstatial_id = FBAndroidInterstatialID;
    fb_rewarded_id = FBAndroidRewardedID;
    vidora_ad_id = VidoraAndroidID;

    // Destroys the whole game object, including an AdsManager on it, and returns so that instance
    // keeps its value. If A wakes first and B second, A stays the instance, but the static
    // identifiers are now those of B.
    if (instance) {
        engine().destroy(game_object());
        return;
    }
    instance = self<OrvandoAds>();
}

// The second network's banner is hidden before the position is looked at. A value such as 9
// therefore still hides it, then reaches the default case, which logs and requests no banner.
void OrvandoAds::ShowBanner(BannerPosition position) {
    auto manager = get<AdsManager>();
    manager->Hide_FB_Banner();
    switch (position) {
        case TopSmart: manager->Banner_Top_Smart(); break;
        case BottomSmart: manager->Banner_Bottom_Smart(); break;
        case TopLeft: manager->Banner_Top_Left(); break;
        case TopCcenter: manager->Banner_Top_Center(); break;
        case TopRight: manager->Banner_Top_Right(); break;
        case BottomLeft: manager->Banner_Bottom_Left(); break;
        case BottomRight: manager->Banner_Bottom_Right(); break;
        case BottomCenter: manager->Banner_Bottom_Center(); break;
        default: log("Default Banner"); break;
    }
}

void OrvandoAds::Show_Interstatial() { get<AdsManager>()->Show_Admob_Interstatial(); }

void OrvandoAds::Hide_Banner() { get<AdsManager>()->Hide_Banner(); }

// Clears the banners of both networks, where Hide_Banner asks for the first network's alone.
void OrvandoAds::Default_Hide_Banner() {
    auto manager = get<AdsManager>();
    manager->Hide_FB_Banner();
    manager->Hide_Banner();
}

void OrvandoAds::Show_Rewarded_Video() { get<AdsManager>()->Show_Rewarded_Video(); }

// Only two of the eight placements lead to a banner here. TopLeft (2), for example, hides the
// first network's banner and then just logs.
void OrvandoAds::Show_Mediation_Banner(BannerPosition pos) {
    Hide_Banner();
    switch (pos) {
        case TopSmart: get<AdsManager>()->ShowMediationBanner_Top(); break;
        case BottomSmart: get<AdsManager>()->ShowMediationBanner_Bottom(); break;
        default: log("Default Mediation Banner"); break;
    }
}

void OrvandoAds::Show_Mediation_Interstatial() { get<AdsManager>()->ShowMediationInterstatial(); }

void OrvandoAds::Show_Vidora_video_Ad() { get<AdsManager>()->Show_Vidora_Video_Ad(); }

void OrvandoAds::describe(engine::ScriptClass<OrvandoAds>& c) {
    // The strings are the outside names of these members, so renaming a C++ member does not change
    // them. The methods listed take no arguments; the two that need a BannerPosition are left out.
    c.field("AndroidAppID", &OrvandoAds::AndroidAppID)
        .field("AndroidBannerID", &OrvandoAds::AndroidBannerID)
        .field("AndroidInterstatialID", &OrvandoAds::AndroidInterstatialID)
        .field("AndroidRewardedID", &OrvandoAds::AndroidRewardedID)
        .field("IOSAppID", &OrvandoAds::IOSAppID)
        .field("IOSBannerID", &OrvandoAds::IOSBannerID)
        .field("IOSInterstatialID", &OrvandoAds::IOSInterstatialID)
        .field("IOSRewardedID", &OrvandoAds::IOSRewardedID)
        .field("FBAndroidBannerID", &OrvandoAds::FBAndroidBannerID)
        .field("FBAndroidInterstatialID", &OrvandoAds::FBAndroidInterstatialID)
        .field("FBAndroidRewardedID", &OrvandoAds::FBAndroidRewardedID)
        .field("FB_IOSBannerID", &OrvandoAds::FB_IOSBannerID)
        .field("FB_IOSInterstatialID", &OrvandoAds::FB_IOSInterstatialID)
        .field("FB_IOSRewardedID", &OrvandoAds::FB_IOSRewardedID)
        .field("VidoraAndroidID", &OrvandoAds::VidoraAndroidID)
        .field("VidoraIOS_ID", &OrvandoAds::VidoraIOS_ID)
        .method("Show_Interstatial", &OrvandoAds::Show_Interstatial)
        .method("Hide_Banner", &OrvandoAds::Hide_Banner)
        .method("Default_Hide_Banner", &OrvandoAds::Default_Hide_Banner)
        .method("Show_Rewarded_Video", &OrvandoAds::Show_Rewarded_Video)
        .method("Show_Mediation_Interstatial", &OrvandoAds::Show_Mediation_Interstatial)
        .method("Show_Vidora_video_Ad", &OrvandoAds::Show_Vidora_video_Ad);
}
