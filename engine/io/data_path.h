// Folders and files that scene data names under the game's data folder (the ghosts' folder of a level,
// ...). Scene data may only name a place inside that folder: a relative path, without "..", that does
// not leave it through a symbolic link either. Anything else is refused with a message that says why,
// so no scene can make the game create or write files elsewhere. Main thread or any thread.
#pragma once

#include <string>

namespace sky {

// `relative` below `dataDir`: true with `out` = dataDir/relative when it stays inside the data folder
// once every symbolic link on the way is followed; false with `why` when it is absolute, holds "..",
// or leaves the folder through a link. An empty dataDir (no data folder: the store is in memory)
// is refused too.
bool pathInDataFolder(const std::string& dataDir, const std::string& relative, std::string& out, std::string& why);

// True when `path`, once every symbolic link on the way is followed (a missing tail is taken as
// it is written), lies inside the folder `root` (itself followed the same way). For reads and writes
// that must not leave a folder: the assets, the data folder.
bool staysInside(const std::string& root, const std::string& path);

}  // namespace sky
