/*
 * Turns a finish time and a level's par times into a medal, its colour and name, and a line of
 * text for the panel. Each time comparison goes through cs(), so the medal and the printed gap
 * agree to the hundredth. medalLine ties the rest together: medalFor picks the medal, nextMedal
 * the one to aim for.
 */
#include "game/gameplay/medals.h"

#include <cctype>

#include "game/gameplay/run_clock.h"

namespace game {

namespace {

int32_t cs(double seconds) { return RunClock::toCentiseconds(seconds); }

float parOf(Medal m, const ParTimes& par) {
    switch (m) {
        case Medal::Gold: return par.gold;
        case Medal::Silver: return par.silver;
        case Medal::Bronze: return par.bronze;
        default: return 0.0f;
    }
}

std::string lower(const char* s) {
    std::string out(s);
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Medal medalFor(double seconds, const ParTimes& par) {
    if (!par.valid() || cs(seconds) <= 0) return Medal::None;
    const int32_t t = cs(seconds);
    auto within = [t](float parSeconds) { return t <= cs(parSeconds); };
    // Best first: a time within gold is also within silver and bronze, since valid() guarantees
    // gold <= silver <= bronze.
    if (within(par.gold)) return Medal::Gold;
    if (within(par.silver)) return Medal::Silver;
    if (within(par.bronze)) return Medal::Bronze;
    return Medal::None;
}

bool nextMedal(Medal earned, const ParTimes& par, Medal& next, float& parSeconds) {
    if (!par.valid() || earned == Medal::Gold) return false;
    // Relies on the enum values rising by one per medal: None (0) leads to Bronze (1), Silver (2)
    // to Gold (3).
    next = static_cast<Medal>(static_cast<int>(earned) + 1);
    parSeconds = parOf(next, par);
    return true;
}

sky::Color medalColor(Medal m) {
    switch (m) {
        case Medal::Gold: return {1.0f, 0.82f, 0.18f, 1.0f};
        case Medal::Silver: return {0.8f, 0.84f, 0.9f, 1.0f};
        case Medal::Bronze: return {0.8f, 0.5f, 0.25f, 1.0f};
        default: return {1, 1, 1, 0};
    }
}

const char* medalName(Medal m) {
    switch (m) {
        case Medal::Gold: return "Gold";
        case Medal::Silver: return "Silver";
        case Medal::Bronze: return "Bronze";
        default: return "";
    }
}

std::string medalLine(double seconds, const ParTimes& par) {
    if (!par.valid()) return "";
    const Medal earned = medalFor(seconds, par);
    std::string line = earned == Medal::None ? "No medal" : std::string(medalName(earned)) + " medal";
    Medal next;
    float parSeconds;
    // Par times are known to be valid here, so false means gold, and the unset next and parSeconds
    // are not read.
    if (!nextMedal(earned, par, next, parSeconds)) return line + "!";
    // For 37.48 s against a gold par of 36.24 s, 3748 - 3624 = 124, passed on as 1.24.
    const int32_t gap = cs(seconds) - cs(parSeconds);
    return line + " - " + formatGap(gap / 100.0) + " to " + lower(medalName(next));
}

}  // namespace game
