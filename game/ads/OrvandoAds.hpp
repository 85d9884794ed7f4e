#pragma once
// The ads facade: the one component scenes talk to for ads. It sits on the ads
// object next to AdsManager and forwards every call to it.
#include <string>

#include "engine/engine.hpp"

class OrvandoAds : public engine::Component {
public:
    // A plain int underneath: values outside the eight placements stay valid.
    enum BannerPosition : int {
        TopSmart = 0,
        BottomSmart = 1,
        TopLeft = 2,
        TopCcenter = 3,
        TopRight = 4,
        BottomLeft = 5,
        BottomRight = 6,
        BottomCenter = 7
    };

    // Admob AD Units
    std::string AndroidAppID;
    std::string AndroidBannerID;
    std::string AndroidInterstatialID;
    std::string AndroidRewardedID;
    std::string IOSAppID;
    std::string IOSBannerID;
    std::string IOSInterstatialID;
    std::string IOSRewardedID;

    // FB AD Units
    std::string FBAndroidBannerID;
    std::string FBAndroidInterstatialID;
    std::string FBAndroidRewardedID;
    std::string FB_IOSBannerID;
    std::string FB_IOSInterstatialID;
    std::string FB_IOSRewardedID;

    // Vidora AD Units
    std::string VidoraAndroidID;
    std::string VidoraIOS_ID;

    // The Android identifiers of the facade that woke last.
    static std::string app_id;
    static std::string banner_id;
    static std::string interstatial_id;
    static std::string rewarded_id;
    static std::string fb_banner_id;
    static std::string fb_interstatial_id;
    static std::string fb_rewarded_id;
    static std::string vidora_ad_id;

    static engine::Ref<OrvandoAds> instance;  // the live facade; empty or dead -> Missing on use

    void awake() override;
    bool wants_update() const override { return false; }

    void ShowBanner(BannerPosition position);
    void Show_Interstatial();
    void Hide_Banner();
    void Default_Hide_Banner();

    void Show_Rewarded_Video();
    void Show_Mediation_Banner(BannerPosition pos);
    void Show_Mediation_Interstatial();
    void Show_Vidora_video_Ad();

    static void describe(engine::ScriptClass<OrvandoAds>& c);
};
