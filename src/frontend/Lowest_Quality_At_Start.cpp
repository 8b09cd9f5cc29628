#include "frontend/Lowest_Quality_At_Start.h"

#include "platform/core/Register.h"
#include "platform/render/QualitySettings.h"

using engine::QualitySettings;

// The level-of-detail cap belongs to the selected preset, hence select, cap, select the next. The game is
// left on preset 0, the last one selected.
void Lowest_Quality_At_Start::onEnable() {
    QualitySettings::setQualityLevel(2, true);
    QualitySettings::setMaximumLODLevel(0);
    QualitySettings::setQualityLevel(1, true);
    QualitySettings::setMaximumLODLevel(1);
    QualitySettings::setQualityLevel(0, true);
    QualitySettings::setMaximumLODLevel(2);
}

namespace {
const engine::ComponentRegistrar<Lowest_Quality_At_Start> reg("Lowest_Quality_At_Start", [](auto& t) {
    t.property("qualityLevel", [](Lowest_Quality_At_Start&) { return QualitySettings::qualityLevel(); });
    t.property("maximumLODLevel",
               [](Lowest_Quality_At_Start&) { return QualitySettings::maximumLODLevel(); });
});
} // namespace
