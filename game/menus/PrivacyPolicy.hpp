#pragma once
// Opens the privacy-policy page from a button.
#include <string>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class PrivacyPolicy : public engine::Component {
public:
    std::string privacy_policy_url;  // scene setting

    static void describe(engine::ScriptClass<PrivacyPolicy>& c);
    void clickOnPrivacyPolicy();
    bool wants_update() const override { return false; }
};
