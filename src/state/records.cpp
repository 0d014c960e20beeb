/*
 * Turns a unit state into the exact spelling of its enumerator, as a string literal that lives for
 * the whole run, so callers may keep the pointer and must not free it. Readers of the text compare
 * it literally, as the fight tests do with "JUMPING", so a changed spelling breaks them.
 */
#include "state/records.hpp"

const char* toString(UNITSTATE state) {
    switch (state) {
    case UNITSTATE::IDLE:
        return "IDLE";
    case UNITSTATE::WALK:
        return "WALK";
    case UNITSTATE::RUN:
        return "RUN";
    case UNITSTATE::JUMPING:
        return "JUMPING";
    case UNITSTATE::LAND:
        return "LAND";
    case UNITSTATE::JUMPKICK:
        return "JUMPKICK";
    case UNITSTATE::PUNCH:
        return "PUNCH";
    case UNITSTATE::KICK:
        return "KICK";
    case UNITSTATE::ATTACK:
        return "ATTACK";
    case UNITSTATE::DEFEND:
        return "DEFEND";
    case UNITSTATE::HIT:
        return "HIT";
    case UNITSTATE::DEATH:
        return "DEATH";
    case UNITSTATE::THROW:
        return "THROW";
    case UNITSTATE::PICKUPITEM:
        return "PICKUPITEM";
    case UNITSTATE::KNOCKDOWN:
        return "KNOCKDOWN";
    case UNITSTATE::KNOCKDOWNGROUNDED:
        return "KNOCKDOWNGROUNDED";
    case UNITSTATE::GROUNDPUNCH:
        return "GROUNDPUNCH";
    case UNITSTATE::GROUNDKICK:
        return "GROUNDKICK";
    case UNITSTATE::GROUNDHIT:
        return "GROUNDHIT";
    case UNITSTATE::STANDUP:
        return "STANDUP";
    case UNITSTATE::USEWEAPON:
        return "USEWEAPON";
    }
    // Reached only by a value outside the enumeration, such as 21 cast to UNITSTATE.
    return "?";
}
