// Which grounds throw up dust instead of taking tyre marks: told by the ground's object or material name.
#include <gtest/gtest.h>

#include "../../race/RaceFixture.h"
#include "camera/WheelSkid.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using GroundKind = racetest::RaceFixture;

// Either name is enough: "RunOff 3" is loose although its material is race/asphalt, and "Shoulder"
// is loose through race/Gravel_trap, capital G included.
TEST_F(GroundKind, GrassDirtAndRunOffAreLooseWhileRoadsAndTheOpenGroundOfACourseAreHard) {
    struct Case {
        const char* object;
        const char* material; // null: no renderer
        bool loose;
    };
    const Case cases[] = {
        {"Road", "race/road", false},           {"Ground", "race/track2_ground", false},
        {"Street", "city/street", false},       {"Field", "pursuit/grass", true},
        {"GrassVerge", nullptr, true},          {"RunOff 3", "race/asphalt", true},
        {"Shoulder", "race/Gravel_trap", true}, {"Hill", "pursuit/terrain", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        GameObject* o = make(c.object);
        auto* box = o->addComponent<BoxCollider>();
        // A case with a null material gets no MeshRenderer at all, so "GrassVerge" must be told by
        // its object name alone, and the missing renderer must not upset the lookup.
        if (c.material) {
            auto m = Material::create();
            m->name = c.material;
            o->addComponent<MeshRenderer>()->materials = {m};
        }
        EXPECT_EQ(isLooseGround(box), c.loose);
    }
    // No collider counts as hard ground, so a caller gets an answer for null too.
    EXPECT_FALSE(isLooseGround(nullptr));
}
