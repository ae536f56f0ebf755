#include "engine/render/light.h"

#include "engine/io/registry.h"

namespace sky {

void Light::reflect(ClassBuilder<Light>& b) {
    b.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}

}  // namespace sky
