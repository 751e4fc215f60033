#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace melodeck {

// The folder of the running executable: config.ini, stats.ini, pathconfig.ini, themes/,
// playlists/ and melodeck.log live there.
QString ExecutableFolder();

// Folder paths carry no trailing "/" except the root itself.
QString NormalizeFolderPath(const QString& path);

// folder + "/" + name without doubling the slash at the root.
QString JoinPath(const QString& folder, const QString& name);

// The last component of a path ("" for the root).
QString LastComponent(const QString& path);

// The parent folder: "/music/rock" -> "/music" -> "/"; the root and "" give "".
QString ParentFolder(const QString& path);

// What follows the last "." of the last component, or "" when there is none.
QString FileExtension(const QString& path);

// A regular file (links followed) whose name does not begin with ".".
bool IsNormalFile(const QString& path);

// A folder (links followed).
bool IsFolder(const QString& path);

// The path of the entry of `folder` named `name` without regard to letter case (an exact
// match wins), or "" when there is none. Skins, sounds, covers and theme.ini are found so.
QString ResolveNoCase(const QString& folder, const QString& name);

// Reads a whole regular file of at most maxBytes; false for anything else.
bool ReadWholeFile(const QString& path, std::int64_t maxBytes, QByteArray* out);

// Replaces the file with these bytes through a temporary file in the same folder that is
// flushed to the disk and renamed over it, so a crash leaves the old file or the new one,
// never a part. False (the old file left whole) when it cannot be written.
bool WriteWholeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace melodeck
