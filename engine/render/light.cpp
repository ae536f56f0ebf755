/*
 * Registers the adjustable fields of the directional light and the point light under string names;
 * the values are plain data, and no lighting is worked out here.
 */
#include "engine/render/light.h"

#include "engine/io/registry.h"
#include "engine/render/point_light.h"

namespace sky {

void Light::reflect(ClassBuilder<Light>& b) {
    b.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}

void PointLight::reflect(ClassBuilder<PointLight>& b) {
    b.field("color", &PointLight::color).field("intensity", &PointLight::intensity).field("range", &PointLight::range);
}

}  // namespace sky
