#pragma once

#include <QImage>
#include <QString>

namespace melodeck::tools {

// An album cover of our own: a gradient, a few geometric shapes and the title, all derived
// from `seed`, so that every album of the demo library and every cover in the theme mock-up
// looks different but is reproduced exactly on every run.
QImage PaintCoverArt(int size, quint32 seed, const QString& title, const QString& subtitle);

}  // namespace melodeck::tools
