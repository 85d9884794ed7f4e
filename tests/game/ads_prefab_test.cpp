// The ads object and the rewarded-video button as the scenes include them.
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads_test_support.hpp"

using namespace adstest;

namespace {
// Builds objects straight from the prefab JSON in the source tree and checks that they come out
// wired as a scene would need them. Neither test loads a scene, so each one creates by hand what
// its prefab leans on: the button test adds the ads object, a canvas and an event system before it
// clicks. A file that cannot be opened makes the JSON parse throw, which fails the test at once.
engine::Template prefab(const std::string& name) {
    std::ifstream in(std::filesystem::path(BUILDSITE_SOURCE_DIR) / "scenes/prefabs" / (name + ".json"));
    return engine::Template{std::make_shared<const nlohmann::json>(nlohmann::json::parse(in)), "prefab " + name};
}
}  // namespace

TEST_F(AdsTest, AdsPrefabCarriesTheFacadeAndTheManagerWithPlaceholderIds) {
    auto obj = e().instantiate(prefab("ads"));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->name(), "ads");
    ASSERT_TRUE(obj->get<OrvandoAds>());
    ASSERT_TRUE(obj->get<AdsManager>());
    EXPECT_TRUE(OrvandoAds::instance == obj->get<OrvandoAds>());
    EXPECT_EQ(obj->get<AdsManager>()->placementId, "video");
    for (const std::string* id : {&OrvandoAds::app_id, &OrvandoAds::banner_id, &OrvandoAds::interstatial_id,
                                  &OrvandoAds::rewarded_id, &OrvandoAds::fb_banner_id, &OrvandoAds::fb_interstatial_id,
                                  &OrvandoAds::fb_rewarded_id, &OrvandoAds::vidora_ad_id})
        EXPECT_TRUE(id->starts_with("test-")) << *id;
    frames(1);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AdsTest, RewardedButtonPrefabIsBoundToItsClick) {
    e().instantiate(prefab("ads"));
    auto canvas = e().create_object("Canvas");
    canvas->add<engine::Canvas>();
    e().create_object("EventSystem")->add<engine::EventSystem>();
    auto button = e().instantiate(prefab("rewarded_button"));
    ASSERT_TRUE(button);
    button->set_parent(canvas);
    ASSERT_TRUE(button->get<Orvando_Rewarded_Canvas>());
    EXPECT_FALSE(button->get<engine::Button>()->interactable);  // greyed out until it knows better
    // Two seconds cover the one-second delay before the button initialises and the half-second
    // load after it. No fill is set here, so the second network is ready and wins the click below.
    advance(2);
    EXPECT_TRUE(button->get<engine::Button>()->interactable);
    e().ui_click(button);
    frames(2);
    EXPECT_EQ(texts("ads"), std::vector<std::string>{"second-network video opened"});
    EXPECT_EQ(errors(), 0u);
}
