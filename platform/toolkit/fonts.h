#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace melodeck {

// The user's font folder, where theme fonts are installed: $XDG_DATA_HOME/fonts, or
// ~/.local/share/fonts when XDG_DATA_HOME is not set.
QString UserFontsFolder();

// Registers a font file with the toolkit's font database for this run, once per path: a
// path registered before answers with the families of that first registration, so loading
// a theme again adds no duplicate faces. The font's families, or nullopt when the file is no
// font the toolkit can use. GUI thread only.
std::optional<QStringList> RegisterFontFile(const QString& path);

}  // namespace melodeck
