/*
 * Passes each light's field list to its reflection builder, so a field added to the list is
 * reflected too.
 */
#include "engine/render/light.h"

#include "engine/io/registry.h"
#include "engine/render/point_light.h"

namespace sky {

void Light::reflect(ClassBuilder<Light>& b) {
    SKY_REFLECT_FIELDS(b, LIGHT_FIELDS);
}

void PointLight::reflect(ClassBuilder<PointLight>& b) {
    SKY_REFLECT_FIELDS(b, POINT_LIGHT_FIELDS);
}

}  // namespace sky
