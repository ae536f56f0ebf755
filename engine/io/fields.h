// A component's reflected fields, named once. The class lists its fields in an X-macro, one
// F(type, name[, default]) per field, in the order scene files and the editor show them; SKY_FIELDS
// expands the list into ordinary member declarations and SKY_REFLECT_FIELDS, in reflect(), into one
// `.field("name", &T::name)` per entry. Nothing is added to the object: the members are what the class
// would declare by hand.
//
//     class Rotator : public sky::Component {
//     public:
//         #define ROTATOR_FIELDS(F)
//             F(sky::Ref<sky::SceneObject>, target) /* set by code: its own object */
//             F(sky::Vec3, dir, {0, 0, 0})
//             F(float, speed, 100.0f)
//         SKY_FIELDS(ROTATOR_FIELDS)
//         ...
//     };
//     void Rotator::reflect(sky::ClassBuilder<Rotator>& b) { SKY_REFLECT_FIELDS(b, ROTATOR_FIELDS); }
//
// (every line of the list but the last ends in a backslash, left out here). One field's name, type,
// default and comment live on one line; adding a field is adding that line.
//
// - The default is the initializer, written as after `=` (`100.0f`, `"Level"`, `{1, 1, 1, 1}`); a field
//   without one is value-initialised (`{}`: zero, false, empty, no object).
// - A type with a comma goes in parentheses: F((std::map<std::string, int>), counts).
// - Comments inside the list are /* */ ones: a // comment would swallow the line's backslash.
// - The list's name is the class name in capitals plus _FIELDS; it stays defined for the class's .cpp.
#pragma once

#include <type_traits>

// The type as written, or the inside of its parentheses.
#define SKY_FIELD_TYPE_(type) SKY_FIELD_CAT_(SKY_FIELD_PAREN_ type)
#define SKY_FIELD_PAREN_(...) SKY_FIELD_PAREN_ __VA_ARGS__
#define SKY_FIELD_CAT_(...) SKY_FIELD_CAT2_(__VA_ARGS__)
#define SKY_FIELD_CAT2_(...) SKY_FIELD_NO_##__VA_ARGS__
#define SKY_FIELD_NO_SKY_FIELD_PAREN_

// `= default` when one is given, `{}` when not.
#define SKY_FIELD_INIT_(...) {}
#define SKY_FIELD_INIT_GIVEN(...) = __VA_ARGS__

#define SKY_FIELD_DECLARE_(type, name, ...) SKY_FIELD_TYPE_(type) name SKY_FIELD_INIT_##__VA_OPT__(GIVEN)(__VA_ARGS__);
#define SKY_FIELD_REFLECT_(type, name, ...) skyFieldsBuilder_.field(#name, &SkyFieldsClass_::name);

// In the class body: the list's members.
#define SKY_FIELDS(LIST) LIST(SKY_FIELD_DECLARE_)

// In reflect(sky::ClassBuilder<T>& b): the list's fields, in its order.
#define SKY_REFLECT_FIELDS(builder, LIST)                                                               \
    do {                                                                                                \
        auto& skyFieldsBuilder_ = (builder);                                                            \
        using SkyFieldsClass_ = typename std::remove_reference_t<decltype(skyFieldsBuilder_)>::Class;  \
        LIST(SKY_FIELD_REFLECT_)                                                                        \
    } while (false)
