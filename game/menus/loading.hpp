#pragma once
// The splash overlay: three spinning wheels and a bar that fills by frames; the
// overlay hides itself once the bar is full.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class loading : public engine::Component {
public:
    void start() override;
    void update() override;
};
