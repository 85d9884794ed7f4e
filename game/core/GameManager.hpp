#pragma once
// The process-wide game progress: counters of every level, the level marker `i`
// and the drag start position. A plain object, created on first use.
#include <memory>

#include "engine/math.hpp"

class GameManager {
public:
    // The one game state of the process; created on the first call, never replaced.
    static GameManager& Instance();

    // Sets every field back to its initial value, in place (the home page does this
    // on each visit, so a second pass through the levels starts from zero).
    void reset();

    bool b_load_scen = false;
    int countnum = 0;
    int counttool3 = 0;
    int counttool4 = 0;
    int i = 0;  // level marker
    int counttool2 = 0;
    int counttool = 0;
    int countwheel = 0;
    int countone = 0;
    int counttwo = 0;
    int countthree = 0;
    int woodcount = 0;
    int rodcount = 0;
    int count2 = 0;
    int countvar = 0;
    int count = 0;
    bool check = false;
    int i_is_getInt = 0;
    bool b_tab_1 = false;
    bool b_tab_2 = false;
    bool b_tab_3 = false;
    bool b_tab_4 = false;
    bool b_tab_5 = false;
    bool b_gift_p_1 = false;
    bool b_gift_p_2 = false;
    bool b_gift_p_3 = false;
    bool b_gift_p_4 = false;
    bool b_gift_p_5 = false;
    bool b_gift_p_6 = false;
    bool b_gift_p_7 = false;
    bool b_gift_p_8 = false;
    bool b_gift_p_9 = false;
    engine::Vec3 is_old_position{};  // world position of the last piece pressed
    bool b_is_tf = false;
    float f_is_scaling = 0;

private:
    static std::unique_ptr<GameManager> instance;
};
