/*
 * Binds the address set in the scene and a button handler that hands it to the engine to open.
 */
#include "game/menus/PrivacyPolicy.hpp"

#include "engine/engine.hpp"

void PrivacyPolicy::describe(engine::ScriptClass<PrivacyPolicy>& c) {
    c.field("privacy_policy_url", &PrivacyPolicy::privacy_policy_url)
     .method("clickOnPrivacyPolicy", &PrivacyPolicy::clickOnPrivacyPolicy);
}

void PrivacyPolicy::clickOnPrivacyPolicy() {
    engine().open_url(privacy_policy_url);
}
