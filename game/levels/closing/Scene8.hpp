#pragma once
// Level script of "Scene8": the right button scrolls the background; on its arrival
// fairy dust plays and a panel slides in; the next button hands over to "Scene9".
#include "engine/components.hpp"
#include "engine/registry.hpp"

class Scene8 : public engine::Component {
public:
    static void describe(engine::ScriptClass<Scene8>& c);

    void start() override;
    void update() override;

    // The right button and the next button.
    void moveright();
    void nxtscen();

private:
    bool val = false;  // the arrival step has fired
};
