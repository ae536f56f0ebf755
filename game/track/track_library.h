// The track library: the player's tracks, one track file each (track_file.h) in a folder of the data
// folder ("tracks" beside the preference store), named by the track's id: "<id>.track.json".
//
// The id is a hash of the track document (32 hex digits; not a secret, a name): the pieces and everything
// else the builder reads, the document's own "title" included. The library gives a new track that document
// title once, at its first save, and never changes it after: a rename changes the header's title and keeps
// the id (and the records under it), while an edit of the pieces gives a new id, so an edited track starts
// a fresh record. A duplicate is given its own document title, hence its own id.
//
// A track is a draft until it is published with an author time from a finished run; "My tracks" lists
// the published ones. Saving an edited track removes the draft it was edited from (a published track stays:
// its records are its own). Every write is atomic; every failure leaves the folder as it was and sets
// lastError() to one line a player understands. Main thread (plain file calls, no engine calls).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/track/custom_track.h"
#include "game/track/track_file.h"

namespace game::track {

// Medal times from the author time, by the rule of the built-in levels' par times
// (tools/levels/par_times.py): gold is the author time x 1.03 rounded up to the next half second, silver
// gold x 1.20 and bronze gold x 1.45, each rounded up to the next half second. Zeros for an unproven track.
struct MedalTimes {
    int64_t goldMs = 0, silverMs = 0, bronzeMs = 0;
};
MedalTimes medalTimes(int64_t authorTimeMs);
// The medal a run of `runMs` earns: 3 gold, 2 silver, 1 bronze, 0 none (or no medal times).
int medalFor(const MedalTimes& times, int64_t runMs);

// A track of the library and what its file says beyond the CustomTrack.
struct LibraryTrack {
    CustomTrack track;
    bool published = false;
};

// What an import did.
enum class ImportResult { Added, Exists, Failed };

class TrackLibrary {
public:
    // `folder`: where the track files live; made at the first save.
    explicit TrackLibrary(std::string folder);
    // "<folder of the store>/tracks", or "" for an in-memory store (then nothing is kept).
    static std::string folderBeside(const std::string& prefsPath);

    enum class Filter { All, Published, Drafts };
    // Every readable track, by title (then id). A file that cannot be read is left out and named in
    // skipped() (the folder is never changed by a list).
    std::vector<LibraryTrack> list(Filter filter = Filter::All) const;
    std::optional<LibraryTrack> find(const std::string& id) const;
    bool isPublished(const std::string& id) const;

    // Stores `t` as a draft (or keeps it published when the same track is). Sets t.id; an edited track
    // (its id changes) is unproven again: t.authorTimeMs becomes 0.
    bool saveDraft(CustomTrack& t);
    // Stores `t` as published with the time of the finished run that proved it (> 0). Sets t.id and
    // t.authorTimeMs. False (nothing written) without a time.
    bool publish(CustomTrack& t, int64_t authorTimeMs);
    // A copy titled `title` ("" = "<title> copy"), with its own id; a draft when the original is one.
    std::optional<LibraryTrack> duplicate(const std::string& id, const std::string& title = {});
    bool rename(const std::string& id, const std::string& title);
    bool remove(const std::string& id);

    // A track read from a share code or a file. Exists (nothing written) when the library already holds
    // it and `overwrite` is false: the caller asks the player first.
    ImportResult importTrack(const TrackFileData& data, bool overwrite, std::string* id = nullptr);
    // Reads a track file from anywhere (Import from a file): one line in lastError() for a bad one.
    std::optional<TrackFileData> readFile(const std::string& path);

    // The id of a track document: the hash above.
    static std::string idOf(const nlohmann::json& track);
    // Whether `id` has the form of an id (anything else never reaches a path).
    static bool validId(const std::string& id);

    const std::string& folder() const { return folder_; }
    std::string pathOf(const std::string& id) const;
    const std::string& lastError() const { return error_; }
    const std::vector<std::string>& skipped() const { return skipped_; }

private:
    bool write(const CustomTrack& t, bool published);
    bool fail(std::string why);

    std::string folder_;
    mutable std::string error_;
    mutable std::vector<std::string> skipped_;
};

}  // namespace game::track
