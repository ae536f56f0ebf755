// The shapes a field list takes in the game's headers, for the scene tools' reader.
#pragma once

// #define OLD_FIELDS(F) F(int, gone)

class Base : public sky::Component {
public:
    #define BASE_FIELDS(F)                                                    \
        F(float, speed, 1.0f) /* a comment, with a comma and F(int, fake) */  \
        /* a comment on a line of its own */                                  \
        F((std::map<std::string, int>), counts)                               \
        F(std::string, title, "a, b)")
    SKY_FIELDS(BASE_FIELDS)
    enum class Mode : int { A, B };
};

class Derived final : public Base {
public:
    struct Inner { int x; };
    #define DERIVED_FIELDS(F)               \
        F(sky::Color, tint, {1, 0.5f, 0, 1}) \
        F(int, count)
    SKY_FIELDS(DERIVED_FIELDS)
};

#define BROKEN_FIELDS(F) \
    F(int, ok)           \
    F(int)
