#include "content/game_tables.hpp"
#include "content/looks.hpp"
#include "state/keys.hpp"

namespace content {

using eng::HairStyle;
using eng::Headgear;
using eng::Outfit;

namespace {

// A fighter's row with the look drawn for it.
FighterRow fighter(FighterFacts facts, float walk, float run, float speed, eng::Vec4 color,
                   eng::BodyLook look) {
    FighterRow r;
    r.facts = std::move(facts);
    r.walk = walk;
    r.run = run;
    r.speed = speed;
    r.color = color;
    r.look = look;
    return r;
}

eng::BodyLook bearded(eng::BodyLook l) {
    l.beard = true;
    return l;
}

} // namespace

// Fighters, a row each: name, health, damage (as announced), price label, price, purchase key,
// events {selected, purchase click, purchase success}; walk, run, attack speed; colour; look
// (build, palette, hair and gear, guard height and stance width).
std::vector<FighterRow> fighterRows() {
    return {
        // Rook: the all-rounder, a boxer's high guard in a blue jacket.
        fighter({"Rook", 20, 3, "FREE", 0, "", "00210_character1_selected", "", ""}, 3.0f, 6.0f, 1.0f,
                {0.15f, 0.45f, 0.9f, 1.0f},
                make(1.8f, 1.0f, 1.0f, lin(0.85f, 0.66f, 0.52f), lin(0.18f, 0.42f, 0.88f),
                     lin(0.2f, 0.24f, 0.36f), lin(0.9f, 0.9f, 0.9f), lin(0.2f, 0.13f, 0.08f),
                     lin(0.95f, 0.95f, 0.95f), HairStyle::Short, Headgear::None, Outfit::Jacket, 0.85f,
                     1.0f)),
        // Vesna: slim and tall, a kicker's bouncing stance, pink top, blond ponytail.
        fighter({"Vesna", 30, 4, "$400", 400, std::string(keys::ownsFighter1), "00222_character2_selected",
                 "00220_character2_Purchase_click", "00221_character2_Purchase_success"},
                3.4f, 6.8f, 1.15f, {0.85f, 0.2f, 0.55f, 1.0f},
                make(1.84f, 0.82f, 0.86f, lin(0.93f, 0.76f, 0.66f), lin(0.9f, 0.22f, 0.56f),
                     lin(0.16f, 0.14f, 0.2f), lin(0.95f, 0.3f, 0.6f), lin(0.95f, 0.82f, 0.42f),
                     lin(1.0f, 1.0f, 1.0f), HairStyle::Ponytail, Headgear::None, Outfit::Tank, 0.6f, 0.8f)),
        // Tarrow: the heavy, bald and bearded, green vest, a wide low stance.
        fighter(
            {"Tarrow", 40, 6, "$600", 600, std::string(keys::ownsFighter2), "00232_character3_selected",
             "00230_character3_purchase_click", "00231_character3_purchase_success"},
            2.8f, 5.6f, 0.95f, {0.25f, 0.7f, 0.3f, 1.0f},
            bearded(make(1.9f, 1.45f, 1.3f, lin(0.62f, 0.43f, 0.3f), lin(0.22f, 0.62f, 0.3f),
                         lin(0.3f, 0.26f, 0.2f), lin(0.3f, 0.2f, 0.12f), lin(0.16f, 0.1f, 0.06f),
                         lin(0.85f, 0.7f, 0.2f), HairStyle::Bald, Headgear::None, Outfit::Tank, 0.5f, 1.4f))),
        // Mika: small and quick, spiky red hair under a headband, orange tee, karate stance.
        fighter({"Mika", 50, 9, "$1000", 1000, std::string(keys::ownsFighter3), "00242_character4_selected",
                 "00240_character4_purchase_click", "00241_character4_purchase_success"},
                3.2f, 6.4f, 1.1f, {0.95f, 0.6f, 0.1f, 1.0f},
                make(1.62f, 0.9f, 0.95f, lin(0.96f, 0.8f, 0.68f), lin(0.98f, 0.6f, 0.12f),
                     lin(0.95f, 0.95f, 0.92f), lin(0.2f, 0.2f, 0.22f), lin(0.85f, 0.25f, 0.12f),
                     lin(0.9f, 0.1f, 0.12f), HairStyle::Spiky, Headgear::Headband, Outfit::Tee, 0.55f,
                     1.25f)),
        // Dray: long and lanky in a purple coat and a cap, hands low.
        fighter({"Dray", 60, 12, "$1800", 1800, std::string(keys::ownsFighter4), "00252_character5_selected",
                 "00250_character5_purchase_click", "00251_character5_purchase_success"},
                3.1f, 6.3f, 1.05f, {0.55f, 0.3f, 0.85f, 1.0f},
                make(1.95f, 0.92f, 1.05f, lin(0.45f, 0.3f, 0.22f), lin(0.5f, 0.28f, 0.82f),
                     lin(0.12f, 0.12f, 0.14f), lin(0.85f, 0.75f, 0.2f), lin(0.08f, 0.06f, 0.05f),
                     lin(0.95f, 0.8f, 0.2f), HairStyle::Short, Headgear::Cap, Outfit::Coat, 0.3f, 1.05f)),
    };
}

} // namespace content
