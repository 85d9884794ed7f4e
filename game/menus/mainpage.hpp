#pragma once
// The home page: intro tweens, two endless pulses, an eye blink, the banner, and
// the handlers of the play and store buttons.
#include <string>

#include "engine/components.hpp"
#include "engine/registry.hpp"
#include "engine/routine.hpp"

class mainpage : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> eyesprite;
    engine::Ref<engine::ParticleSystem> part;
    engine::Ref<engine::AudioSource> callout1;
    engine::Ref<engine::AudioSource> call_click;
    engine::Ref<engine::SceneObject> ads;

    // Links the store buttons open (scene settings).
    std::string store_page_url;
    std::string developer_page_url;

    static void describe(engine::ScriptClass<mainpage>& c);
    void start() override;
    bool wants_update() const override { return false; }

    void btn_click();
    void wait_part();
    void wait_scale();
    void rateUs();
    void moreFun();

private:
    engine::Routine start_page();
    engine::Routine eyeblink();
};
