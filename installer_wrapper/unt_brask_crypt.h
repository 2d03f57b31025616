#pragma once

#include <QByteArray>
#include <QList>

// The scrambler of the self-extracting layout. The package builder links
// this same unit: the alphabets and the key below are a contract between
// the builder and every wrapper that must read its packages.
class TBraskCrypt {
public:
    // First flag: the 72-code alphabet; else second flag: the 39-code one;
    // else the 101-code alphabet that the wrapper uses.
    TBraskCrypt(bool shortAlphabet = false, bool tinyAlphabet = false);

    QByteArray Encrypt(const QByteArray& text, int key) const;
    QByteArray Decrypt(const QByteArray& text, int key) const;
    QByteArray Transform(const QByteArray& text, int shift, bool backwards) const;

    int modulus() const { return int(alphabet_.size()) - 1; }

private:
    QList<unsigned char> alphabet_;
};

namespace brask_layout {

// The one key of every marker line and value.
inline constexpr int kKey = 4317;

inline constexpr const char* kStudioVersion = "STUDIO_VERSION";
inline constexpr const char* kPackageName = "PACKAGE_NAME";
inline constexpr const char* kFileZipName = "FILE_ZIP_NAME";
inline constexpr const char* kLofPackage = "LOF_PACKAGE";
inline constexpr const char* kUncompressedSize = "UNCOMPRESSED_PACKAGE_SIZE";
inline constexpr const char* kSelfExtractData = "SELF_EXTRACT_DATA";
inline constexpr const char* kLibraryName = "EXTERNAL_LIBRARY_NAME";
inline constexpr const char* kLibrarySize = "EXTERNAL_LIBRARY_SIZE";
inline constexpr const char* kLibraryData = "EXTERNAL_LIBRARY_DATA";

// "[!]_START_[!]-=#|" + key + "|#=-[!]_END_[!]", before scrambling.
QByteArray markerTemplate(const QByteArray& key);
// CR LF, the scrambled template, CR LF: what the file holds.
QByteArray markerLine(const TBraskCrypt& crypt, const QByteArray& key);

} // namespace brask_layout
