// Wildcard directory search in the manner of FindFirstFile/FindNextFile, on POSIX paths.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names of the entries of a folder that match a wildcard pattern such as "pics/*.jpg".
//
// The folder is FolderPart(pattern) (the current directory when empty) and is taken literally;
// the last component is matched against each entry name: '*' matches any run of characters
// (also none), '?' exactly one character (one valid UTF-8 sequence, or else one byte), and
// everything else itself, with ASCII letters compared case-insensitively. Matching is literal,
// without the Windows short-name quirks: "*.*" requires a dot and "*.jpg" does not find
// "x.jpeg". Every entry type is reported, hidden ones included, but never "." and "..".
//
// Returns bare names sorted by unsigned byte-wise comparison. An empty pattern, a pattern
// ending in '/', one containing a NUL byte, or a folder that is missing, unreadable or not a
// directory gives an empty list, as does an error while reading the folder.
std::vector<std::string> FindFiles(const std::string& pattern);

// True when `name` matches the wildcard `pattern` under the rules of FindFiles.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// Everything up to and including the last '/', or "" when there is none.
std::string FolderPart(const std::string& path);

// Everything after the last '/', or the whole path when there is none.
std::string FileNamePart(const std::string& path);

}  // namespace platform
