#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The version block every program of the suite carries: an ELF section
// ".version_block" of "key=value\n" lines, written by the build. It is found
// by reading the file's section headers, never by loading the file, so any
// file may be asked, a hostile or truncated one included.
namespace platform::system {

inline constexpr const char* kVersionBlockSection = ".version_block";

// The section's bytes up to its first NUL; nullopt when the file is not a
// readable ELF file or has no such section.
std::optional<QByteArray> readVersionBlock(const QString& path);

// The keys and values of a block; lines without "=" are skipped, the first
// occurrence of a key wins.
QMap<QString, QString> parseVersionBlock(const QByteArray& block);

} // namespace platform::system
